// The text viewer on the real window: decoding of DOS and Windows texts, the code page choice
// that survives between files, the line indicator over wrapped lines, searching, section and
// error navigation, deleting text and files, the font choice, and the printed page layout.
#include "ModalHelper.h"
#include "RecordingCanvas.h"
#include "TestEnv.h"
#include "dialogs/ListSelectDlg.h"
#include "support/FileIO.h"
#include "support/LangUtils.h"
#include "support/TextEncoding.h"
#include "tools/ShowMemo.h"
#include "tools/TextLoader.h"

#include <QFileDialog>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTextBlock>
#include <QPointer>
#include <QScopeGuard>
#include <QtTest>

#include <optional>

using TestEnv::TNextModal;

namespace {

const TShowDlgButtons AllButtons = TShowDlgButtons::fromInt(0xFF);
} // namespace

class TestShowMemo : public QObject {
    Q_OBJECT

private:
    QString File(const QString& name) const { return FHome.home() + name; }
    QString Write(const QString& name, const QByteArray& data) const
    {
        const QString file = File(name);
        TestEnv::WriteFile(file, data);
        return file;
    }
    static void Show(TShowTextDialog& dialog, const QString& file, int codePage,
                     TShowDlgButtons buttons = AllButtons, int line = 1,
                     TShowDlgType type = TShowDlgType::stShow)
    {
        dialog.Execute(QStringLiteral("Manual for Game"), file, {}, {}, {}, {}, {}, {},
                       QStringLiteral("All|*.*"), QPoint(20, 20), line, type, buttons,
                       codePage);
    }
    static QString Text(const TShowTextDialog& dialog)
    {
        return dialog.TextArea()->toPlainText();
    }
    static void Select(TShowTextDialog& dialog, int from, int to)
    {
        QTextCursor cursor(dialog.TextArea()->document());
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        dialog.TextArea()->setTextCursor(cursor);
    }
    template <class T>
    static T* Child(const QObject* parent, const char* name)
    {
        return parent->findChild<T*>(QLatin1String(name));
    }

    TestEnv::TSandboxHome FHome;

private slots:
    void initTestCase();
    void decoding_data();
    void decoding();
    void codePageKeptBetweenFiles();
    void toolBar();
    void missingFile();
    void caretLine_data();
    void caretLine();
    void lineIndicator();
    void workerThreadFill();
    void search_data();
    void search();
    void findAgainUpwardAfterLoading();
    void sectionsAndErrors();
    void deleteSelectedText_data();
    void deleteSelectedText();
    void deleteFile();
    void openAndFont();
    void printedPages();
    void printToPdf();
    void german();
};

void TestShowMemo::initTestCase()
{
    QVERIFY(FHome.isValid());
}

void TestShowMemo::decoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("invalidMessage");
    QTest::addColumn<int>("pageAfter");

    const int ansi = AnsiCodePage();
    const QByteArray box("\xC9\xCD\xCD\xBB\r\n\xBA Hi \xBA\r\n\xC8\xCD\xCD\xBC");
    QTest::newRow("437 box drawing") << box << 437 << QStringLiteral("╔══╗\n║ Hi ║\n╚══╝") << false << 437;
    QTest::newRow("Automatic shows the ANSI page")
        << box << 0 << DecodeCodePage(box, ansi).replace(QLatin1String("\r\n"), QLatin1String("\n"))
        << false << 0;
    QTest::newRow("Automatic reads valid UTF-8")
        << QByteArray("Gr\xC3\xBC\xC3\x9F" "e") << 0 << QStringLiteral("Grüße") << false << 0;
    QTest::newRow("UTF-8 mark hidden, Automatic")
        << QByteArray("\xEF\xBB\xBFHi \xE2\x82\xAC") << 0 << QStringLiteral("Hi €") << false << 0;
    QTest::newRow("UTF-8 mark hidden, 65001")
        << QByteArray("\xEF\xBB\xBFHi \xE2\x82\xAC") << 65001 << QStringLiteral("Hi €") << false
        << 65001;
    QTest::newRow("UTF-8 mark shown in 437")
        << QByteArray("\xEF\xBB\xBFHi") << 437 << QStringLiteral("∩╗┐Hi") << false << 437;
    QTest::newRow("zero bytes removed")
        << QByteArray("a\0b\0\0c\xB0", 7) << 437 << QStringLiteral("abc░") << false << 437;
    QTest::newRow("lone CR and LF end lines")
        << QByteArray("a\rb\nc\r\nd") << 850 << QStringLiteral("a\nb\nc\nd") << false << 850;
    QTest::newRow("UTF-16LE keeps its characters")
        << QByteArray("\xFF\xFE" "A\0\xE4\0\0\0B\0", 10) << 0 << QStringLiteral("AäB") << false << 0;
    QTest::newRow("UTF-16BE by code page")
        << QByteArray("\xFE\xFF\0A\0\xE4", 6) << 1201 << QStringLiteral("Aä") << false << 1201;
    QTest::newRow("invalid UTF-8 falls back")
        << QByteArray("ab\xE4") << 65001 << DecodeCodePage("ab\xE4", ansi) << true << ansi;
    QTest::newRow("unknown code page falls back")
        << QByteArray("ab\xE4") << 12345 << DecodeCodePage("ab\xE4", ansi) << true << ansi;
}

