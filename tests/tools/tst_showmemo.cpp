// The text viewer on the real window: decoding of DOS and Windows texts, the code page choice
// that survives between files, the caption, the line indicator over wrapped lines, large files
// loaded in the background, searching, section and error navigation, deleting text and files in
// the encoding they were read with, the font choice, and printing.
#include "ModalHelper.h"
#include "RecordingCanvas.h"
#include "TestEnv.h"
#include "WindowTests.h"
#include "dialogs/ListSelectDlg.h"
#include "support/FileIO.h"
#include "support/LangUtils.h"
#include "support/TextEncoding.h"
#include "tools/FontDlg.h"
#include "tools/ShowMemo.h"
#include "tools/TextLoader.h"

#include <QCollator>
#include <QComboBox>
#include <QFileDialog>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTextBlock>
#include <QThread>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <optional>

using TestEnv::SaveShot;
using TestEnv::TNextModal;

namespace {

const TShowDlgButtons AllButtons = TShowDlgButtons::fromInt(0xFF);

// A user who says Yes (or OK) to every question: counts the questions it answered.
class TYesSayer {
public:
    TYesSayer()
    {
        FTimer.setInterval(10);
        QObject::connect(&FTimer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            ++Asked;
            QAbstractButton* yes = box->button(QMessageBox::Yes);
            (yes ? yes : box->button(QMessageBox::Ok))->click();
        });
        FTimer.start();
    }
    int Asked = 0;

private:
    QTimer FTimer;
};

// The loader's thresholds, set for one test and restored after it.
class TLoaderLimits {
public:
    TLoaderLimits(qint64 threadedBytes, qint64 groupBytes)
    {
        TTextLoader::ThreadedLoadBytes = threadedBytes;
        TTextLoader::GroupLinesBytes = groupBytes;
    }
    ~TLoaderLimits()
    {
        TTextLoader::ThreadedLoadBytes = FThreaded;
        TTextLoader::GroupLinesBytes = FGroup;
    }
    TLoaderLimits(const TLoaderLimits&) = delete;
    TLoaderLimits& operator=(const TLoaderLimits&) = delete;

private:
    const qint64 FThreaded = TTextLoader::ThreadedLoadBytes;
    const qint64 FGroup = TTextLoader::GroupLinesBytes;
};

