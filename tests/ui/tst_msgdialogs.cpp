#include "ModalHelper.h"
#include "WindowTests.h"
#include "ui/MsgDialogs.h"

#include "TestEnv.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <stdexcept>

using TestEnv::TNextModal;

namespace {

// What a message dialog looked like while it was open.
struct TSeen {
    QString Title;
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::StandardButton Default = QMessageBox::NoButton;
    QStringList ButtonTexts;
    bool OnTop = false;
    bool Modal = false;
    Qt::TextFormat Format = Qt::AutoText;
    QRect Geometry;
    QScreen* Screen = nullptr;
    int TitleWidth = 0;
};

TSeen Look(QWidget* window)
{
    TSeen seen;
    auto* box = qobject_cast<QMessageBox*>(window);
    if (!box)
        return seen;
    seen.Title = box->windowTitle();
    seen.Text = box->text();
    seen.Icon = box->icon();
    seen.Buttons = box->standardButtons();
    seen.Default = box->standardButton(box->defaultButton());
    for (QAbstractButton* button : box->buttons())
        seen.ButtonTexts.append(button->text());
    seen.ButtonTexts.sort();
    seen.OnTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    seen.Modal = box->isModal();
    seen.Format = box->textFormat();
    seen.Geometry = box->frameGeometry();
    seen.Screen = box->screen();
    seen.TitleWidth = TextWidthOf(seen.Title, box->font());
    return seen;
}

} // namespace

// Runs on two offscreen monitors: "left" 1000 x 700 at 96 dots per inch and, below right of
// it, "right" 1600 x 900 at 144 (see main below).
class TestMsgDialogs : public QObject {
    Q_OBJECT

private slots:
    void confirm_data();
    void confirm();
    void infoAndError();
    void plainTextAndLineBreaks();
    void centredOnActiveMonitor();
    void belongsToItsOwner_data();
    void belongsToItsOwner();
    void placedAtPoint_data();
    void placedAtPoint();
    void titleWidening();
    void translatedAtRunTime();

    void helperNested();
    void helperNoWindow();
    void helperWindowLeftOpen();
    void helperUnexpectedWindow();
};

void TestMsgDialogs::confirm_data()
{
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("click");
    QTest::addColumn<bool>("result");

    const int none = QMessageBox::NoButton;
    QTest::newRow("Return takes default Yes") << int(QMessageBox::Yes) << int(Qt::Key_Return)
                                              << none << true;
    QTest::newRow("Return takes default No") << int(QMessageBox::No) << int(Qt::Key_Return)
                                             << none << false;
    QTest::newRow("Escape is No") << int(QMessageBox::Yes) << int(Qt::Key_Escape) << none
                                  << false;
    QTest::newRow("click Yes") << int(QMessageBox::No) << 0 << int(QMessageBox::Yes) << true;
    QTest::newRow("click No") << int(QMessageBox::Yes) << 0 << int(QMessageBox::No) << false;
}