void TestShowMemo::decoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, codePage);
    QFETCH(QString, shown);
    QFETCH(bool, invalidMessage);
    QFETCH(int, pageAfter);

    const QString file = Write(QStringLiteral("decode.txt"), bytes);
    TShowTextDialog dialog;
    std::optional<TNextModal> message;
    QString seen;
    if (invalidMessage)
        message.emplace([&](QWidget* window) {
            seen = static_cast<QMessageBox*>(window)->text();
            TestEnv::ClickButton(window, QMessageBox::Ok);
        });
    Show(dialog, file, codePage);
    QVERIFY(dialog.isVisible());
    if (message)
        QVERIFY(message->wait());
    QCOMPARE(seen, invalidMessage ? QStringLiteral("Invalid code page - Windows default is used!")
                                  : QString());
    QCOMPARE(Text(dialog), shown);
    QCOMPARE(dialog.CodePage(), pageAfter);
    QCOMPARE(dialog.TextName, file);

    // The fallback page stays: the next load says nothing.
    if (invalidMessage) {
        dialog.btUpdateClick();
        QCOMPARE(Text(dialog), shown);
    }
}

void TestShowMemo::codePageKeptBetweenFiles()
{
    // 0x84 is ä in 437 and 850, 0xD5 is ı in 850 but ╒ in 437.
    const QString first = Write(QStringLiteral("first.txt"), "\xD5");
    const QString second = Write(QStringLiteral("second.txt"), "\xD5\x84");
    TShowTextDialog dialog;
    Show(dialog, first, 437);
    QCOMPARE(Text(dialog), QStringLiteral("╒"));

    // The list: " Automatic" first with 0, the current page preselected.
    const TCodePageList& list = dialog.CodePageList();
    QVERIFY(list.size() > 10);
    QCOMPARE(list.constFirst().Text, QStringLiteral(" Automatic"));
    QCOMPARE(list.constFirst().CodePage, 0);
    dialog.btCodePageClick();
    auto* popup = dialog.ListSelectDialog();
    QTRY_VERIFY(popup->isVisible());
    auto* listBox = Child<QListWidget>(popup, "lbSelect");
    QVERIFY(listBox->currentItem());
    QVERIFY(listBox->currentItem()->text().endsWith(QLatin1String("(437)")));
    QListWidgetItem* item850 = listBox->findItems(QStringLiteral("(850)"), Qt::MatchEndsWith).value(0);
    QVERIFY(item850);
    QTest::mouseClick(listBox->viewport(), Qt::LeftButton, {},
                      listBox->visualItemRect(item850).center());
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(dialog.CodePage(), 850);
    QCOMPARE(Text(dialog), QStringLiteral("ı"));

    // The user's choice holds for the next manual, whatever the caller asks for.
    dialog.close();
    Show(dialog, second, 437);
    QCOMPARE(dialog.CodePage(), 850);
    QCOMPARE(Text(dialog), QStringLiteral("ıä"));

    // Automatic is replaced by the caller's page at the next showing.
    dialog.btCodePageClick();
    QTRY_VERIFY(popup->isVisible());
    QVERIFY(listBox->currentItem()->text().endsWith(QLatin1String("(850)")));
    QTest::mouseClick(listBox->viewport(), Qt::LeftButton, {},
                      listBox->visualItemRect(listBox->item(0)).center());
    QTRY_VERIFY(!popup->isVisible());
    QCOMPARE(dialog.CodePage(), 0);
    dialog.close();
    Show(dialog, second, 437);
    QCOMPARE(dialog.CodePage(), 437);
    QCOMPARE(Text(dialog), QStringLiteral("╒ä"));
}