// A manual of several megabytes: long enough that its load is still running when the test
// looks, in CP 437 with box drawing.
QByteArray LargeManual(int lines)
{
    QByteArray data;
    data.reserve(lines * 64);
    for (int i = 0; i < lines; ++i)
        data.append("\xBA Line " + QByteArray::number(i) + " of the manual, words and more words.\r\n");
    return data;
}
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
    void captionNamesTheShownFile();
    void missingFile();
    void nothingWrittenAfterFailedLoad_data();
    void nothingWrittenAfterFailedLoad();
    void caretLine_data();
    void caretLine();
    void lineIndicator();
    void workerThreadFill();
    void largeFileLoadsInBackground();
    void closedViewerKeepsNoText();
    void search_data();
    void search();
    void firstSearchGoesDown();
    void sectionsAndErrors();
    void deleteSelectedText_data();
    void deleteSelectedText();
    void deleteFile();
    void openAndFont();
    void printedPages();
    void printToPdf();
    void printNamesAndOrientation();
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
    QCOMPARE(seen, invalidMessage
                       ? QStringLiteral("Invalid code page - the system default is used!")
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

// The caption always names the file shown: a second manual opened into the open window brings
// its own title and name, and so does a file chosen with Open.
void TestShowMemo::captionNamesTheShownFile()
{
    const QString first = Write(QStringLiteral("first.txt"), "first");
    const QString second = Write(QStringLiteral("second.txt"), "second");
    TShowTextDialog dialog;
    dialog.Execute(QStringLiteral("Manual for A"), first, {}, {}, {}, {}, {}, {}, {},
                   QPoint(20, 20), 1, TShowDlgType::stShow, sbPrint, 437);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Manual for A [%1]").arg(first));
    dialog.Execute(QStringLiteral("Manual for B"), second, {}, {}, {}, {}, {}, {}, {},
                   QPoint(20, 20), 1, TShowDlgType::stShow, sbPrint, 437);
    QCOMPARE(Text(dialog), QStringLiteral("second"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Manual for B [%1]").arg(second));
    QCOMPARE(dialog.ShownFile(), second);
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

    // A file that cannot be read: its error, then the error line in place of the previous
    // text.
    const QString folder = File(QStringLiteral("folder.txt"));
    QVERIFY(QDir().mkpath(folder));
    QString reason;
    TNextModal failed([&](QWidget* window) {
        reason = static_cast<QMessageBox*>(window)->text();
        TestEnv::ClickButton(window, QMessageBox::Ok);
    });
    dialog.ShowFile(folder);
    QVERIFY(failed.wait());
    QVERIFY2(reason.startsWith(QStringLiteral("Cannot open file \"%1\". ").arg(folder)),
             qPrintable(reason));
    QCOMPARE(dialog.TextName, folder);
    QCOMPARE(Text(dialog), QStringLiteral("*** Error loading file: \"%1\"").arg(folder));
    QVERIFY(dialog.ShownFile().isEmpty());

    // Over 2 GiB: the error line instead of the text (a sparse file, nothing is read).
    const QString huge = File(QStringLiteral("huge.txt"));
    {
        QFile big(huge);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(2147483648LL));
    }
    dialog.ShowFile(huge);
    QTRY_VERIFY(!dialog.Loading());
    QCOMPARE(Text(dialog), QStringLiteral("*** Error loading file: \"%1\"").arg(huge));
    QVERIFY(dialog.ShownFile().isEmpty());
    QFile::remove(huge);
}

void TestShowMemo::nothingWrittenAfterFailedLoad_data()
{
    QTest::addColumn<QString>("failing"); // "large" or "folder"
    QTest::newRow("too large") << QStringLiteral("large");
    QTest::newRow("unreadable") << QStringLiteral("folder");
}

// After a failed load the text area shows the error line, and the file name the failed one:
// neither the Delete key nor the Delete button may write or delete anything, even for a user
// who says Yes to everything.
void TestShowMemo::nothingWrittenAfterFailedLoad()
{
    QFETCH(QString, failing);
    const QString shown = Write(QStringLiteral("shown.txt"), "previous text\r\nline two");
    QString bad = File(QStringLiteral("bad.txt"));
    QFile::remove(bad);
    QDir(bad).removeRecursively();
    if (failing == QLatin1String("large")) {
        QFile big(bad);
        QVERIFY(big.open(QIODevice::WriteOnly));
        QVERIFY(big.resize(2147483648LL));
    } else {
        QVERIFY(QDir().mkpath(bad));
    }
    const auto cleanUp = qScopeGuard([bad] {
        QFile::remove(bad);
        QDir(bad).removeRecursively();
    });

    TShowTextDialog dialog;
    Show(dialog, shown, 437, AllButtons, 1);
    {
        TYesSayer yes;
        dialog.ShowFile(bad);
        QTRY_VERIFY(!dialog.Loading());
        QCOMPARE(yes.Asked, failing == QLatin1String("folder") ? 1 : 0);
    }
    QVERIFY(Text(dialog).startsWith(QLatin1String("*** ")));
    auto* erase = Child<QPushButton>(&dialog, "btDelete");
    QVERIFY(!erase->isEnabled());

    TYesSayer yes;
    Select(dialog, 0, 5);
    QTest::keyClick(dialog.TextArea(), Qt::Key_Delete);
    dialog.btDeleteClick();
    Select(dialog, 0, 0);
    dialog.btDeleteClick();
    // A question would have been answered before the calls returned.
    QCOMPARE(yes.Asked, 0);
    QCOMPARE(QFileInfo(bad).exists(), true);
    if (failing == QLatin1String("large"))
        QCOMPARE(QFileInfo(bad).size(), 2147483648LL);
    QCOMPARE(TestEnv::ReadFile(shown), QByteArray("previous text\r\nline two"));

    // Update tries again; a file that loads can be deleted from once more.
    dialog.ShowFile(shown);
    QVERIFY(erase->isEnabled());
    QCOMPARE(dialog.ShownFile(), shown);
}

void TestShowMemo::caretLine_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("caret");
    QTest::addColumn<bool>("grouped"); // several lines in a paragraph, as for a large file

    const QByteArray three("one\r\ntwo\r\nthree\r\n");
    for (const bool grouped : {false, true}) {
        const char* const how = grouped ? ", grouped" : "";
        QTest::addRow("line 1 of one line: end%s", how) << QByteArray("single") << 1 << 6 << grouped;
        QTest::addRow("line 1 of several: top%s", how) << three << 1 << 0 << grouped;
        QTest::addRow("line 2%s", how) << three << 2 << 4 << grouped;
        QTest::addRow("the last line: end%s", how) << three << 3 << 14 << grouped;
        QTest::addRow("line 0: end%s", how) << three << 0 << 14 << grouped;
        QTest::addRow("beyond the text: end%s", how) << three << 4 << 14 << grouped;
    }
}

void TestShowMemo::caretLine()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(int, caret);
    QFETCH(bool, grouped);
    const TLoaderLimits limits(TTextLoader::ThreadedLoadBytes,
                               grouped ? 0 : TTextLoader::GroupLinesBytes);
    const QString file = Write(QStringLiteral("lines.txt"), bytes);
    TShowTextDialog dialog;
    Show(dialog, file, 437, AllButtons, line);
    QCOMPARE(dialog.TextArea()->textCursor().position(), caret);
    QVERIFY(!dialog.TextArea()->textCursor().hasSelection());
    QCOMPARE(dialog.LPos(), line);
    QCOMPARE(dialog.DisplayLineCount(), bytes.count('\n') + 1);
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

    const TLoaderLimits limits(1, TTextLoader::GroupLinesBytes);
    TShowTextDialog dialog;
    Show(dialog, file, 437, AllButtons, 1);
    QTRY_VERIFY(!dialog.Loading());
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
    QTRY_VERIFY(!dialog.Loading());
    QCOMPARE(Text(dialog), QStringLiteral("one\ntwo\nthree"));
    QCOMPARE(dialog.LineIndicator(), QStringLiteral(" Line: 1 of 3"));
    dialog.TextArea()->document()->setPlainText(QStringLiteral("x"));
    QCOMPARE(dialog.LineIndicator(), QStringLiteral(" Line: 1 of 1"));
}

