// The input box, the choice dialog, the pick list and the check group, driven as a user would.
#include "ModalHelper.h"
#include "WindowTests.h"
#include "dialogs/CheckBoxes.h"
#include "dialogs/InputString.h"
#include "dialogs/ListSelectDlg.h"
#include "dialogs/SelectDlg.h"
#include "ui/Placement.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionGroupBox>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

using TestEnv::TNextModal;

namespace {

// Looks up a push button by object name anywhere below the window; findChild returns null when no
// child has that name, and callers dereference the result directly.
QPushButton* Button(QWidget* window, const QString& name)
{
    return window->findChild<QPushButton*>(name);
}

} // namespace

// Qt Test runs each private slot as a test function, and a slot with a matching _data slot runs
// once for each row that slot adds.
class TestSmallDialogs : public QObject {
    Q_OBJECT

private slots:
    void inputKeys_data();
    void inputKeys();
    void inputWidensForLongText();
    void inputRetranslates();

    void choiceLayout_data();
    void choiceLayout();
    void choiceResult_data();
    void choiceResult();

    void pickListScrollsAndSelects();
    void pickListWidthAndEmpty();
    void pickListClosesOnOutsideClick();

    void checkGroupGovernsChildren();
};

// Each row gives the key pressed in the input box, whether RunInputString must report
// confirmation, and the text the caller's string must hold afterwards.
void TestSmallDialogs::inputKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("result");

    QTest::newRow("Return confirms") << int(Qt::Key_Return) << true << QStringLiteral("CD \\GAMES");
    QTest::newRow("keypad Enter confirms") << int(Qt::Key_Enter) << true
                                           << QStringLiteral("CD \\GAMES");
    // Escape must leave the caller's string as it was, so the expected result is the starting "C:"
    // rather than the typed text.
    QTest::newRow("Escape cancels") << int(Qt::Key_Escape) << false << QStringLiteral("C:");
}

void TestSmallDialogs::inputKeys()
{
    QFETCH(int, key);
    QFETCH(bool, confirmed);
    QFETCH(QString, result);

    // The string is both the field's starting content and, by reference, the place the answer is
    // written to; the Escape row expects it unchanged.
    QString text = QStringLiteral("C:");
    // The handler acts on the next modal window, so TNextModal is created before RunInputString
    // opens the dialog; the handler checks the window and then closes it with the row's key.
    TNextModal answer([key](QWidget* window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Add item"));
        QCOMPARE(window->findChild<QLabel*>(QStringLiteral("Descriptor"))->text(),
                 QStringLiteral("List of commands"));
        auto* field = window->findChild<QLineEdit*>(QStringLiteral("TextFeld"));
        QCOMPARE(field->toolTip(), QStringLiteral("List of commands"));
        QCOMPARE(field->text(), QStringLiteral("C:"));
        // The field, not OK, has the focus: Enter must still confirm.
        QCOMPARE(QApplication::focusWidget(), field);
        field->clear();
        // keyClicks types character by character, so the backslash reaches the field as typed
        // input.
        QTest::keyClicks(field, QStringLiteral("CD \\GAMES"));
        TestEnv::PressKey(window, Qt::Key(key));
    });
    QCOMPARE(RunInputString(CenterPos, QStringLiteral("Add item"),
                            QStringLiteral("List of commands"), text),
             confirmed);
    // Without this check a dialog that never opened would pass, because the handler's checks would
    // simply not run.
    QVERIFY(answer.handled());
    QCOMPARE(text, result);
}