void TestShowMemo::toolBar()
{
    const QString file = Write(QStringLiteral("bar.txt"), "text");
    TShowTextDialog dialog;
    // The main window's set: Print, Search and code page.
    Show(dialog, file, 437, TShowDlgButtons::fromInt(140));
    const QStringList order{"btOpen",        "btUpdate",      "btFont",      "btCodePage",
                            "btPrint",       "btDelete",      "btSearch",    "btPrevSection",
                            "btNextSection", "btPrevError",   "btNextError"};
    QStringList shown;
    int x = -1;
    for (const QString& name : order) {
        auto* button = dialog.findChild<QPushButton*>(name);
        QVERIFY(button);
        if (!button->isVisible())
            continue;
        shown.append(name);
        QVERIFY2(button->x() > x, qPrintable(name));
        x = button->x();
    }
    QCOMPARE(shown, (QStringList{"btCodePage", "btPrint", "btSearch"}));
    auto* close = Child<QPushButton>(&dialog, "btClose");
    QCOMPARE(close->text(), QStringLiteral("Close"));
    QCOMPARE(close->geometry().right() + 3, close->parentWidget()->width());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Manual for Game [") + file + u']');

    // Section hints come from the caller; the markers stay when their buttons are not asked for.
    dialog.close();
    dialog.Execute(QStringLiteral("T"), file, QStringLiteral("Back"), QStringLiteral("On"),
                   QStringLiteral("##"), {}, {}, QStringLiteral("ERR"), {}, QPoint(-1, -1), 1,
                   TShowDlgType::stShow, sbSection, 0);
    QCOMPARE(Child<QPushButton>(&dialog, "btPrevSection")->toolTip(), QStringLiteral("Back"));
    QCOMPARE(Child<QPushButton>(&dialog, "btNextSection")->toolTip(), QStringLiteral("On"));
    QCOMPARE(dialog.SectText(), QStringLiteral("##"));
    QCOMPARE(dialog.ErrText(), QString());
    QVERIFY(!Child<QPushButton>(&dialog, "btPrint")->isVisible());

    // Esc closes.
    QTest::keyClick(dialog.TextArea(), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
}

void TestShowMemo::missingFile()
{
    const QString missing = File(QStringLiteral("missing.txt"));
    TShowTextDialog dialog;
    QString seen;
    TNextModal error([&](QWidget* window) {
        seen = static_cast<QMessageBox*>(window)->text();
        TestEnv::ClickButton(window, QMessageBox::Ok);
    });
    Show(dialog, missing, 437);
    QVERIFY(error.wait());
    QCOMPARE(seen, QStringLiteral("File: \"%1\" not found!").arg(missing));
    QVERIFY(!dialog.isVisible());

    // While the window is open a missing file changes nothing and says nothing.
    const QString file = Write(QStringLiteral("present.txt"), "shown");
    Show(dialog, file, 437);
    Show(dialog, missing, 437);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.TextName, file);
    QCOMPARE(Text(dialog), QStringLiteral("shown"));

    // A file that cannot be read raises the error for the general handler; the name is taken
    // and the text stays.
    const QString folder = File(QStringLiteral("folder.txt"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY_THROWS_EXCEPTION(EFileError, dialog.ReadTextFile(folder));
    QCOMPARE(dialog.TextName, folder);
    QCOMPARE(Text(dialog), QStringLiteral("shown"));

    // Over 2 GiB: the error line instead of the text (a sparse file, nothing is read).
    const QString huge = File(QStringLiteral("huge.txt"));
    {
        QFile big(huge);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(2147483648LL));
    }
    dialog.ShowFile(huge);
    QCOMPARE(Text(dialog), QStringLiteral("*** Error loading file: \"%1\"").arg(huge));
    QFile::remove(huge);
}

void TestShowMemo::caretLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("caret");

    const QByteArray three("one\r\ntwo\r\nthree\r\n");
    QTest::newRow("line 1 of one line: end") << QByteArray("single") << 1 << 6;
    QTest::newRow("line 1 of several: top") << three << 1 << 0;
    QTest::newRow("line 2") << three << 2 << 4;
    QTest::newRow("the last line: end") << three << 3 << 14;
    QTest::newRow("line 0: end") << three << 0 << 14;
    QTest::newRow("beyond the text: end") << three << 4 << 14;
}

void TestShowMemo::caretLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(int, caret);
    const QString file = Write(QStringLiteral("lines.txt"), bytes);
    TShowTextDialog dialog;
    Show(dialog, file, 437, AllButtons, line);
    QCOMPARE(dialog.TextArea()->textCursor().position(), caret);
    QVERIFY(!dialog.TextArea()->textCursor().hasSelection());
    QCOMPARE(dialog.LPos(), line);
}

