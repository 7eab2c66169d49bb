// The string list editor, driven through its buttons as a user would.
#include "ModalHelper.h"
#include "WindowTests.h"
#include "dialogs/SelectFromListDlg.h"
#include "ui/Placement.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QTranslator>
#include <QtTest>

#include <functional>

using TestEnv::TNextModal;

using TestEnv::Child;

namespace {

QListWidget* List(QWidget* window)
{
    return Child<QListWidget>(window, "lbxStringList");
}

void Click(QWidget* window, const char* name)
{
    QAbstractButton* button = Child<QAbstractButton>(window, name);
    QVERIFY2(button->isVisible(), name);
    button->click();
}

void SelectRows(QWidget* window, const QList<int>& rows)
{
    QListWidget* list = List(window);
    list->clearSelection();
    for (int row : rows)
        list->item(row)->setSelected(true);
    if (!rows.isEmpty())
        list->setCurrentRow(rows.last(), QItemSelectionModel::NoUpdate);
}

// Answers the input box: types the text and confirms with Enter.
TNextModal* TypeInto(const QString& text, QString* title = nullptr)
{
    return new TNextModal([text, title](QWidget* box) {
        if (title)
            *title = box->windowTitle();
        auto* field = Child<QLineEdit>(box, "TextFeld");
        field->selectAll();
        QTest::keyClicks(field, text);
        TestEnv::PressKey(box, Qt::Key_Return);
    });
}

} // namespace

class TestSelectFromList : public QObject {
    Q_OBJECT

private slots:
    void startupCommands();
    void cancelKeepsEverything();
    void removeKeepsPosition_data();
    void removeKeepsPosition();
    void multiSelection();
    void removeAllWithoutQuestion();
    void entryCheckRejects();
    void defaultList();
    void doubleClick_data();
    void doubleClick();
    void caseAndPrompt();
    void delimitedEntryPoint();
    void panelLayout();
    void retranslates();

private:
    TSelectFromListDialog FDialog;
};

void TestSelectFromList::startupCommands()
{
    QStringList commands{QStringLiteral("C:"), QStringLiteral("CD \\")};
    QString text;
    QString inputTitle;
    TNextModal editor([&](QWidget* window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Edit startup commands"));
        QCOMPARE(List(window)->count(), 2);
        QVERIFY(List(window)->selectedItems().isEmpty());
        QVERIFY(!Child<QPushButton>(window, "btnDefault")->isVisible());
        QVERIFY(!Child<QPushButton>(window, "btnDelAll")->isVisible());
        QVERIFY(!Child<QPushButton>(window, "btnPrompt")->isVisible());
        Click(window, "btnInsert");
        QCOMPARE(List(window)->currentRow(), 2);
        Click(window, "UpBtn");
        Click(window, "OKBtn");
    });
    std::unique_ptr<TNextModal> input(TypeInto(QStringLiteral("DIR /W"), &inputTitle));
    QVERIFY(FDialog.Select(CenterPos, QStringLiteral("Edit startup commands"),
                           QStringLiteral("List of commands"), QString(), soEdit | soOrder, 1,
                           TTextChange::tcNone, QString(), commands, text, true));
    QCOMPARE(inputTitle, QStringLiteral("Add item"));
    QCOMPARE(commands, (QStringList{QStringLiteral("C:"), QStringLiteral("DIR /W"),
                                    QStringLiteral("CD \\")}));
    // The moved item stays the chosen one.
    QCOMPARE(text, QStringLiteral("DIR /W"));
}