// A large manual loads on a worker thread: the call returns at once with the caption set and
// the previous text gone, the window takes input meanwhile, and the text arrives whole.
void TestShowMemo::largeFileLoadsInBackground()
{
    const TLoaderLimits limits(1024, 1024);
    const int lineCount = 100000;
    const QString file = Write(QStringLiteral("large.txt"), LargeManual(lineCount));
    const QString small = Write(QStringLiteral("small.txt"), "small");
    TShowTextDialog dialog;
    Show(dialog, small, 437, AllButtons, 1);
    QPointer<QTextDocument> previous(dialog.TextArea()->document());

    dialog.ShowFile(file);
    QVERIFY(dialog.Loading());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Manual for Game [%1]").arg(file));
    QVERIFY(previous.isNull());
    QCOMPARE(Text(dialog), QString());
    QVERIFY(dialog.ShownFile().isEmpty());
    QCOMPARE(dialog.MessageText(), QStringLiteral("Loading..."));
    QVERIFY(!Child<QPushButton>(&dialog, "btDelete")->isEnabled());
    SaveShot(&dialog, QStringLiteral("viewer-loading-en"));
    // Input reaches the window while the text is being read: the find dialog opens.
    QTest::keyClick(dialog.TextArea(), Qt::Key_F, Qt::ControlModifier);
    QVERIFY(dialog.FindDialog()->isVisible());
    QVERIFY(dialog.Loading());
    dialog.FindDialog()->close();

    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Loading(), 60000);
    QCOMPARE(dialog.ShownFile(), file);
    QCOMPARE(dialog.MessageText(), QString());
    SaveShot(&dialog, QStringLiteral("viewer-loaded-en"));
    QCOMPARE(dialog.TextArea()->document()->characterCount() - 1,
             QString::fromLatin1(LargeManual(lineCount)).size() - lineCount);
    QCOMPARE(dialog.TextArea()->textCursor().position(), 0);
    // Before the background has laid them out, the lines count as the file's lines.
    QCOMPARE(dialog.DisplayLineCount(), lineCount + 1);
    QCOMPARE(dialog.DisplayLines(lineCount - 1, lineCount - 1),
             QStringList{QStringLiteral("║ Line %1 of the manual, words and more words.")
                             .arg(lineCount - 1)});
    QVERIFY(dialog.SearchText(false, QStringLiteral("Line 99998 "), false, frDown));
    QCOMPARE(dialog.LineOfPosition(dialog.TextArea()->textCursor().selectionStart()),
             lineCount - 2);
}