void TestShowMemo::lineIndicator()
{
    TShowTextDialog dialog;
    Show(dialog, Write(QStringLiteral("empty.txt"), {}), 437);
    QCOMPARE(Text(dialog), QString());
    QCOMPARE(dialog.LineIndicator(), QStringLiteral(" Line: 1 of 1"));

    // A final line break gives the empty line the caret can stand on; without one there is
    // no such line.
    Show(dialog, Write(QStringLiteral("two.txt"), "a\r\nb\r\n"), 437, AllButtons, 1);
    QCOMPARE(dialog.LineIndicator(), QStringLiteral(" Line: 1 of 3"));
    Show(dialog, Write(QStringLiteral("two.txt"), "a\r\nb"), 437, AllButtons, 1);
    QCOMPARE(dialog.LineIndicator(), QStringLiteral(" Line: 1 of 2"));

    // One long line shows as several; they are what the indicator counts. (A window that is
    // open keeps the line it was given first.)
    dialog.close();
    QByteArray words;
    for (int i = 0; i < 80; ++i)
        words.append("word" + QByteArray::number(i) + ' ');
    Show(dialog, Write(QStringLiteral("long.txt"), "Title\r\n" + words + "\r\nEnd"), 437,
         TShowDlgButtons(), 0);
    QTextBlock longBlock = dialog.TextArea()->document()->findBlockByNumber(1);
    const int wrapped = longBlock.lineCount();
    QVERIFY2(wrapped > 2, qPrintable(QString::number(wrapped)));
    QCOMPARE(dialog.DisplayLineCount(), wrapped + 2);
    QCOMPARE(dialog.LineIndicator(),
             QStringLiteral(" Line: %1 of %1").arg(dialog.DisplayLineCount()));
    const QStringList lines = dialog.DisplayLines(1, wrapped);
    QCOMPARE(lines.size(), wrapped);
    QCOMPARE(lines.join(QString()), QString::fromLatin1(words));

    // The selection's start decides the line.
    const int thirdRow = longBlock.position() + longBlock.layout()->lineAt(2).textStart();
    Select(dialog, thirdRow + 1, dialog.TextArea()->document()->characterCount() - 1);
    QCOMPARE(dialog.LineIndicator(),
             QStringLiteral(" Line: 4 of %1").arg(dialog.DisplayLineCount()));

    // A narrower window wraps into more lines once the view has laid them out again.
    const int before = dialog.DisplayLineCount();
    dialog.resize(dialog.width() / 2, dialog.height());
    QTRY_VERIFY(!dialog.LayoutPending());
    QVERIFY(dialog.DisplayLineCount() > before);
    QCOMPARE(dialog.LineIndicator().section(u' ', -1).toInt(), dialog.DisplayLineCount());
}

// Large texts reach the view through a document built on another thread: the same text,
// font and line handling as the direct way, and the editor's document replaced cleanly.
void TestShowMemo::workerThreadFill()
{
    const QByteArray bytes("\xC9\xCD\xCD\xBB\r\n\xBA Hi \xBA\r\n\xC8\xCD\xCD\xBC\r\n");
    const QString file = Write(QStringLiteral("threaded.txt"), bytes);
    TShowTextDialog direct;
    Show(direct, file, 437, AllButtons, 1);

    const qsizetype saved = TTextLoader::ThreadedFillChars;
    const auto restore = qScopeGuard([saved] { TTextLoader::ThreadedFillChars = saved; });
    TTextLoader::ThreadedFillChars = 1;
    TShowTextDialog dialog;
    Show(dialog, file, 437, AllButtons, 1);
    QTextDocument* first = dialog.TextArea()->document();
    QCOMPARE(Text(dialog), Text(direct));
    QCOMPARE(first->defaultFont(), direct.TextArea()->document()->defaultFont());
    QCOMPARE(dialog.LineIndicator(), direct.LineIndicator());
    QCOMPARE(dialog.DisplayLineCount(), direct.DisplayLineCount());

    // Loading again replaces the document; the line indicator follows edits of the new one.
    QPointer<QTextDocument> old(first);
    Show(dialog, Write(QStringLiteral("threaded2.txt"), "one\r\ntwo\r\nthree"), 437,
         AllButtons, 1);
    QTRY_VERIFY(old.isNull());
    QCOMPARE(Text(dialog), QStringLiteral("one\ntwo\nthree"));
    QCOMPARE(dialog.LineIndicator(), QStringLiteral(" Line: 1 of 3"));
    dialog.TextArea()->document()->setPlainText(QStringLiteral("x"));
    QCOMPARE(dialog.LineIndicator(), QStringLiteral(" Line: 1 of 1"));
}