void TestSmallDialogs::inputWidensForLongText()
{
    // Builds text far wider than the default dialog: a quoted path with non-ASCII letters, widened
    // by 120 'W' characters.
    const QString longText = QStringLiteral("MOUNT D \"/home/user/DOS games/Größere Sammlung/")
                             + QString(120, QLatin1Char('W')) + QStringLiteral("\" -t cdrom");
    int shortWidth = 0;
    int longWidth = 0;
    {
        // The first pass only records the width the dialog gets for short text, then cancels.
        QString text = QStringLiteral("C:");
        TNextModal answer([&](QWidget* window) {
            shortWidth = window->width();
            TestEnv::PressKey(window, Qt::Key_Escape);
        });
        QVERIFY(!RunInputString(CenterPos, QString(), QStringLiteral("Command"), text));
    }
    {
        QString text = longText;
        TNextModal answer([&](QWidget* window) {
            longWidth = window->width();
            auto* field = window->findChild<QLineEdit*>(QStringLiteral("TextFeld"));
            // With the cursor at the end the field would scroll if the text did not fit:
            // the cursor (the middle of its rectangle) then stands left of the text's width.
            field->end(false);
            const QRect cursor = field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
            const int textWidth = field->fontMetrics().horizontalAdvance(longText);
            // If the line edit had scrolled to keep the cursor visible, the cursor's x would lie
            // left of the full text width; at or beyond it means the text is laid out unscrolled.
            QVERIFY2(cursor.center().x() >= textWidth,
                     qPrintable(QStringLiteral("cursor at %1, text %2 wide")
                                    .arg(cursor.center().x())
                                    .arg(textWidth)));
            // The cursor must also fall inside the contents rectangle, so the widened field really
            // shows the whole text.
            QVERIFY(cursor.center().x() <= field->contentsRect().right());
            TestEnv::PressKey(window, Qt::Key_Return);
        });
        QVERIFY(RunInputString(CenterPos, QString(), QStringLiteral("Command"), text));
        QCOMPARE(text, longText);
    }
    // The short dialog must be exactly 311 pixels scaled by ScaleToMonitor for the primary screen;
    // the long one only has to be wider.
    QCOMPARE(shortWidth, ScaleToMonitor(311, QGuiApplication::primaryScreen()));
    QVERIFY(longWidth > shortWidth);
}

void TestSmallDialogs::inputRetranslates()
{
    // The dialog is never shown; the test checks that it still takes new texts on a language
    // change.
    TInputStringDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit text"));
    // German answers for a few of the texts these windows set themselves.
    TestEnv::TTableTranslator german({
        {"TInputStringDialog|Edit text", "Text bearbeiten"},
        {"TInputStringDialog|Cancel", "Abbrechen"},
    });
    // Installing a translator posts LanguageChange events; sendPostedEvents delivers them at once,
    // so the dialog has retranslated before the comparisons.
    QCoreApplication::installTranslator(&german);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Text bearbeiten"));
    QCOMPARE(Button(&dialog, QStringLiteral("CancelBtn"))->text(), QStringLiteral("Abbrechen"));
    // Removing the translator must restore the English title, so the dialog must retranslate on
    // every change and not just the first one.
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Edit text"));
}

void TestSmallDialogs::choiceLayout_data()
{
    QTest::addColumn<QStringList>("captions");
    // Row and column of every button, the cancel button last.
    QTest::addColumn<QList<QPoint>>("cells");

    // In each QPoint x is the row and y the column; two captions and cancel fill the three columns
    // of row 0.
    QTest::newRow("two captions, one row")
        << QStringList{QStringLiteral("Definitely"), QStringLiteral("To recycle bin")}
        << QList<QPoint>{{0, 0}, {0, 1}, {0, 2}};
    // Four captions fill row 0; the fourth and cancel go to row 1, columns 1 and 2, leaving column
    // 0 of that row empty.
    QTest::newRow("four captions, last row right-aligned")
        << QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three"),
                       QStringLiteral("Four")}
        << QList<QPoint>{{0, 0}, {0, 1}, {0, 2}, {1, 1}, {1, 2}};
    // Three captions fill row 0, so cancel stands alone in row 1, column 2.
    QTest::newRow("three captions, cancel alone at the right")
        << QStringList{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")}
        << QList<QPoint>{{0, 0}, {0, 1}, {0, 2}, {1, 2}};
}