// Closing the viewer stops its load, and a closed viewer keeps no document; a new load or code
// page throws the old document away before the new one is built.
void TestShowMemo::closedViewerKeepsNoText()
{
    const TLoaderLimits limits(1024, 1024);
    const QString file = Write(QStringLiteral("large.txt"), LargeManual(100000));
    TShowTextDialog dialog;
    auto* loader = dialog.findChild<TTextLoader*>();
    QVERIFY(loader);
    QSignalSpy loaded(loader, &TTextLoader::Loaded);

    Show(dialog, file, 437, AllButtons, 1);
    QVERIFY(dialog.Loading());
    QTest::keyClick(dialog.TextArea(), Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.Loading());
    QTRY_VERIFY_WITH_TIMEOUT(!loader->Busy(), 60000);
    QCOMPARE(loaded.size(), 0);
    QCOMPARE(Text(dialog), QString());

    // Loaded, then closed: the document goes with the window (a large one is freed on a
    // worker thread, which the loader waits for).
    Show(dialog, file, 437, AllButtons, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Loading(), 60000);
    QCOMPARE(loaded.size(), 1);
    QPointer<QTextDocument> shown(dialog.TextArea()->document());
    QVERIFY(!shown->isEmpty());
    dialog.close();
    QVERIFY(dialog.TextArea()->document() != shown);
    QVERIFY(dialog.TextArea()->document()->isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(!loader->Busy(), 60000);
    QVERIFY(shown.isNull());

    // Another code page: the old document is gone before the new one is built, and the
    // window's thread does not free it.
    Show(dialog, file, 437, AllButtons, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Loading(), 60000);
    shown = dialog.TextArea()->document();
    std::atomic<int> events{0};
    std::atomic<int> freedAt{0};
    std::atomic<bool> freedHere{false};
    std::atomic<int> builtAt{0};
    connect(shown, &QObject::destroyed, [&] {
        freedAt = ++events;
        freedHere = QThread::currentThread() == thread();
    });
    const auto built = connect(loader, &TTextLoader::Loaded, [&] { builtAt = ++events; });
    dialog.ShowFile(file);
    QVERIFY(dialog.Loading());
    QVERIFY(dialog.TextArea()->document() != shown);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.Loading(), 60000);
    disconnect(built);
    QVERIFY(shown.isNull());
    QCOMPARE(freedAt.load(), 1);
    QCOMPARE(builtAt.load(), 2);
    QVERIFY(!freedHere);
    QVERIFY(!dialog.TextArea()->document()->isEmpty());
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

// The first search after opening a manual goes down from the caret; later searches keep the
// direction the user chose, until another manual is opened.
void TestShowMemo::firstSearchGoesDown()
{
    TShowTextDialog dialog;
    const QString file = Write(QStringLiteral("alpha.txt"), "alpha beta\r\nalpha gamma\r\naaa");
    auto* find = dialog.FindDialog();
    // Up was the choice for an earlier manual.
    find->SetDown(false);
    Show(dialog, file, 437, TShowDlgButtons::fromInt(140), 1);
    QVERIFY(find->Down());
    QCOMPARE(dialog.TextArea()->textCursor().position(), 0);
    find->SetFindText(QStringLiteral("alpha"));
    QTest::keyClick(dialog.TextArea(), Qt::Key_F3);
    QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), 0);
    QTest::keyClick(dialog.TextArea(), Qt::Key_F3);
    QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), 11);
    QCOMPARE(dialog.LineIndicator(), QStringLiteral(" Line: 2 of 3"));
    {
        QString seen;
        TNextModal notFound([&](QWidget* window) {
            seen = static_cast<QMessageBox*>(window)->text();
            TestEnv::ClickButton(window, QMessageBox::Ok);
        });
        QTest::keyClick(dialog.TextArea(), Qt::Key_F3);
        QVERIFY(notFound.wait());
        QCOMPARE(seen, QStringLiteral("\"alpha\" not found!"));
        QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), 11);
    }

    // The user turns to Up: it holds for the next searches, also after a new code page.
    find->SetDown(false);
    QTest::keyClick(dialog.TextArea(), Qt::Key_F3);
    QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), 0);
    dialog.btUpdateClick();
    QVERIFY(!find->Down());
    // Shift+F3 goes the other way, also with Ctrl held.
    Select(dialog, 5, 5);
    QTest::keyClick(dialog.TextArea(), Qt::Key_F3, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), 11);

    // Upward, a match must end before the selection: "aa" in "aaa" from the end is found once.
    const int end = dialog.TextArea()->document()->characterCount() - 1;
    Select(dialog, end, end);
    QVERIFY(dialog.SearchText(false, QStringLiteral("aa"), false, {}));
    QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), end - 2);
    QVERIFY(!dialog.SearchText(false, QStringLiteral("aa"), false, {}));

    // Another manual opened into the window: down again.
    const QString other = Write(QStringLiteral("other.txt"), "x alpha\r\nend");
    Show(dialog, other, 437, TShowDlgButtons::fromInt(140), 1);
    QVERIFY(find->Down());
    QTest::keyClick(dialog.TextArea(), Qt::Key_F3);
    QCOMPARE(dialog.TextArea()->textCursor().selectionStart(), 2);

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