void TestShowMemo::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("found");

    QTest::newRow("anywhere, any case") << QStringLiteral("cat") << int(frDown) << 3;
    QTest::newRow("match case") << QStringLiteral("Cat") << int(frDown | frMatchCase) << 12;
    QTest::newRow("whole word") << QStringLiteral("cat") << int(frDown | frWholeWord) << 12;
    QTest::newRow("whole word and case")
        << QStringLiteral("cat") << int(frDown | frWholeWord | frMatchCase) << 21;
    QTest::newRow("punctuation is no part of a word")
        << QStringLiteral("dog") << int(frDown | frWholeWord) << 26;
    QTest::newRow("not there") << QStringLiteral("cow") << int(frDown) << -1;
    QTest::newRow("empty search text") << QString() << int(frDown) << -1;
}

void TestShowMemo::search()
{
    QFETCH(QString, text);
    QFETCH(int, options);
    QFETCH(int, found);
    TShowTextDialog dialog;
    Show(dialog, Write(QStringLiteral("cats.txt"), "concatenate Cat cat9 cat (dog).\r\nend"),
         437, AllButtons, 1);
    const TFindOptions flags = TFindOptions::fromInt(options);
    QCOMPARE(dialog.SearchText(false, text, false, flags), found >= 0);
    const QTextCursor cursor = dialog.TextArea()->textCursor();
    QCOMPARE(cursor.hasSelection() ? cursor.selectionStart() : -1, found);
    if (found >= 0)
        QCOMPARE(cursor.selectedText().toLower(), text.toLower());

    // An empty text area has nothing to find.
    Show(dialog, Write(QStringLiteral("none.txt"), {}), 437);
    QVERIFY(!dialog.SearchText(false, QStringLiteral("cat"), false, flags));
}

void TestShowMemo::findAgainUpwardAfterLoading()
{
    TShowTextDialog dialog;
    const QString file = Write(QStringLiteral("alpha.txt"), "alpha beta\r\nalpha gamma\r\naaa");
    auto* find = dialog.FindDialog();
    find->SetDown(true);
    Show(dialog, file, 437, TShowDlgButtons::fromInt(140), 0);
    // Loading turns the direction up; the caret is at the end.
    QVERIFY(!find->Down());
    find->SetFindText(QStringLiteral("alpha"));
    QTest::keyClick(dialog.TextArea(), Qt::Key_F3);
    QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), 11);
    QCOMPARE(dialog.LineIndicator(), QStringLiteral(" Line: 2 of 3"));
    QTest::keyClick(dialog.TextArea(), Qt::Key_F3);
    QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), 0);
    {
        QString seen;
        TNextModal notFound([&](QWidget* window) {
            seen = static_cast<QMessageBox*>(window)->text();
            TestEnv::ClickButton(window, QMessageBox::Ok);
        });
        QTest::keyClick(dialog.TextArea(), Qt::Key_F3);
        QVERIFY(notFound.wait());
        QCOMPARE(seen, QStringLiteral("\"alpha\" not found!"));
        QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), 0);
    }
    // Shift+F3 goes the other way, also with Ctrl held.
    QTest::keyClick(dialog.TextArea(), Qt::Key_F3, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), 11);

    // Upward, a match must end before the selection: "aa" in "aaa" from the end is found once.
    const int end = dialog.TextArea()->document()->characterCount() - 1;
    Select(dialog, end, end);
    QVERIFY(dialog.SearchText(false, QStringLiteral("aa"), false, {}));
    QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), end - 2);
    QVERIFY(!dialog.SearchText(false, QStringLiteral("aa"), false, {}));

    // Ctrl+F opens the find dialog next to the Search button, even with Shift held.
    QTest::keyClick(dialog.TextArea(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(find->isVisible());
    QVERIFY(!find->isModal());
}

void TestShowMemo::sectionsAndErrors()
{
    TShowTextDialog dialog;
    const QString file = Write(QStringLiteral("sections.txt"),
                               "Intro\r\n[S] One\r\ntext ERR\r\n[S] Two\r\nend");
    dialog.Execute(QStringLiteral("Log"), file, {}, {}, QStringLiteral("[S]"), {}, {},
                   QStringLiteral("ERR"), {}, QPoint(10, 10), 1, TShowDlgType::stShow,
                   sbSection | sbError, 0);
    auto* next = Child<QPushButton>(&dialog, "btNextSection");
    QCOMPARE(next->toolTip(), QStringLiteral("Go to next section"));
    const int end = dialog.TextArea()->document()->characterCount() - 1;

    QTest::mouseClick(next, Qt::LeftButton);
    QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), 6);
    QCOMPARE(dialog.MessageText(), QString());
    QCOMPARE(dialog.LineIndicator(), QStringLiteral(" Line: 2 of 5"));
    QCOMPARE(dialog.FindDialog()->FindText(), QStringLiteral("[S]"));
    QVERIFY(dialog.FindDialog()->Down());
    dialog.btNextSectionClick();
    QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), 23);
    dialog.btNextSectionClick();
    QCOMPARE(dialog.MessageText(), QStringLiteral("No further sections!"));
    QCOMPARE(dialog.TextArea()->textCursor().position(), end);
    QVERIFY(!dialog.TextArea()->textCursor().hasSelection());

    dialog.btPrevErrorClick();
    QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), 19);
    QCOMPARE(dialog.MessageText(), QString());
    QVERIFY(!dialog.FindDialog()->Down());
    dialog.btPrevErrorClick();
    QCOMPARE(dialog.MessageText(), QStringLiteral("No further errors!"));
    QCOMPARE(dialog.TextArea()->textCursor().position(), 0);
    QCOMPARE(dialog.LineIndicator(), QStringLiteral(" Line: 1 of 5"));

    // An empty marker finds nothing: the next section is the end.
    dialog.Execute(QStringLiteral("Log"), file, {}, {}, {}, {}, {}, {}, {}, QPoint(10, 10), 1,
                   TShowDlgType::stShow, sbSection, 0);
    dialog.close();
    dialog.Execute(QStringLiteral("Log"), file, {}, {}, {}, {}, {}, {}, {}, QPoint(10, 10), 1,
                   TShowDlgType::stShow, sbSection, 0);
    QCOMPARE(dialog.SectText(), QString());
    dialog.btNextSectionClick();
    QCOMPARE(dialog.MessageText(), QStringLiteral("No further sections!"));
    QCOMPARE(dialog.TextArea()->textCursor().position(), end);
}