void TestMsgDialogs::confirm()
{
    QFETCH(int, defaultButton);
    QFETCH(int, key);
    QFETCH(int, click);
    QFETCH(bool, result);

    TSeen seen;
    TNextModal answer([&](QWidget* window) {
        seen = Look(window);
        if (key)
            TestEnv::PressKey(window, Qt::Key(key));
        else
            TestEnv::ClickButton(window, QMessageBox::StandardButton(click));
    });
    QCOMPARE(ConfirmDialog(QStringLiteral("Delete the entry?"),
                           QMessageBox::StandardButton(defaultButton)),
             result);
    QVERIFY(answer.handled());
    QCOMPARE(seen.Title, QStringLiteral("Confirm"));
    QCOMPARE(seen.Text, QStringLiteral("Delete the entry?"));
    QCOMPARE(seen.Icon, QMessageBox::Question);
    QCOMPARE(seen.Buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(int(seen.Default), defaultButton);
    QVERIFY(seen.OnTop);
    QVERIFY(seen.Modal);
}

void TestMsgDialogs::infoAndError()
{
    TSeen info;
    TNextModal answerInfo([&](QWidget* window) {
        info = Look(window);
        TestEnv::PressKey(window, Qt::Key_Return);
    });
    InfoDialog(QStringLiteral("Tarvik"), QStringLiteral("All entries saved."));
    QVERIFY(answerInfo.wait());
    QCOMPARE(info.Title, QStringLiteral("Tarvik"));
    QCOMPARE(info.Icon, QMessageBox::Information);
    QCOMPARE(info.Buttons, QMessageBox::Ok);
    QCOMPARE(info.Default, QMessageBox::Ok);
    QVERIFY(info.OnTop);

    TSeen untitled;
    TNextModal answerUntitled([&](QWidget* window) {
        untitled = Look(window);
        TestEnv::ClickButton(window, QMessageBox::Ok);
    });
    InfoDialog(QString(), QStringLiteral("Done."));
    QVERIFY(answerUntitled.wait());
    QCOMPARE(untitled.Title, QStringLiteral("Information"));

    TSeen error;
    TNextModal answerError([&](QWidget* window) {
        error = Look(window);
        TestEnv::PressKey(window, Qt::Key_Escape);
    });
    ErrorDialog(QStringLiteral("File not found: a.txt"));
    QVERIFY(answerError.wait());
    QCOMPARE(error.Title, QStringLiteral("Error"));
    QCOMPARE(error.Text, QStringLiteral("File not found: a.txt"));
    QCOMPARE(error.Icon, QMessageBox::Critical);
    QCOMPARE(error.Buttons, QMessageBox::Ok);
    QCOMPARE(error.Default, QMessageBox::Ok);
    QVERIFY(error.OnTop);
    QVERIFY(error.Modal);
}

void TestMsgDialogs::plainTextAndLineBreaks()
{
    TSeen seen;
    TNextModal answer([&](QWidget* window) {
        seen = Look(window);
        TestEnv::ClickButton(window, QMessageBox::Ok);
    });
    ErrorDialog(QStringLiteral("File: \"<b>x</b>.txt\"\r\nnot found!"));
    QVERIFY(answer.wait());
    QCOMPARE(seen.Text, QStringLiteral("File: \"<b>x</b>.txt\"\nnot found!"));
    QCOMPARE(seen.Format, Qt::PlainText);
}

void TestMsgDialogs::centredOnActiveMonitor()
{
    QScreen* right = QGuiApplication::screens().at(1);
    QWidget owner;
    owner.setGeometry(1100, 800, 300, 200);
    owner.show();
    owner.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    QCOMPARE(owner.screen(), right);

    TSeen seen;
    TNextModal answer([&](QWidget* window) {
        seen = Look(window);
        TestEnv::ClickButton(window, QMessageBox::Yes);
    });
    QVERIFY(ConfirmDialog(QStringLiteral("Centred?")));
    QCOMPARE(seen.Screen, right);
    // Over the window it belongs to, not at the pointer or in the monitor's middle.
    const QRect owned = owner.frameGeometry();
    QCOMPARE(seen.Geometry.x(), owned.x() + (owned.width() - seen.Geometry.width()) / 2);
    QCOMPARE(seen.Geometry.y(), owned.y() + (owned.height() - seen.Geometry.height()) / 2);

    // A window near the monitor's edge: the message stays inside the work area.
    owner.move(right->availableGeometry().right() - 150, 1500);
    owner.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    TSeen edge;
    TNextModal answerEdge([&](QWidget* window) {
        edge = Look(window);
        TestEnv::ClickButton(window, QMessageBox::Yes);
    });
    QVERIFY(ConfirmDialog(QStringLiteral("Still inside?")));
    QVERIFY2(right->availableGeometry().contains(edge.Geometry), qPrintable(
        QStringLiteral("%1 %2").arg(edge.Geometry.x()).arg(edge.Geometry.width())));
}

void TestMsgDialogs::belongsToItsOwner_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("error") << 0;
    QTest::newRow("information") << 1;
    QTest::newRow("question") << 2;
    QTest::newRow("guarded command") << 3;
}