namespace {

QByteArray Utf16Le(const QString& text)
{
    return QByteArray("\xFF\xFE")
        + QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

void TestShowMemo::deleteSelectedText_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<bool>("byKey");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("grouped"); // several lines in a paragraph, as for a large file
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QString>("refusal"); // the start of the message when nothing is written

    // "secon" goes; the rest comes back in the encoding the file was read with.
    const QByteArray dos("\xC9\xCD\xBB line\r\nsecond\xFF" "end\r\n");
    const QByteArray dosAfter("\xC9\xCD\xBB line\r\nd\xFF" "end\r\n");
    QTest::newRow("437, Delete key") << dos << 437 << true << true << false << dosAfter << "";
    QTest::newRow("437, Delete button") << dos << 437 << false << true << false << dosAfter << "";
    QTest::newRow("437, grouped lines") << dos << 437 << true << true << true << dosAfter << "";
    QTest::newRow("answered No") << dos << 437 << false << false << false << dos << "";
    QTest::newRow("850 stays 850")
        << QByteArray("\xD5 x\r\nsecond\r\n") << 850 << true << true << false
        << QByteArray("\xD5 x\r\nd\r\n") << "";
    QTest::newRow("UTF-8 with its mark")
        << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\r\nsecond \xE2\x82\xAC\r\n") << 0 << true
        << true << false << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e\r\nd \xE2\x82\xAC\r\n")
        << "";
    QTest::newRow("UTF-8 without a mark")
        << QByteArray("Gr\xC3\xBC\xC3\x9F" "e\nsecond\n") << 0 << true << true << false
        << QByteArray("Gr\xC3\xBC\xC3\x9F" "e\nd\n") << "";
    QTest::newRow("UTF-16LE with its mark")
        << Utf16Le(QStringLiteral("\u2554 x\r\nsecond \u20AC")) << 0 << false << true << true
        << Utf16Le(QStringLiteral("\u2554 x\r\nd \u20AC")) << "";
    QTest::newRow("ANSI page, LF line ends")
        << QByteArray("caf\xE9\nsecond\nthird") << 0 << true << true << false
        << QByteArray("caf\xE9\nd\nthird") << "";
    // A lone surrogate has no UTF-16 form: the file stays as it is.
    QTest::newRow("a character UTF-16 cannot hold")
        << Utf16Le(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("\r\nsecond")) << 1200
        << true << true << false
        << Utf16Le(QStringLiteral("a") + QChar(0xD800) + QStringLiteral("\r\nsecond"))
        << "The file was not changed: code page 1200 cannot hold some characters of the text "
           "(1 in all: ";
}

void TestShowMemo::deleteSelectedText()
{
    QFETCH(QByteArray, original);
    QFETCH(int, codePage);
    QFETCH(bool, byKey);
    QFETCH(bool, yes);
    QFETCH(bool, grouped);
    QFETCH(QByteArray, written);
    QFETCH(QString, refusal);
    const TLoaderLimits limits(TTextLoader::ThreadedLoadBytes,
                               grouped ? 0 : TTextLoader::GroupLinesBytes);
    const QString file = Write(QStringLiteral("delete.txt"), original);
    TShowTextDialog dialog;
    // The Delete key works without the Delete button.
    Show(dialog, file, codePage, byKey ? TShowDlgButtons() : TShowDlgButtons(sbErase), 1);
    QCOMPARE(dialog.ShownFile(), file);
    QCOMPARE(dialog.TextArea()->document()->toRawText().contains(QChar(QChar::LineSeparator)),
             grouped);
    const QString before = Text(dialog);
    const int at = int(before.indexOf(QLatin1String("secon")));
    QVERIFY(at > 0);
    Select(dialog, at, at + 5);
    QPoint asked;
    TNextModal confirm([&](QWidget* window) {
        asked = window->pos();
        TestEnv::ClickButton(window, yes ? QMessageBox::Yes : QMessageBox::No);
    });
    std::optional<TNextModal> refused;
    QString message;
    if (!refusal.isEmpty())
        refused.emplace([&](QWidget* window) {
            message = static_cast<QMessageBox*>(window)->text();
            SaveShot(window, QStringLiteral("viewer-delete-refused-en"));
            TestEnv::ClickButton(window, QMessageBox::Ok);
        });
    if (byKey)
        QTest::keyClick(dialog.TextArea(), Qt::Key_Delete);
    else
        QTest::mouseClick(Child<QPushButton>(&dialog, "btDelete"), Qt::LeftButton);
    QVERIFY(confirm.wait());
    if (refused) {
        QVERIFY(refused->wait());
        QVERIFY2(message.startsWith(refusal), qPrintable(message));
    }
    QCOMPARE(TestEnv::ReadFile(file), written);
    // The text area changes with the file, or not at all.
    QCOMPARE(Text(dialog).contains(QLatin1String("secon")), written == original);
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

    // Fixed-pitch fonts only, and only the sizes the viewer shows: no choice is changed
    // afterwards.
    QString family;
    QStringList sizes;
    QString sizeShown;
    TNextModal font([&](QWidget* window) {
        QVERIFY(qobject_cast<TFontSelectDialog*>(window));
        auto* families = Child<QFontComboBox>(window, "cbFamily");
        auto* size = Child<QComboBox>(window, "cbSize");
        QVERIFY(families && size);
        QVERIFY(families->count() > 0);
        for (int i = 0; i < families->count(); ++i)
            QVERIFY2(QFontDatabase::isFixedPitch(families->itemText(i)),
                     qPrintable(families->itemText(i)));
        for (int i = 0; i < size->count(); ++i)
            sizes.append(size->itemText(i));
        sizeShown = size->currentText();
        SaveShot(window, QStringLiteral("viewer-font-en"));
        families->setCurrentIndex(families->count() - 1);
        family = families->currentText();
        size->setCurrentIndex(size->findText(QStringLiteral("14")));
        QTest::mouseClick(Child<QPushButton>(window, "btOk"), Qt::LeftButton);
    });
    dialog.btFontClick();
    QVERIFY(font.wait());
    QCOMPARE(sizes, (QStringList{"6", "7", "8", "9", "10", "11", "12", "14", "16", "18", "20",
                                 "22", "24"}));
    QCOMPARE(sizeShown, QStringLiteral("8"));
    QCOMPARE(dialog.TextArea()->font().family().toLower(), family.toLower());
    QCOMPARE(dialog.TextArea()->font().pointSize(), 14);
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

namespace {

// The page sizes a PDF file gives, as "width x height" in points.
QStringList PdfPageSizes(const QByteArray& pdf)
{
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([\\d.]+)\\s+([\\d.]+)\\s*\\]"));
    QStringList sizes;
    auto it = box.globalMatch(QString::fromLatin1(pdf));
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        sizes.append(QStringLiteral("%1x%2").arg(qRound(match.captured(1).toDouble()))
                         .arg(qRound(match.captured(2).toDouble())));
    }
    return sizes;
}

bool Landscape(const QString& size)
{
    return size.section(u'x', 0, 0).toInt() > size.section(u'x', 1, 1).toInt();
}

} // namespace