void TestShowMemo::deleteSelectedText_data()
{
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QByteArray>("written");

    const QByteArray original("\xC9\xCD\xBB line\r\nsecond\xFF" "end\r\n");
    QTest::newRow("Delete key: UTF-8 without mark")
        << true << true << QByteArray("\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 line\r\nd\xC2\xA0" "end\r\n");
    QTest::newRow("Delete button: UTF-8 with mark")
        << false << true << QByteArray("\xEF\xBB\xBF\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97 line\r\nd\xC2\xA0" "end\r\n");
    QTest::newRow("answered No") << false << false << original;
}

void TestShowMemo::deleteSelectedText()
{
    QFETCH(bool, byKey);
    QFETCH(bool, yes);
    QFETCH(QByteArray, written);
    const QString file =
        Write(QStringLiteral("delete.txt"), "\xC9\xCD\xBB line\r\nsecond\xFF" "end\r\n");
    TShowTextDialog dialog;
    // The Delete key works without the Delete button.
    Show(dialog, file, 437, byKey ? TShowDlgButtons() : TShowDlgButtons(sbErase), 1);
    Select(dialog, 9, 14); // "secon"
    QPoint asked;
    TNextModal confirm([&](QWidget* window) {
        asked = window->pos();
        TestEnv::ClickButton(window, yes ? QMessageBox::Yes : QMessageBox::No);
    });
    if (byKey)
        QTest::keyClick(dialog.TextArea(), Qt::Key_Delete);
    else
        QTest::mouseClick(Child<QPushButton>(&dialog, "btDelete"), Qt::LeftButton);
    QVERIFY(confirm.wait());
    QCOMPARE(TestEnv::ReadFile(file), written);
    QCOMPARE(Text(dialog).contains(QLatin1String("secon")), !yes);
    QVERIFY(dialog.isVisible());
}

void TestShowMemo::deleteFile()
{
    // Non-modal, Yes: the file goes, the window stays.
    const QString file = Write(QStringLiteral("gone.txt"), "text");
    TShowTextDialog dialog;
    Show(dialog, file, 437, sbErase, 1);
    {
        QString seen;
        TNextModal confirm([&](QWidget* window) {
            seen = static_cast<QMessageBox*>(window)->text();
            TestEnv::ClickButton(window, QMessageBox::Yes);
        });
        dialog.btDeleteClick();
        QVERIFY(confirm.wait());
        QCOMPARE(seen, QStringLiteral("Delete file \"%1\"?").arg(file));
    }
    QVERIFY(!QFileInfo::exists(file));
    QCOMPARE(Text(dialog), QString());
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    dialog.close();

    // Modal, No: the file stays and the viewer closes all the same.
    const QString kept = Write(QStringLiteral("kept.txt"), "text");
    TNextModal viewer([&](QWidget* window) {
        QCOMPARE(window, &dialog);
        QTest::mouseClick(Child<QPushButton>(window, "btDelete"), Qt::LeftButton);
    });
    TNextModal no(QMessageBox::No);
    Show(dialog, kept, 437, sbErase, 1, TShowDlgType::stModal);
    QVERIFY(viewer.wait());
    QVERIFY(no.handled());
    QVERIFY(!dialog.isVisible());
    QVERIFY(QFileInfo::exists(kept));
}