void TestSmallDialogs::choiceLayout()
{
    QFETCH(QStringList, captions);
    QFETCH(QList<QPoint>, cells);

    TNextModal answer([&](QWidget* window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Delete directory"));
        QVERIFY(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        auto* caption = window->findChild<QLabel*>(QStringLiteral("stCaption"));
        // The caller passes "\r\n" but the label must show "\n", so the dialog converts the line
        // break.
        QCOMPARE(caption->text(), QStringLiteral("Delete \"/home/user/dos\"\nfor good?"));
        QVERIFY(caption->font().bold());
        // No option text is passed, so the option check box must stay hidden.
        QVERIFY(!window->findChild<QCheckBox*>(QStringLiteral("cbOption"))->isVisible());

        QList<QPushButton*> buttons;
        for (int i = 0; i < captions.size(); ++i)
            buttons.append(Button(window, QStringLiteral("Button%1").arg(i)));
        buttons.append(Button(window, QStringLiteral("CancelButton")));
        QCOMPARE(buttons.last()->text(), QStringLiteral("Cancel"));
        // Cells are compared through the positions of the full first row.
        QList<int> columnX;
        // The x positions of buttons 0 to 2 define the column grid; every row of the table puts at
        // least three buttons in row 0.
        for (int c = 0; c < 3; ++c)
            columnX.append(buttons.at(c)->x());
        QVERIFY(columnX[0] < columnX[1] && columnX[1] < columnX[2]);
        for (int i = 0; i < buttons.size(); ++i) {
            QVERIFY(buttons.at(i));
            // A button is in column c when its x equals that of column c in the first row.
            QCOMPARE(buttons.at(i)->x(), columnX[cells.at(i).y()]);
            const bool firstRow = cells.at(i).x() == 0;
            // A button is in row 0 exactly when its y equals the first button's y.
            QCOMPARE(buttons.at(i)->y() == buttons.first()->y(), firstRow);
            // Every button must be at least 105 pixels wide, scaled for the window's monitor.
            QVERIFY(buttons.at(i)->width() >= ScaleToMonitor(105, window));
            if (i < captions.size())
                QCOMPARE(buttons.at(i)->text(), captions.at(i));
        }
        // Escape answers like the cancel button.
        TestEnv::PressKey(window, Qt::Key_Escape);
    });
    // The handler presses Escape, which must make RunSelectDialog return -1, the same value cancel
    // gives.
    QCOMPARE(RunSelectDialog(QStringLiteral("Delete directory"),
                             QStringLiteral("Delete \"/home/user/dos\"\r\nfor good?"),
                             TSelectDlgType::Confirmation, fsBold, captions, QString(), 0, -1,
                             QString()),
             -1);
    QVERIFY(answer.handled());
}

void TestSmallDialogs::choiceResult_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("preSelection");
    QTest::addColumn<QString>("focused");
    QTest::addColumn<bool>("optionChecked");
    QTest::addColumn<QString>("click");
    QTest::addColumn<int>("result");

    const QString none;
    const QString option = QStringLiteral("Do not ask again");
    // A preselection of -1 puts the focus on the cancel button; clicking a caption button returns
    // its index.
    QTest::newRow("first button") << none << -1 << "CancelButton" << false << "Button0" << 0;
    QTest::newRow("second button") << none << 0 << "Button0" << false << "Button1" << 1;
    QTest::newRow("cancel button") << none << 1 << "Button1" << false << "CancelButton" << -1;
    // 258 is 256 + 2: the low part 2 focuses Button2 and bit 256 checks the option, so clicking
    // Button0 returns 0 + 256 = 256.
    QTest::newRow("258 checks the option, focuses the third")
        << option << 258 << "Button2" << true << "Button0" << 256;
    // Same start, but the user unchecks the option first, so clicking Button1 returns plain 1
    // without bit 256.
    QTest::newRow("option unchecked by the user") << option << 258 << "Button2" << true
                                                  << "uncheck, Button1" << 1;
    // 3 lacks bit 256, so the option stays unchecked and Button3, the fourth button, gets the
    // focus.
    QTest::newRow("option without bit 256") << option << 3 << "Button3" << false << "Button3"
                                            << 3;
    // 9 is past the indices 0 to 3 of the four captions, so the focus falls to cancel.
    QTest::newRow("beyond the buttons focuses cancel")
        << option << 9 << "CancelButton" << false << "CancelButton" << -1;
    // 257 checks the option and focuses Button1, yet cancel still returns -1 with no bit added.
    QTest::newRow("cancel ignores the option") << option << 256 + 1 << "Button1" << true
                                               << "CancelButton" << -1;
}