// Without a printer, every manual is proposed its own PDF file: in the documents folder, in
// the home folder when there is none. The orientation chosen in the print dialog is the one
// printed, and the one offered next time.
void TestShowMemo::printNamesAndOrientation()
{
    QVERIFY2(QPrinterInfo::availablePrinterNames().isEmpty(),
             "the tests run on a system without printers");
    const QString first = Write(QStringLiteral("names/first.txt"), "first manual\r\n");
    const QString second = Write(QStringLiteral("names/second.txt"), "second manual\r\n");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QDir(documents).removeRecursively();
    TShowTextDialog dialog;
    Show(dialog, first, 437, sbPrint, 1);
    const QString inHome = FHome.home() + QStringLiteral("first.pdf");
    QCOMPARE(dialog.ProposedPdfName(), inHome);
    QCOMPARE(dialog.Printer()->outputFileName(), inHome);

    QString offered;
    TNextModal print([&](QWidget* window) {
        QVERIFY(qobject_cast<QPrintDialog*>(window));
        auto* name = Child<QLineEdit>(window, "filename");
        QVERIFY(name);
        offered = name->text();
        auto* properties = Child<QPushButton>(window, "properties");
        QVERIFY(properties);
        properties->click();
        static_cast<QDialog*>(window)->accept();
    });
    TNextModal pageSetup([&](QWidget* window) {
        auto* landscape = Child<QRadioButton>(window, "landscape");
        QVERIFY(landscape);
        landscape->click();
        static_cast<QDialog*>(window)->accept();
    });
    dialog.btPrintClick();
    QVERIFY(print.wait());
    QVERIFY(pageSetup.handled());
    QCOMPARE(offered, inHome);
    const QStringList firstPages = PdfPageSizes(TestEnv::ReadFile(inHome));
    QVERIFY2(!firstPages.isEmpty() && Landscape(firstPages.constFirst()),
             qPrintable(firstPages.join(u' ')));
    QCOMPARE(dialog.PrinterSettings.Orientation, TPrintOrientation::poLandscape);

    // The next manual, now that there is a documents folder: there, under its own name, still
    // in landscape.
    QVERIFY(QDir().mkpath(documents));
    const QByteArray firstPdf = TestEnv::ReadFile(inHome);
    dialog.Execute(QStringLiteral("Manual for B"), second, {}, {}, {}, {}, {}, {}, {},
                   QPoint(20, 20), 1, TShowDlgType::stShow, sbPrint, 437);
    const QString inDocuments = documents + QStringLiteral("/second.pdf");
    QCOMPARE(dialog.Printer()->outputFileName(), inDocuments);
    dialog.PrintLines(false, false);
    const QStringList secondPages = PdfPageSizes(TestEnv::ReadFile(inDocuments));
    QVERIFY2(!secondPages.isEmpty() && Landscape(secondPages.constFirst()),
             qPrintable(secondPages.join(u' ')));
    QCOMPARE(TestEnv::ReadFile(inHome), firstPdf);
}