// A message raised by one window belongs to it, also while another window is the active one,
// and opens over it; a control of the window stands for the window.
void TestMsgDialogs::belongsToItsOwner()
{
    QFETCH(int, how);
    QWidget active;
    active.setGeometry(100, 100, 300, 200);
    QWidget raiser;
    raiser.setGeometry(500, 300, 400, 300);
    auto* control = new QPushButton(QStringLiteral("Go"), &raiser);
    raiser.show();
    active.show();
    active.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&active));

    QWidget* parent = nullptr;
    TSeen seen;
    TNextModal answer([&](QWidget* window) {
        parent = window->parentWidget();
        seen = Look(window);
        TestEnv::PressKey(window, Qt::Key_Escape);
    });
    const QString text = QStringLiteral("Raised by the second window");
    switch (how) {
    case 0:
        ErrorDialog(control, text);
        break;
    case 1:
        InfoDialog(control, QString(), text);
        break;
    case 2:
        ConfirmDialog(control, text);
        break;
    default:
        RunGuarded(control, [&text] { throw std::runtime_error(text.toStdString()); });
        break;
    }
    QVERIFY(answer.handled());
    QCOMPARE(parent, &raiser);
    QCOMPARE(seen.Text, text);
    const QRect owned = raiser.frameGeometry();
    QVERIFY(qAbs(seen.Geometry.center().x() - owned.center().x()) <= 1);
}

void TestMsgDialogs::placedAtPoint_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<int>("rightMargin"); // -1: the corner stays at position

    QTest::newRow("inside, stays") << QPoint(100, 120) << -1;
    QTest::newRow("off the left monitor's right edge") << QPoint(990, 120) << 20;
    QTest::newRow("off the right monitor's right edge, 144 dpi") << QPoint(2590, 820) << 30;
}

void TestMsgDialogs::placedAtPoint()
{
    QFETCH(QPoint, position);
    QFETCH(int, rightMargin);
    TSeen seen;
    TNextModal answer([&](QWidget* window) {
        seen = Look(window);
        TestEnv::ClickButton(window, QMessageBox::Ok);
    });
    ErrorDialog(position, QStringLiteral("Invalid code page - Windows default is used!"));
    QVERIFY(answer.wait());
    QCOMPARE(seen.Geometry.y(), position.y());
    if (rightMargin < 0) {
        QCOMPARE(seen.Geometry.topLeft(), position);
    } else {
        const QRect area = MonitorNearest(position)->availableGeometry();
        QCOMPARE(seen.Geometry.x() + seen.Geometry.width(),
                 area.x() + area.width() - rightMargin);
    }
}

void TestMsgDialogs::titleWidening()
{
    const QString title =
        QStringLiteral("A title much longer than the short message shown below it, really");
    TSeen seen;
    TNextModal answer([&](QWidget* window) {
        seen = Look(window);
        TestEnv::ClickButton(window, QMessageBox::Ok);
    });
    InfoDialog(QPoint(20, 20), title, QStringLiteral("Hi."));
    QVERIFY(answer.wait());
    QCOMPARE(seen.Title, title);
    QCOMPARE(seen.Geometry.width(), seen.TitleWidth + 50);

    // A short title leaves the dialog as wide as its text makes it.
    TSeen plain;
    TNextModal answerPlain([&](QWidget* window) {
        plain = Look(window);
        TestEnv::ClickButton(window, QMessageBox::Ok);
    });
    InfoDialog(QPoint(20, 20), QStringLiteral("T"), QStringLiteral("Hi."));
    QVERIFY(answerPlain.wait());
    QVERIFY(plain.Geometry.width() < seen.Geometry.width());
    QVERIFY(plain.Geometry.width() >= plain.TitleWidth + 50);
}

void TestMsgDialogs::translatedAtRunTime()
{
    // German answers for a few of the texts these windows set themselves.
    TestEnv::TTableTranslator german({
        {"QPlatformTheme|&Yes", "&Ja"},
        {"QPlatformTheme|&No", "&Nein"},
        {"MessageDialog|Confirm", "Bestätigen"},
    });
    QVERIFY(QCoreApplication::installTranslator(&german));
    TSeen seen;
    TNextModal answer([&](QWidget* window) {
        seen = Look(window);
        TestEnv::ClickButton(window, QMessageBox::Yes);
    });
    const bool yes = ConfirmDialog(QStringLiteral("Delete?"));
    QCoreApplication::removeTranslator(&german);
    QVERIFY(yes);
    QCOMPARE(seen.Title, QStringLiteral("Bestätigen"));
    QCOMPARE(seen.ButtonTexts, QStringList({QStringLiteral("&Ja"), QStringLiteral("&Nein")}));

    // Back in English with the next dialog.
    TNextModal answerEnglish([&](QWidget* window) {
        seen = Look(window);
        TestEnv::ClickButton(window, QMessageBox::No);
    });
    QVERIFY(!ConfirmDialog(QStringLiteral("Delete?")));
    QCOMPARE(seen.Title, QStringLiteral("Confirm"));
    QCOMPARE(seen.ButtonTexts, QStringList({QStringLiteral("&No"), QStringLiteral("&Yes")}));
}