void TestShowMemo::openAndFont()
{
    const QString first = Write(QStringLiteral("open/first.txt"), "first");
    const QString other = Write(QStringLiteral("open/other.txt"), "other \xB0");
    TShowTextDialog dialog;
    Show(dialog, first, 437, sbOpen | sbFont, 1);
    TNextModal open([&](QWidget* window) {
        auto* files = qobject_cast<QFileDialog*>(window);
        QVERIFY(files);
        QCOMPARE(files->windowTitle(), QStringLiteral("Manual for Game"));
        QCOMPARE(QDir(files->directory()).canonicalPath(), QDir(File("open")).canonicalPath());
        QCOMPARE(files->nameFilters(), QStringList{QStringLiteral("All (*)")});
        // Typed as a user would: the list of the folder fills itself later.
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(QStringLiteral("other.txt"));
        static_cast<QDialog*>(files)->accept();
    });
    dialog.btOpenClick();
    QVERIFY(open.wait());
    QCOMPARE(Text(dialog), QStringLiteral("other ░"));
    QCOMPARE(dialog.TextName, other);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Manual for Game [") + other + u']');

    // Fixed-pitch fonts only, at most 24 points.
    QFont chosen = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    chosen.setPointSize(40);
    TNextModal font([&](QWidget* window) {
        auto* fonts = qobject_cast<QFontDialog*>(window);
        QVERIFY(fonts);
        QVERIFY(fonts->testOption(QFontDialog::MonospacedFonts));
        fonts->setCurrentFont(chosen);
        static_cast<QDialog*>(fonts)->accept();
    });
    dialog.btFontClick();
    QVERIFY(font.wait());
    QCOMPARE(dialog.TextArea()->font().family().toLower(), chosen.family().toLower());
    QCOMPARE(dialog.TextArea()->font().pointSize(), 24);
}

void TestShowMemo::printedPages()
{
    const QString path = QStringLiteral(
        "C:\\DOSGAMES\\ADVENTURE\\MONKEYISLAND\\SAVEGAMES\\BACKUPCOPY\\YEAR2024\\SLOTNUMBER1\\"
        "FOLDER\\SUBFOLDER\\FILE.SAV");
    QByteArray text = "Manual\r\n" + path.toLatin1() + "\r\n";
    QByteArray word = "Somewhat ";
    for (int i = 0; i < 12; ++i)
        text.append(word);
    text.append("\r\n");
    for (int i = 0; i < 100; ++i)
        text.append("Row " + QByteArray::number(i) + "\r\n");
    const QString file = Write(QStringLiteral("print.txt"), text);
    TShowTextDialog dialog;
    Show(dialog, file, 437, sbPrint, 1);

    // A4 portrait's printable area at most, the default margins and a 10-point font.
    TRecordingCanvas canvas;
    dialog.PrintLinesTo(canvas, 2000, 2900, false);
    const int h = PrintFontHeight(10);
    QCOMPARE(h, 35);

    // Every page begins with the two bold header lines and the rule.
    const auto& items = canvas.Items;
    QVERIFY(canvas.Page >= 2);
    for (int page = 1; page <= canvas.Page; ++page) {
        QList<TRecordingCanvas::TItem> header;
        for (const auto& item : items) {
            if (item.Page == page && item.Bold)
                header.append(item);
        }
        QCOMPARE(header.size(), 3);
        QCOMPARE(header.at(0).Text, QStringLiteral("Manual for Game"));
        QCOMPARE(header.at(0).Y, 150);
        QCOMPARE(header.at(1).Text, QStringLiteral("Page: %1").arg(page));
        QVERIFY(header.at(1).X > 1000);
        QCOMPARE(header.at(2).Text, QStringLiteral("File: ") + ShortenPath(file, 74));
        QCOMPARE(header.at(2).Y, 150 + h + 3);
        QCOMPARE(canvas.Rules.at(page - 1).Page, page);
        QCOMPARE(canvas.Rules.at(page - 1).Y, 150 + 2 * (h + 3));
    }

    // Rows start below the rule, one row height apart, and stay above the bottom margin.
    const QList<TRecordingCanvas::TItem> rows = canvas.Rows();
    QCOMPARE(rows.at(0).Text, QStringLiteral("Manual"));
    QCOMPARE(rows.at(0).Y, 150 + 2 * (h + 3) + 20);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        if (rows.at(i).Page == rows.at(i - 1).Page)
            QCOMPARE(rows.at(i).Y, rows.at(i - 1).Y + h + 3);
        QVERIFY(rows.at(i).Y < 2900 - 150);
    }

    // The path breaks after a backslash, the words after a blank; the continuation rows carry
    // "* " and together they give the line back.
    const QStringList shown = dialog.DisplayLines(0, dialog.DisplayLineCount() - 1);
    QCOMPARE(shown.at(1), path);
    QVERIFY(rows.at(1).Text.endsWith(u'\\'));
    QVERIFY2(rows.at(1).Text.size() > 60, qPrintable(rows.at(1).Text));
    QVERIFY(rows.at(2).Text.startsWith(QLatin1String("* ")));
    QCOMPARE(rows.at(1).Text + rows.at(2).Text.mid(2), path);
    QVERIFY(rows.at(3).Text.endsWith(u' '));
    QVERIFY(rows.at(4).Text.startsWith(QLatin1String("* ")));
    QVERIFY(rows.at(3).Text.size() > 60);

    // Selected lines: from the selection's start to the line holding its end, also when the
    // end is the very start of that line.
    const QTextBlock row5 = dialog.TextArea()->document()->findBlockByNumber(8);
    QCOMPARE(row5.text(), QStringLiteral("Row 5"));
    Select(dialog, row5.previous().position() + 2, row5.position());
    TRecordingCanvas selected;
    dialog.PrintLinesTo(selected, 2000, 2900, true);
    QStringList texts;
    for (const auto& item : selected.Rows())
        texts.append(item.Text);
    QCOMPARE(texts, (QStringList{"Row 4", "Row 5"}));
}