void TestSmallDialogs::choiceResult()
{
    QFETCH(QString, option);
    QFETCH(int, preSelection);
    QFETCH(QString, focused);
    QFETCH(bool, optionChecked);
    QFETCH(QString, click);
    QFETCH(int, result);

    // Four captions give Button0 to Button3 besides CancelButton.
    const QStringList captions{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                               QStringLiteral("D")};
    TNextModal answer([&](QWidget* window) {
        auto* box = window->findChild<QCheckBox*>(QStringLiteral("cbOption"));
        // The option box is visible exactly when an option text is passed.
        QCOMPARE(box->isVisible(), !option.isEmpty());
        QCOMPARE(box->isChecked(), optionChecked);
        QCOMPARE(QApplication::focusWidget(), Button(window, focused));
        // Keyboard order: the buttons by index, then the option box.
        QWidget* start = QApplication::focusWidget();
        QStringList order;
        // Six probes: each starts again at CancelButton and presses Tab i + 1 times, so order[i]
        // names the widget i + 1 steps after cancel.
        for (int i = 0; i < int(captions.size()) + 2; ++i) {
            Button(window, QStringLiteral("CancelButton"))->setFocus();
            for (int tab = 0; tab <= i; ++tab)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order.append(QApplication::focusWidget()->objectName());
        }
        // After cancel comes the option box when it is shown, otherwise the chain wraps to
        // Button0.
        const QString afterCancel = option.isEmpty() ? QStringLiteral("Button0")
                                                     : QStringLiteral("cbOption");
        QCOMPARE(order.first(), afterCancel);
        QVERIFY(order.contains(QStringLiteral("Button0")));
        // Button1 to Button3 must follow Button0 in sequence; with at most the option box before
        // Button0, first + 3 stays inside the six entries.
        const int first = int(order.indexOf(QStringLiteral("Button0")));
        for (int i = 1; i < int(captions.size()); ++i)
            QCOMPARE(order.at(first + i), QStringLiteral("Button%1").arg(i));
        // The focus goes back to its start so the click happens in the dialog's initial state.
        start->setFocus();
        QString target = click;
        // A click value like "uncheck, Button1" toggles the option box first; mid(9) removes the
        // nine-character prefix "uncheck, ".
        if (target.startsWith(QLatin1String("uncheck, "))) {
            box->click();
            target = target.mid(9);
        }
        Button(window, target)->click();
    });
    // The preselection is passed where choiceLayout passes -1; the test expects the dialog's
    // return value to equal the row's result.
    QCOMPARE(RunSelectDialog(QStringLiteral("Choose"), QStringLiteral("Which one?"),
                             TSelectDlgType::Custom, {}, captions, option, 0, preSelection,
                             QString()),
             result);
    QVERIFY(answer.handled());
}

void TestSmallDialogs::pickListScrollsAndSelects()
{
    // A shown owner gives the popup list a parent, and mapToGlobal gives screen positions relative
    // to it.
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));

    TListSelectDialog list(&owner);
    QStringList names;
    // Names run from 30 down to 1, padded to two digits so that text order matches number order.
    for (int i = 30; i >= 1; --i)
        names.append(QStringLiteral("Code page %1").arg(i, 2, 10, QLatin1Char('0')));
    // Each name is stored with the "· " prefix, as GetItem shows.
    list.AddList(names, QStringLiteral("· "));
    QCOMPARE(list.Count(), 30);
    // Sorted by default: the last added comes first.
    QCOMPARE(list.GetItem(0), QStringLiteral("· Code page 01"));
    int chosen = -1;
    // The handler receives the value of the chosen item.
    list.SetOnSelect([&chosen](int value) { chosen = value; });

    // 200 is the requested height; with 30 rows the list must scroll, as the scroll bar's maximum
    // confirms.
    list.ShowList(owner.mapToGlobal(QPoint(10, 10)), 200);
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.height(), 200);
    auto* box = list.findChild<QListWidget*>(QStringLiteral("lbSelect"));
    QVERIFY(box->verticalScrollBar()->maximum() > 0);
    // Each row must be 17 pixels high, scaled for the list's monitor.
    QCOMPARE(box->visualItemRect(box->item(0)).height(), ScaleToMonitor(17, &list));

    // Each item keeps the value it was added with: "Code page 01" was added last (29).
    const QRect second = box->visualItemRect(box->item(1));
    // Row 1 is "Code page 02", the 29th name added, at index 28, so its value and the chosen
    // result are 28.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, second.center());
    QCOMPARE(chosen, 28);
    // QTRY_VERIFY polls, as the list may hide only after further events are processed.
    QTRY_VERIFY(!list.isVisible());

    // Keyboard: the preselected row, Down, Enter.
    QList<TListSelectItem> items{{QStringLiteral("850"), 850}, {QStringLiteral("437"), 437},
                                 {QStringLiteral("866"), 866}};
    // Sorted, the rows read 437, 850, 866; from the preselected first row, Down moves to 850, and
    // Enter returns that value.
    list.Assign(items, 0);
    QCOMPARE(list.GetItem(0), QStringLiteral("437"));
    // A height of 0 lets the list fit its rows: 3 rows of 17 plus 6, each scaled for the monitor.
    list.ShowList(owner.mapToGlobal(QPoint(10, 10)), 0);
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.height(), 3 * ScaleToMonitor(17, &list) + ScaleToMonitor(6, &list));
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(chosen, 850);
    QTRY_VERIFY(!list.isVisible());
}