void TestMsgDialogs::helperNested()
{
    // A question whose Yes opens a message before it closes: the second helper answers the
    // inner window while the first one's action is still running.
    QStringList order;
    TNextModal outer([&](QWidget* window) {
        order << window->windowTitle();
        auto* box = qobject_cast<QMessageBox*>(window);
        QVERIFY(box);
        InfoDialog(QStringLiteral("Inner"), QStringLiteral("Opened from the question."));
        order << QStringLiteral("back");
        box->button(QMessageBox::Yes)->click();
    });
    TNextModal inner([&](QWidget* window) {
        order << window->windowTitle();
        TestEnv::PressKey(window, Qt::Key_Return);
    });
    QVERIFY(ConfirmDialog(QStringLiteral("Outer?")));
    QVERIFY(outer.wait());
    QVERIFY(inner.handled());
    QCOMPARE(order, QStringList({QStringLiteral("Confirm"), QStringLiteral("Inner"),
                                 QStringLiteral("back")}));
}

void TestMsgDialogs::helperNoWindow()
{
    // No modal window comes: the helper reports it after its timeout instead of waiting for
    // ever.
    TNextModal answer(QMessageBox::Ok, 100);
    QEXPECT_FAIL("", "no modal window is opened on purpose", Continue);
    QVERIFY(!answer.wait(2000));
    QVERIFY(!answer.handled());
}

void TestMsgDialogs::helperWindowLeftOpen()
{
    // An action that does not close its window: the helper fails the test and closes it, so
    // the call returns (with the dialog's cancel answer) instead of hanging.
    QElapsedTimer clock;
    clock.start();
    TNextModal answer([](QWidget*) {}, 200);
    QEXPECT_FAIL("", "the window is left open on purpose", Continue);
    const bool yes = ConfirmDialog(QStringLiteral("Left open?"));
    QVERIFY(!yes);
    QVERIFY(answer.handled());
    QVERIFY(!answer.wait(0));
    QVERIFY(clock.elapsed() < 5000);
}

void TestMsgDialogs::helperUnexpectedWindow()
{
    // The action opens a message no helper was armed for: it is failed and closed after the
    // timeout, and the action goes on.
    TNextModal answer(
        [](QWidget* window) {
            InfoDialog(QStringLiteral("Surprise"), QStringLiteral("Nobody answers this."));
            TestEnv::ClickButton(window, QMessageBox::Yes);
        },
        200);
    QEXPECT_FAIL("", "the inner message is left unanswered on purpose", Continue);
    const bool yes = ConfirmDialog(QStringLiteral("Question?"));
    QVERIFY(yes);
    QVERIFY(answer.wait());
}

int main(int argc, char** argv)
{
    QTemporaryDir dir;
    if (!TestEnv::UseOffscreenMonitors(dir, R"({
        "windowFrameMargins": false,
        "screens": [
            {"name": "left", "x": 0, "y": 0, "width": 1000, "height": 700,
             "logicalDpi": 96, "logicalBaseDpi": 96},
            {"name": "right", "x": 1000, "y": 700, "width": 1600, "height": 900,
             "logicalDpi": 144, "logicalBaseDpi": 96}
        ]
    })"))
        return 1;
    // Without Qt's own scaling the right monitor reports its 144 dots per inch. Then a window
    // also changes its size with the monitor it is on, which no desktop with scaling does; the
    // monitors meet only at a corner so that a dialog crossing the left one's right edge does
    // not move over to the other.
    QApplication app(argc, argv);
    TestMsgDialogs test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_msgdialogs.moc"