void TestShowMemo::printToPdf()
{
    QByteArray text;
    for (int i = 0; i < 150; ++i)
        text.append("Line " + QByteArray::number(i) + " \xC9\xCD\xBB C:\\GAMES\\KEEN\\KEEN4.EXE\r\n");
    const QString file = Write(QStringLiteral("pdf.txt"), text);
    TShowTextDialog dialog;
    Show(dialog, file, 437, sbPrint, 1);
    QVERIFY(dialog.Printer());
    auto* print = Child<QPushButton>(&dialog, "btPrint");
    QVERIFY(print->isEnabled());

    const QString pdf = File(QStringLiteral("out.pdf"));
    dialog.Printer()->setOutputFormat(QPrinter::PdfFormat);
    dialog.Printer()->setOutputFileName(pdf);
    dialog.PrintLines(false, false);
    const QByteArray bytes = TestEnv::ReadFile(pdf);
    QVERIFY(bytes.startsWith("%PDF"));
    // 150 rows do not fit on one page.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    QVERIFY(QString::fromLatin1(bytes).count(page) >= 2);
    QCOMPARE(dialog.Printer()->docName(), dialog.windowTitle());
}

void TestShowMemo::german()
{
    SetDataFolder(QStringLiteral(TARVIK_BUILD_DATA_DIR));
    StoreLanguage() = false;
    TShowTextDialog dialog;
    Show(dialog, Write(QStringLiteral("de.txt"), {}), 437);
    ChangeLanguage(QStringLiteral("de"));
    const auto texts = [&] {
        return QStringList{Child<QPushButton>(&dialog, "btOpen")->text(),
                           Child<QPushButton>(&dialog, "btPrint")->text(),
                           Child<QPushButton>(&dialog, "btDelete")->text(),
                           Child<QPushButton>(&dialog, "btSearch")->text(),
                           Child<QPushButton>(&dialog, "btClose")->text(),
                           Child<QPushButton>(&dialog, "btCodePage")->toolTip(),
                           Child<QPushButton>(&dialog, "btPrevError")->toolTip(),
                           dialog.LineIndicator(),
                           dialog.CodePageList().constFirst().Text,
                           dialog.FindDialog()->windowTitle()};
    };
    QCOMPARE(texts(), (QStringList{"Ö&ffnen", "&Drucken", "&Löschen", "&Suchen", "Schließen",
                                   "Codepage wählen", "Zum vorigen Fehler", " Zeile: 1 von 1",
                                   " Automatisch", "Suchen"}));
    dialog.btNextErrorClick();
    QCOMPARE(dialog.MessageText(), QStringLiteral("Keine weiteren Fehler!"));
    ChangeLanguage(QStringLiteral("en"));
    QCOMPARE(texts().at(0), QStringLiteral("&Open"));
    QCOMPARE(dialog.MessageText(), QStringLiteral("No further errors!"));
}

QTEST_MAIN(TestShowMemo)
#include "tst_showmemo.moc"