void TestSelectFromList::cancelKeepsEverything()
{
    QStringList items{QStringLiteral("a"), QStringLiteral("b")};
    QString text = QStringLiteral("b");
    TNextModal editor([&](QWidget* window) {
        QCOMPARE(List(window)->currentRow(), 1);
        Click(window, "btnInsert");
        SelectRows(window, {0});
        Click(window, "DownBtn");
        Click(window, "CancelBtn");
    });
    std::unique_ptr<TNextModal> input(TypeInto(QStringLiteral("c")));
    QCOMPARE(FDialog.Execute(CenterPos, QStringLiteral("Items"), QString(), QString(),
                             soEdit | soOrder, 0, TTextChange::tcUpper, QString(), items, text,
                             true),
             TModalResult::mrCancel);
    QCOMPARE(items, (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    QCOMPARE(text, QStringLiteral("b"));
}

void TestSelectFromList::removeKeepsPosition_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("last of three selects the new last") << 2 << QStringList{"one", "two"}
                                                        << "two";
    QTest::newRow("middle selects the one moving up") << 1 << QStringList{"one", "three"}
                                                      << "three";
}

void TestSelectFromList::removeKeepsPosition()
{
    QFETCH(int, row);
    QFETCH(QStringList, left);
    QFETCH(QString, chosen);

    QStringList items{QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")};
    QString text = items.at(row);
    QString question;
    TNextModal editor([&](QWidget* window) { Click(window, "btnDelete"); Click(window, "OKBtn"); });
    TNextModal confirm([&](QWidget* box) {
        question = qobject_cast<QMessageBox*>(box)->text();
        TestEnv::ClickButton(box, QMessageBox::Yes);
    });
    QVERIFY(FDialog.Select(CenterPos, QStringLiteral("Items"), QString(), QString(), soEdit, 0,
                           TTextChange::tcNone, QString(), items, text, true));
    const QStringList before{QStringLiteral("one"), QStringLiteral("two"),
                             QStringLiteral("three")};
    QCOMPARE(question, QStringLiteral("Remove item: \"%1\"?").arg(before.at(row)));
    QCOMPARE(items, left);
    QCOMPARE(text, chosen);
}

void TestSelectFromList::multiSelection()
{
    QStringList items{QStringLiteral("a"), QStringLiteral("b c"), QStringLiteral("d")};
    QString text;
    TNextModal pick([&](QWidget* window) {
        QCOMPARE(List(window)->selectionMode(), QAbstractItemView::ExtendedSelection);
        SelectRows(window, {0, 2});
        Click(window, "OKBtn");
    });
    QVERIFY(FDialog.Select(CenterPos, QStringLiteral("Items"), QString(), QString(), soMulti, 0,
                           TTextChange::tcNone, QString(), items, text, true));
    QCOMPARE(text, QStringLiteral("a|d"));
    QVERIFY(pick.wait());

    // Removing with several selected asks once and removes them all.
    items = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    QString question;
    TNextModal edit([&](QWidget* window) {
        SelectRows(window, {1, 3});
        Click(window, "btnDelete");
        Click(window, "OKBtn");
    });
    TNextModal confirm([&](QWidget* box) {
        question = qobject_cast<QMessageBox*>(box)->text();
        TestEnv::ClickButton(box, QMessageBox::Yes);
    });
    QVERIFY(FDialog.Select(CenterPos, QStringLiteral("Items"), QString(), QString(),
                           soMulti | soEdit, 0, TTextChange::tcNone, QString(), items, text,
                           true));
    QCOMPARE(question, QStringLiteral("Remove all selected items?"));
    QCOMPARE(items, (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    QCOMPARE(text, QString());
}

void TestSelectFromList::removeAllWithoutQuestion()
{
    QStringList items{QStringLiteral("a"), QStringLiteral("b")};
    QString text = QStringLiteral("a");
    // Any question would be an unexpected window and fail the test.
    TNextModal editor([&](QWidget* window) {
        Click(window, "btnDelAll");
        QCOMPARE(List(window)->count(), 0);
        Click(window, "OKBtn");
    });
    QVERIFY(FDialog.Select(CenterPos, QStringLiteral("Items"), QString(), QString(),
                           soEdit | soDelAll | soNoConfirm, 0, TTextChange::tcNone, QString(),
                           items, text, true));
    QVERIFY(items.isEmpty());
    QCOMPARE(text, QString());
    QVERIFY(editor.wait());

    // With questions, No keeps the list.
    items = {QStringLiteral("a")};
    QString question;
    TNextModal again([&](QWidget* window) {
        Click(window, "btnDelAll");
        QCOMPARE(List(window)->count(), 1);
        Click(window, "OKBtn");
    });
    TNextModal no([&](QWidget* box) {
        question = qobject_cast<QMessageBox*>(box)->text();
        TestEnv::ClickButton(box, QMessageBox::No);
    });
    QVERIFY(FDialog.Select(CenterPos, QStringLiteral("Items"), QString(), QString(),
                           soEdit | soDelAll, 0, TTextChange::tcNone, QString(), items, text,
                           true));
    QCOMPARE(question, QStringLiteral("Clear whole list?"));
    QCOMPARE(items, QStringList{QStringLiteral("a")});
}

void TestSelectFromList::entryCheckRejects()
{
    QStringList items{QStringLiteral("C:")};
    QString text;
    QString error;
    QStringList checked;
    const TCheckEntry check = [&checked](const QString& entry) {
        checked.append(entry);
        return !entry.contains(QLatin1Char('|'));
    };
    TNextModal editor([&](QWidget* window) {
        Click(window, "btnInsert");
        QCOMPARE(List(window)->count(), 1);
        // Changing is checked the same way.
        SelectRows(window, {0});
        Click(window, "btnEdit");
        QCOMPARE(List(window)->item(0)->text(), QStringLiteral("C:"));
        Click(window, "OKBtn");
    });
    std::unique_ptr<TNextModal> add(TypeInto(QStringLiteral("TYPE A | MORE")));
    TNextModal errorBox([&](QWidget* box) {
        error = qobject_cast<QMessageBox*>(box)->text();
        TestEnv::ClickButton(box, QMessageBox::Ok);
    });
    std::unique_ptr<TNextModal> change(TypeInto(QStringLiteral("D:|")));
    TNextModal secondError(QMessageBox::Ok);
    QVERIFY(FDialog.Select(CenterPos, QStringLiteral("Items"), QStringLiteral("Command"),
                           QString(), soEdit, 0, TTextChange::tcNone, QString(), items, text,
                           true, check));
    QCOMPARE(error, QStringLiteral("Invalid entry: \"TYPE A | MORE\""));
    QCOMPARE(checked, (QStringList{QStringLiteral("TYPE A | MORE"), QStringLiteral("D:|")}));
    QCOMPARE(items, QStringList{QStringLiteral("C:")});
}

void TestSelectFromList::defaultList()
{
    QStringList items{QStringLiteral("x")};
    QString text;
    TNextModal editor([&](QWidget* window) {
        Click(window, "btnDefault");
        Click(window, "OKBtn");
    });
    TNextModal yes([&](QWidget* box) {
        QCOMPARE(qobject_cast<QMessageBox*>(box)->text(),
                 QStringLiteral("Reset to default values?"));
        TestEnv::ClickButton(box, QMessageBox::Yes);
    });
    // Commas and unquoted blanks separate, double quotes keep an item together.
    QVERIFY(FDialog.Select(CenterPos, QStringLiteral("Items"), QString(), QString(), soEdit, 0,
                           TTextChange::tcNone,
                           QStringLiteral("a,b c,\"d, e\",\"Grüße \"\"hier\"\"\""), items, text,
                           true));
    QCOMPARE(items, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                 QStringLiteral("d, e"), QStringLiteral("Grüße \"hier\"")}));
}

void TestSelectFromList::doubleClick_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<QString>("chosen");

    QTest::newRow("without soEdit closes with OK") << false << QStringList{"a", "b"} << "b";
    QTest::newRow("with soEdit changes the item unchecked") << true << QStringList{"a", "b|2"}
                                                            << "b|2";
}

void TestSelectFromList::doubleClick()
{
    QFETCH(bool, edit);
    QFETCH(QStringList, after);
    QFETCH(QString, chosen);

    QStringList items{QStringLiteral("a"), QStringLiteral("b")};
    QString text;
    TNextModal editor([&](QWidget* window) {
        QListWidget* list = List(window);
        const QPoint at = list->visualItemRect(list->item(1)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        if (window->isVisible())
            Click(window, "OKBtn");
    });
    std::unique_ptr<TNextModal> input;
    if (edit)
        input.reset(TypeInto(QStringLiteral("b|2")));
    const TCheckEntry never = [](const QString&) { return false; };
    QCOMPARE(FDialog.Execute(CenterPos, QStringLiteral("Items"), QString(), QString(),
                             edit ? TSelectOptions(soEdit) : TSelectOptions(), 0,
                             TTextChange::tcNone, QString(), items, text, true, never),
             TModalResult::mrOk);
    const QStringList expected =
        edit ? after : QStringList{QStringLiteral("a"), QStringLiteral("b")};
    QCOMPARE(items, expected);
    QCOMPARE(text, chosen);
}

void TestSelectFromList::caseAndPrompt()
{
    QStringList items{QStringLiteral("Mount C"), QStringLiteral("Größe")};
    QString text = QStringLiteral("größe");
    TNextModal editor([&](QWidget* window) {
        // The preselection ignores case.
        QCOMPARE(List(window)->currentRow(), 1);
        Click(window, "btnPrompt");
    });
    QCOMPARE(FDialog.Execute(CenterPos, QStringLiteral("Items"), QString(), QString(),
                             soPrompt | soEdit, 0, TTextChange::tcUpper, QString(), items, text,
                             true),
             TModalResult::mrYes);
    QCOMPARE(items, (QStringList{QStringLiteral("MOUNT C"), QStringLiteral("GRÖSSE")}));
    QCOMPARE(text, QStringLiteral("GRÖSSE"));
    QVERIFY(editor.wait());

    // Without soEdit the caller's list stays as it was.
    items = {QStringLiteral("A")};
    text = QStringLiteral("A");
    TNextModal plain([&](QWidget* window) { Click(window, "OKBtn"); });
    QCOMPARE(FDialog.Select(CenterPos, QStringLiteral("Items"), QString(), QString(), false,
                            items, text),
             TModalResult::mrOk);
    QCOMPARE(items, QStringList{QStringLiteral("A")});
    QCOMPARE(text, QStringLiteral("A"));
}

void TestSelectFromList::delimitedEntryPoint()
{
    QString listText = QStringLiteral("zeta;\"Alpha Beta\";gamma");
    TNextModal editor([&](QWidget* window) {
        QListWidget* list = List(window);
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Alpha Beta"));
        QVERIFY(Child<QPushButton>(window, "CancelBtn")->isVisible());
        Click(window, "OKBtn");
    });
    QVERIFY(FDialog.Select(CenterPos, QStringLiteral("Items"), QString(), QString(), 0,
                           TTextChange::tcNone, QString(), listText, QLatin1Char(';'),
                           QLatin1Char('"')));
    QCOMPARE(listText, QStringLiteral("\"Alpha Beta\";gamma;zeta"));
}

void TestSelectFromList::panelLayout()
{
    QStringList items{QStringLiteral("a")};
    TNextModal show([&](QWidget* window) {
        QVERIFY(!Child<QGroupBox>(window, "gbxEdit")->isVisible());
        QVERIFY(!Child<QGroupBox>(window, "gbxMove")->isVisible());
        QVERIFY(!Child<QPushButton>(window, "CancelBtn")->isVisible());
        auto* hint = Child<QLabel>(window, "lbHint");
        QCOMPARE(hint->text(), QStringLiteral("Pick one"));
        QCOMPARE(hint->focusPolicy(), Qt::TabFocus);
        QCOMPARE(List(window)->toolTip(), QStringLiteral("Things"));
        QCOMPARE(Child<QLabel>(window, "lbDesc")->text(), QStringLiteral("Things"));
        Click(window, "OKBtn");
    });
    FDialog.Show(CenterPos, QStringLiteral("Items"), QStringLiteral("Things"),
                 QStringLiteral("Pick one"), 0, items);
    QVERIFY(show.wait());

    // Edit group with "Default" and "Remove all"; the hint below the move group; taller.
    int shortHeight = FDialog.height();
    int tallHeight = 0;
    QString text;
    TNextModal edit([&](QWidget* window) {
        auto* group = Child<QGroupBox>(window, "gbxEdit");
        auto* move = Child<QGroupBox>(window, "gbxMove");
        auto* hint = Child<QLabel>(window, "lbHint");
        QVERIFY(Child<QPushButton>(window, "btnDefault")->isVisible());
        QVERIFY(Child<QPushButton>(window, "btnDelAll")->isVisible());
        QVERIFY(move->geometry().top() > group->geometry().bottom());
        QVERIFY(hint->geometry().top() > move->geometry().bottom());
        QCOMPARE(hint->focusPolicy(), Qt::NoFocus);
        const QRect ok = Child<QPushButton>(window, "OKBtn")->geometry();
        QVERIFY(ok.top() > hint->geometry().top());
        QVERIFY(ok.width() >= ScaleToMonitor(111, window));
        tallHeight = window->height();
        Click(window, "OKBtn");
    });
    QVERIFY(FDialog.Select(CenterPos, QStringLiteral("Items"), QString(), QString(),
                           soEdit | soOrder | soDelAll, 2, TTextChange::tcNone,
                           QStringLiteral("a"), items, text, true));
    QVERIFY(tallHeight > shortHeight);
}

void TestSelectFromList::retranslates()
{
    TSelectFromListDialog dialog;
    // German answers for a few of the texts these windows set themselves.
    TestEnv::TTableTranslator german({
        {"TSelectFromListDialog|Add", "Hinzufügen"},
        {"TSelectFromListDialog|Select item from list", "Eintrag aus Liste wählen"},
        {"TSelectFromListDialog|Move item up", "Eintrag nach oben schieben"},
    });
    QCoreApplication::installTranslator(&german);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Eintrag aus Liste wählen"));
    QCOMPARE(Child<QPushButton>(&dialog, "btnInsert")->text(), QStringLiteral("Hinzufügen"));
    QCOMPARE(Child<QToolButton>(&dialog, "UpBtn")->toolTip(),
             QStringLiteral("Eintrag nach oben schieben"));
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(Child<QPushButton>(&dialog, "btnInsert")->text(), QStringLiteral("Add"));
}

QTEST_MAIN(TestSelectFromList)
#include "tst_selectfromlist.moc"