void TestShowMemo::german()
{
    SetDataFolder(QStringLiteral(TARVIK_BUILD_DATA_DIR));
    StoreLanguage() = false;
    TShowTextDialog dialog;
    Show(dialog, Write(QStringLiteral("de.txt"), {}), 437);
    const TCodePageList english = dialog.CodePageList();
    // The code pages' names are the support library's texts, as in the program.
    AddTranslationDomain(QLatin1String(UnitsDomain));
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

    // The code pages by their German names, in German order, the same pages as in English.
    const TCodePageList& german = dialog.CodePageList();
    QCOMPARE(german.size(), english.size());
    QMap<int, QString> englishNames;
    for (const TCodePageItem& item : english)
        englishNames.insert(item.CodePage, item.Text);
    // Names that German writes as English does.
    const QList<int> sameInGerman{500, 1148, 10017, 20127, 65000, 65001};
    QCollator collator{QLocale(QLocale::German)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    for (qsizetype i = 1; i < german.size(); ++i) {
        const TCodePageItem& item = german.at(i);
        QVERIFY2(englishNames.contains(item.CodePage), qPrintable(item.Text));
        QVERIFY2((item.Text != englishNames.value(item.CodePage))
                     != sameInGerman.contains(item.CodePage),
                 qPrintable(item.Text));
        QVERIFY2(collator.compare(german.at(i - 1).Text, item.Text) < 0, qPrintable(item.Text));
    }
    dialog.btCodePageClick();
    auto* popup = dialog.ListSelectDialog();
    QTRY_VERIFY(popup->isVisible());
    auto* listBox = Child<QListWidget>(popup, "lbSelect");
    QVERIFY(listBox->currentItem());
    QCOMPARE(listBox->currentItem()->text(), QStringLiteral("OEM - USA - (437)"));
    QCOMPARE(listBox->findItems(QStringLiteral("OEM - Mehrsprachig Lateinisch I - (850)"),
                                Qt::MatchExactly)
                 .size(),
             1);
    SaveShot(popup, QStringLiteral("viewer-codepages-de"));
    popup->close();

    // The texts of a load, the font dialog and the refused code page.
    {
        const TLoaderLimits limits(0, TTextLoader::GroupLinesBytes);
        dialog.ShowFile(Write(QStringLiteral("de2.txt"), "Text"));
        QCOMPARE(dialog.MessageText(), QStringLiteral("Wird geladen ..."));
        SaveShot(&dialog, QStringLiteral("viewer-loading-de"));
        QTRY_VERIFY(!dialog.Loading());
        SaveShot(&dialog, QStringLiteral("viewer-loaded-de"));
    }
    TNextModal font([&](QWidget* window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Schriftart wählen"));
        QCOMPARE(Child<QPushButton>(window, "btCancel")->text(), QStringLiteral("Abbrechen"));
        SaveShot(window, QStringLiteral("viewer-font-de"));
        static_cast<QDialog*>(window)->reject();
    });
    dialog.btFontClick();
    QVERIFY(font.wait());
    QString refused;
    TNextModal invalid([&](QWidget* window) {
        refused = static_cast<QMessageBox*>(window)->text();
        TestEnv::ClickButton(window, QMessageBox::Ok);
    });
    TShowTextDialog other;
    Show(other, Write(QStringLiteral("de3.txt"), "ab\xE4"), 65001);
    QVERIFY(invalid.wait());
    QCOMPARE(refused, QStringLiteral("Ungültige Codepage - die Systemvorgabe wird verwendet!"));

    // Deleting is refused when the file's encoding cannot hold the text.
    const QString utf16 = Write(QStringLiteral("de4.txt"),
                                Utf16Le(QStringLiteral("a") + QChar(0xD800)
                                        + QStringLiteral("\r\nzweite Zeile")));
    TShowTextDialog deleting;
    Show(deleting, utf16, 1200, sbErase);
    Select(deleting, 3, 9);
    QString refusal;
    TNextModal confirm([&](QWidget* window) {
        QCOMPARE(static_cast<QMessageBox*>(window)->text(),
                 QStringLiteral("Markierten Text löschen?"));
        TestEnv::ClickButton(window, QMessageBox::Yes);
    });
    TNextModal notWritten([&](QWidget* window) {
        refusal = static_cast<QMessageBox*>(window)->text();
        SaveShot(window, QStringLiteral("viewer-delete-refused-de"));
        TestEnv::ClickButton(window, QMessageBox::Ok);
    });
    deleting.btDeleteClick();
    QVERIFY(confirm.wait() && notWritten.wait());
    QVERIFY2(refusal.startsWith(QStringLiteral("Die Datei wurde nicht geändert: Die Codepage 1200 "
                                               "kann einige Zeichen des Textes nicht darstellen "
                                               "(insgesamt 1: ")),
             qPrintable(refusal));
    QCOMPARE(TestEnv::ReadFile(utf16), Utf16Le(QStringLiteral("a") + QChar(0xD800)
                                               + QStringLiteral("\r\nzweite Zeile")));
    dialog.btNextErrorClick();
    ChangeLanguage(QStringLiteral("en"));
    QCOMPARE(texts().at(0), QStringLiteral("&Open"));
    // English names again (the order follows English, not the C locale of the start).
    QMap<int, QString> namesAgain;
    for (const TCodePageItem& item : dialog.CodePageList())
        namesAgain.insert(item.CodePage, item.Text);
    QCOMPARE(namesAgain, englishNames);
    QCOMPARE(dialog.MessageText(), QStringLiteral("No further errors!"));
}

QTEST_MAIN(TestShowMemo)
#include "tst_showmemo.moc"