void TestSmallDialogs::pickListWidthAndEmpty()
{
    TListSelectDialog list;
    // An empty list must not appear at all.
    list.ShowList(QPoint(50, 50), 100);
    QVERIFY(!list.isVisible());

    // Without sorting, insertion order is kept, so "b" added first stays at index 0.
    list.SetSorted(false);
    list.Add(QStringLiteral("b"));
    list.AddItem(QStringLiteral("a"), 7);
    QCOMPARE(list.GetItem(0), QStringLiteral("b"));
    // The minimum width applies while every item is narrower than it.
    list.SetMinWidth(300);
    list.ShowList(QPoint(50, 50), 0);
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QCOMPARE(list.width(), 300);
    list.close();

    const QString wide(60, QLatin1Char('M'));
    // Once an item is wider, the list takes the text's advance plus 22 scaled pixels, not the
    // minimum.
    list.Add(wide);
    list.ShowList(QPoint(50, 50), 0);
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    const int textWidth = list.findChild<QListWidget*>()->fontMetrics().horizontalAdvance(wide);
    QCOMPARE(list.width(), textWidth + ScaleToMonitor(22, &list));
    list.close();

    // Clear must leave no items.
    list.Clear();
    QCOMPARE(list.Count(), 0);
}

void TestSmallDialogs::pickListClosesOnOutsideClick()
{
    QWidget owner;
    owner.resize(400, 300);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    TListSelectDialog list(&owner);
    bool called = false;
    // called stays false unless an item is picked.
    list.SetOnSelect([&called](int) { called = true; });
    list.Add(QStringLiteral("437"));
    list.ShowList(owner.mapToGlobal(QPoint(10, 10)), 0);
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    // The point is 50 pixels right of and below the list's bottom-right corner, in list
    // coordinates, so the click lands outside the list.
    QTest::mouseClick(&list, Qt::LeftButton, {}, QPoint(list.width() + 50, list.height() + 50));
    QTRY_VERIFY(!list.isVisible());
    // Closing by an outside click must not report a selection.
    QVERIFY(!called);
}

void TestSmallDialogs::checkGroupGovernsChildren()
{
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    // The group starts unchecked, and its children start disabled.
    auto* group = new TCheckGroupBox(QStringLiteral("Mount CD drive:"), &form);
    layout->addWidget(group);
    auto* inner = new QVBoxLayout(group);
    auto* path = new QLineEdit(group);
    inner->addWidget(path);
    int clicks = 0;
    // The handler counts the toggles made by the user.
    group->SetOnCheckClick([&] {
        ++clicks;
        // The controls already follow the new state when the handler runs.
        QCOMPARE(path->isEnabled(), group->Checked());
    });
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QVERIFY(!group->Checked());
    QVERIFY(!path->isEnabled());
    // A control added later takes the state as well.
    auto* label = new QLineEdit(group);
    inner->addWidget(label);
    QVERIFY(!label->isEnabled());
    QCOMPARE(group->Caption(), QStringLiteral("Mount CD drive:"));

    // A click on the caption's check box.
    QStyleOptionGroupBox option;
    // Builds the style option the group box paints with, so subControlRect returns where the style
    // draws the caption's check box; the click aims at its centre.
    option.initFrom(group);
    option.subControls = QStyle::SC_GroupBoxCheckBox | QStyle::SC_GroupBoxLabel;
    option.text = group->title();
    option.features = QStyleOptionFrame::None;
    option.state |= QStyle::State_Off;
    const QRect box = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                     QStyle::SC_GroupBoxCheckBox, group);
    QTest::mouseClick(group, Qt::LeftButton, {}, box.center());
    QVERIFY(group->Checked());
    QVERIFY(path->isEnabled());
    QVERIFY(label->isEnabled());
    QCOMPARE(clicks, 1);

    // Space on the focused group toggles it back.
    group->setFocus();
    QTest::keyClick(group, Qt::Key_Space);
    QVERIFY(!group->Checked());
    QVERIFY(!path->isEnabled());
    QCOMPARE(clicks, 2);

    // Set by the program: the controls follow, the handler is for clicks only.
    group->SetChecked(true);
    QVERIFY(path->isEnabled());
    QCOMPARE(clicks, 2);
}

QTEST_MAIN(TestSmallDialogs)
#include "tst_smalldialogs.moc"
