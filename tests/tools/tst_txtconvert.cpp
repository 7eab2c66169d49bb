// The text converter: what ConvertFile writes for each encoding, line end and code page, which
// characters it could not represent, that a failed conversion leaves no target behind, and the
// dialog with its real file dialogs, its report, error messages and German texts.
#include "support/CodePages.h"
#include "support/LangUtils.h"
#include "support/TextEncoding.h"
#include "tools/TxtConvertDlg.h"
#include "ModalHelper.h"
#include "WindowTests.h"
#include "TestEnv.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using TestEnv::ReadFile;
using TestEnv::TNextModal;
using TestEnv::WriteFile;

using TestEnv::SaveShot;

namespace {

// Comes from the build's TARVIK_BUILD_DATA_DIR macro. initTestCase hands it to SetDataFolder once,
// before any test function runs.
const QString BuildData = QStringLiteral(TARVIK_BUILD_DATA_DIR);

// What a previous conversion left at the target: longer than every expected result, so that a
// target that was written into rather than replaced shows.
const QByteArray OldTarget(64, 'x');

// Builds a UTF-16 file image by hand: the mark for the chosen byte order, then each QChar split
// into its two bytes. Worked example: "ä" (U+00E4) gives FF FE E4 00 little-endian and FE FF 00 E4
// big-endian. Characters beyond U+FFFF arrive as two surrogate QChars and are written unit by
// unit.
QByteArray Utf16(const QString& text, bool bigEndian)
{
    QByteArray bytes = bigEndian ? QByteArray("\xFE\xFF") : QByteArray("\xFF\xFE");
    for (const QChar ch : text) {
        // For U+2500 the high byte is 0x25 and the low byte is 0x00.
        const char high = char(ch.unicode() >> 8);
        const char low = char(ch.unicode() & 0xFF);
        // append returns the array, so the second append chains onto it. Big-endian puts the high
        // byte first and little-endian puts the low byte first.
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return bytes;
}

// The file dialog's OK, as its button gives it (QFileDialog hides accept()).
void Accept(QFileDialog* dialog)
{
    // The call goes through QDialog but is virtual, so QFileDialog's own accept still runs. That
    // keeps its checks, such as asking before replacing an existing file, which
    // convertThroughDialogs answers.
    static_cast<QDialog*>(dialog)->accept();
}

// Types a name into the file dialog's name field, as the user does, and takes it.
bool ChooseFile(QFileDialog* dialog, const QString& name)
{
    // The name field of Qt's widget-based file dialog goes by this object name. If it is not
    // found, the caller gets false and its QVERIFY fails instead of touching a null pointer.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!edit)
        return false;
    // The accept that follows reads the typed name from this field, as it does for a user's entry.
    edit->setText(name);
    Accept(dialog);
    return true;
}

// Gives an empty string for any window that is not a QMessageBox. A comparison against an
// unexpected window then fails plainly rather than crashing.
QString MessageText(QWidget* window)
{
    auto* box = qobject_cast<QMessageBox*>(window);
    return box ? box->text() : QString();
}

} // namespace

// Tests ConvertFile, ConvertedFileName and ConversionReport directly, then TTxtConvertDialog
// through its modal run. There, TNextModal handlers act on each window as it opens.
class TestTxtConvert : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void convertFile_data();
    void convertFile();
    void everyPageConverts();
    void lostCharacters_data();
    void lostCharacters();
    void failedConversionWritesNothing_data();
    void failedConversionWritesNothing();
    void suggestedName_data();
    void suggestedName();

    void executeSelectsCodePage_data();
    void executeSelectsCodePage();
    void convertThroughDialogs();
    void sourcePickerStartsAtRootThenLastFile();
    void dialogReportsErrorsAndStaysOpen();
    void germanTexts();

private:
    // Keeps the tests off the real home folder. initTestCase checks that the sandbox could be set
    // up.
    TestEnv::TSandboxHome FHome;
    // Replaced in init before every test function and every data row. The previous QTemporaryDir
    // removes its folder when it is destroyed, so each run starts in an empty folder.
    std::unique_ptr<QTemporaryDir> FDir;
    // Only meaningful after init has created FDir, as it joins the name onto that folder.
    QString Path(const QString& name) const { return FDir->filePath(name); }
};

// Runs once before all tests; the data folder and the ANSI check hold for every test function
// after it.
void TestTxtConvert::initTestCase()
{
    QVERIFY(FHome.isValid());
    // Set before any dialog is built, so the dialogs created later see this folder.
    SetDataFolder(BuildData);
    // The fallback rows below are written for the ANSI page of an English desktop.
    QCOMPARE(AnsiCodePage(), 1252);
}

void TestTxtConvert::init()
{
    // A fresh folder per row is what lets convertFile expect exactly two files afterwards.
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
}

// Each row gives the source file's bytes, the target code page and the exact target bytes. Taken
// together, the rows show the target has no mark and every line, the last included, ends in CR LF.
void TestTxtConvert::convertFile_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("expected");

    // Encodings of the source.
    QTest::newRow("UTF-8 euro to 858 is D5") << QByteArray("\xE2\x82\xAC") << 858
                                             << QByteArray("\xD5\r\n");
    // Code page 437 has no euro sign, so it becomes "?"; the loss itself is counted in
    // lostCharacters.
    QTest::newRow("euro to 437 is ?") << QByteArray("\xE2\x82\xAC") << 437
                                      << QByteArray("?\r\n");
    QTest::newRow("euro to 1252 is 80") << QByteArray("\xE2\x82\xAC") << 1252
                                        << QByteArray("\x80\r\n");
    // The UTF-8 mark is read and dropped; ü and ß are written as their code page 850 bytes.
    QTest::newRow("UTF-8 mark is not written")
        << QByteArray("\xEF\xBB\xBFGr\xC3\xBC\xC3\x9F" "e") << 850
        << QByteArray("Gr\x81\xE1" "e\r\n");
    // The line feed between the two characters still becomes CR LF, and the final line gets one
    // too.
    QTest::newRow("UTF-16LE mark") << Utf16(QStringLiteral("\u00E4\n\u2500"), false) << 437
                                   << QByteArray("\x84\r\n\xC4\r\n");
    QTest::newRow("UTF-16BE mark") << Utf16(QStringLiteral("\u00E4\n\u2500"), true) << 437
                                   << QByteArray("\x84\r\n\xC4\r\n");
    // Bytes with no mark that are not valid UTF-8 are read through the ANSI page, fixed at 1252 by
    // initTestCase. The é read that way is then written in code page 850.
    QTest::newRow("no mark, not UTF-8: ANSI page") << QByteArray("caf\xE9") << 850
                                                   << QByteArray("caf\x82\r\n");
    QTest::newRow("box drawing to 437")
        << QByteArray("\xE2\x94\x8C\xE2\x94\x80\xE2\x94\x90") << 437
        << QByteArray("\xDA\xC4\xBF\r\n");
    QTest::newRow("Cyrillic to 866") << QByteArray("\xD0\x9F\xD1\x80\xD0\xB8") << 866
                                     << QByteArray("\x8F\xE0\xA8\r\n");
    // Tab and the byte 0x1A go through unchanged; only line breaks are rewritten.
    QTest::newRow("control characters stay") << QByteArray("a\tb\x1A" "c") << 437
                                             << QByteArray("a\tb\x1A" "c\r\n");

    // Lines.
    QTest::newRow("empty source gives 0 bytes") << QByteArray() << 437 << QByteArray();
    // Every LF becomes CR LF; the final break gives no extra empty line.
    QTest::newRow("LF becomes CR LF") << QByteArray("one\ntwo\n") << 437
                                      << QByteArray("one\r\ntwo\r\n");
    // A last line without a break still gets CR LF.
    QTest::newRow("last line gets CR LF") << QByteArray("one\r\ntwo") << 437
                                          << QByteArray("one\r\ntwo\r\n");
    // Traced through: "\r" ends a, "\r\n" ends b, "\n" ends c, and the following "\r" ends an
    // empty line. d is last, so the result is five lines: a, b, c, an empty one and d.
    QTest::newRow("lone CR and mixed ends") << QByteArray("a\rb\r\nc\n\rd") << 437
                                            << QByteArray("a\r\nb\r\nc\r\n\r\nd\r\n");
    // Two breaks give two empty lines and no third line after them.
    QTest::newRow("empty lines kept") << QByteArray("\n\n") << 437
                                      << QByteArray("\r\n\r\n");
    // A file holding nothing but the UTF-8 mark gives an empty target, like the empty source.
    QTest::newRow("mark only") << QByteArray("\xEF\xBB\xBF") << 437 << QByteArray();
}

// The target already holds OldTarget, so a result shorter than 64 bytes shows the old file was
// replaced and not written over in place.
void TestTxtConvert::convertFile()
{
    QFETCH(QByteArray, source);
    QFETCH(int, codePage);
    QFETCH(QByteArray, expected);

    QVERIFY(WriteFile(Path(QStringLiteral("source.txt")), source));
    QVERIFY(WriteFile(Path(QStringLiteral("target.txt")), OldTarget));
    // The loss that ConvertFile returns is left unchecked here; lostCharacters checks it.
    ConvertFile(Path(QStringLiteral("source.txt")), Path(QStringLiteral("target.txt")), codePage);
    QCOMPARE(ReadFile(Path(QStringLiteral("target.txt"))), expected);
    // Only the target: no temporary file stays behind.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::Files).size(), 2);
}

// Converts one small UTF-8 file, "A" followed by ä, into every offered DOS page.
void TestTxtConvert::everyPageConverts()
{
    // Each page offered converts, and puts its own letter where the page has it.
    QVERIFY(WriteFile(Path(QStringLiteral("s.txt")), QByteArray("A\xC3\xA4")));
    // The same ten pages appear as the dialog's ten radio buttons in executeSelectsCodePage.
    const QList<TCodePageInfo>& pages = DosCodePages();
    QCOMPARE(pages.size(), 10);
    QCOMPARE(pages.first().CodePageName, QStringLiteral("US (437)"));
    for (const TCodePageInfo& page : pages) {
        // Each page gets its own target name, so the second loop can read all the results
        // afterwards.
        const QString target = Path(QStringLiteral("t%1.txt").arg(page.CodePageNr));
        ConvertFile(Path(QStringLiteral("s.txt")), target, page.CodePageNr);
        const QByteArray bytes = ReadFile(target);
        // Four bytes: "A", one byte for ä (its page byte or "?"), then CR LF.
        QVERIFY2(bytes.size() == 4 && bytes.startsWith('A') && bytes.endsWith("\r\n"),
                 qPrintable(page.CodePageName));
        // Only the "A" is compared here, since a page without ä holds "?" in that place.
        QCOMPARE(DecodeCodePage(bytes, page.CodePageNr).left(1), QStringLiteral("A"));
    }
    // ä exists in these pages and comes back from them (Portuguese 860 has none).
    for (const int latin : {437, 1252, 850, 852, 858, 865, 775})
        QCOMPARE(DecodeCodePage(ReadFile(Path(QStringLiteral("t%1.txt").arg(latin))), latin),
                 QStringLiteral("A\u00E4\r\n"));
}

// The sample lists each lost character once, in order of first appearance, up to five kinds. The
// count counts every occurrence.
void TestTxtConvert::lostCharacters_data()
{
    QTest::addColumn<QByteArray>("source"); // UTF-8
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("lost");
    QTest::addColumn<QString>("sample");

    // Euro sign, en dash, omega, arrow; 437 has only the omega.
    const QByteArray four("\xE2\x82\xAC \xE2\x80\x93 \xCE\xA9 \xE2\x86\x92");
    // The omega maps to 0xEA in 437; the euro sign, en dash and arrow become "?".
    QTest::newRow("437 lacks three") << four << 437 << QByteArray("? ? \xEA ?\r\n") << 3
                                     << QStringLiteral("€–→");
    // Code page 1252 has the euro sign and en dash, so only the omega and arrow are lost.
    QTest::newRow("1252 lacks two") << four << 1252 << QByteArray("\x80 \x96 ? ?\r\n") << 2
                                    << QStringLiteral("Ω→");
    // Three arrows and a euro sign give a count of four, yet the arrow is sampled only once.
    QTest::newRow("each kind once in the sample, all counted")
        << QByteArray("\xE2\x86\x92\xE2\x86\x92\xE2\x86\x92 \xE2\x82\xAC") << 437
        << QByteArray("??? ?\r\n") << 4 << QStringLiteral("→€");
    // Six different arrows, none of them in 850, give a count of six and a sample of the first
    // five.
    QTest::newRow("only the first five kinds")
        << QByteArray("\xE2\x86\x90\xE2\x86\x91\xE2\x86\x92\xE2\x86\x93\xE2\x86\x94\xE2\x86\x95")
        << 850 << QByteArray("??????\r\n") << 6 << QStringLiteral("←↑→↓↔");
    // A question mark already in the source is copied and not counted as lost.
    QTest::newRow("a real question mark is no loss") << QByteArray("Why?") << 437
                                                     << QByteArray("Why?\r\n") << 0 << QString();
}

// Checks ConvertFile's bytes and loss, then the report the dialog would show for that loss.
void TestTxtConvert::lostCharacters()
{
    QFETCH(QByteArray, source);
    QFETCH(int, codePage);
    QFETCH(QByteArray, expected);
    QFETCH(int, lost);
    QFETCH(QString, sample);
    QVERIFY(WriteFile(Path(QStringLiteral("source.txt")), source));
    const QString target = Path(QStringLiteral("target.txt"));
    const TEncodeLoss loss = ConvertFile(Path(QStringLiteral("source.txt")), target, codePage);
    QCOMPARE(ReadFile(target), expected);
    QCOMPARE(loss.Count, qsizetype(lost));
    QCOMPARE(loss.Sample, sample);

    // What the dialog says afterwards.
    QString report = QStringLiteral("The converted text was written to \"%1\".").arg(target);
    // The second paragraph is added only when something was lost; with no loss the report is the
    // one sentence.
    if (lost > 0)
        report += QStringLiteral("\n\nCharacters that code page %1 cannot represent became "
                                 "\"?\" (%2 in all): %3")
                      .arg(codePage)
                      .arg(lost)
                      .arg(sample);
    QCOMPARE(ConversionReport(target, codePage, loss), report);
}

// The target column is relative to the temporary folder. The message column is text the thrown
// message must contain.
void TestTxtConvert::failedConversionWritesNothing_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QString>("target"); // below the temporary folder
    QTest::addColumn<QString>("messagePart");

    // The mark claims UTF-8, but 0xC3 followed by "(" is not a valid sequence, so the file is
    // refused rather than read through the ANSI page.
    QTest::newRow("UTF-8 mark, invalid UTF-8")
        << QByteArray("\xEF\xBB\xBFok \xC3\x28 bad") << QStringLiteral("target.txt")
        << QStringLiteral("not valid UTF-8");
    // A multibyte sequence is cut off at the end of the file.
    QTest::newRow("UTF-8 mark, cut sequence")
        << QByteArray("\xEF\xBB\xBFok \xE2\x82") << QStringLiteral("target.txt")
        << QStringLiteral("not valid UTF-8");
    // The target's parent is the source file, so no file can be created there.
    QTest::newRow("target folder is a file")
        << QByteArray("text") << QStringLiteral("source.txt/target.txt")
        << QStringLiteral("Error writing to");
    // The target path names the folder that every row creates.
    QTest::newRow("target is a folder")
        << QByteArray("text") << QStringLiteral("folder") << QStringLiteral("Error writing to");
}

void TestTxtConvert::failedConversionWritesNothing()
{
    QFETCH(QByteArray, source);
    QFETCH(QString, target);
    QFETCH(QString, messagePart);

    QVERIFY(WriteFile(Path(QStringLiteral("source.txt")), source));
    // Created in every row, so the folder is also part of the snapshot taken below.
    QVERIFY(QDir(FDir->path()).mkdir(QStringLiteral("folder")));
    const QString targetPath = Path(target);
    // Only the plain "target.txt" rows have an existing target file whose contents must survive
    // the failure.
    const bool targetIsFile = !target.contains(u'/') && target != QLatin1String("folder");
    if (targetIsFile)
        QVERIFY(WriteFile(targetPath, OldTarget));
    // Snapshot of everything in the folder, so any file left beside the target after the failure
    // shows up.
    const QStringList before =
        QDir(FDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    try {
        // The code page is fixed, since every failure here comes from reading or writing.
        ConvertFile(Path(QStringLiteral("source.txt")), targetPath, 437);
        QFAIL("the conversion did not fail");
    } catch (const EFileError& error) {
        // A failure that is not an EFileError escapes this catch and fails the test.
        QVERIFY2(error.Message().contains(messagePart), qPrintable(error.Message()));
    }
    // The previous target is whole and nothing was added beside it.
    if (targetIsFile)
        QCOMPARE(ReadFile(targetPath), OldTarget);
    // The same entries as before: no temporary or partial file was left.
    QCOMPARE(QDir(FDir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    // With the folder as target, nothing was written inside it either.
    QVERIFY(QDir(Path(QStringLiteral("folder"))).isEmpty());

    // A missing source is an error of its own, naming the file.
    try {
        // The missing source is checked with a fresh target name, so no earlier file hides a
        // write.
        ConvertFile(Path(QStringLiteral("missing.txt")), Path(QStringLiteral("t2.txt")), 437);
        QFAIL("a missing source was converted");
    } catch (const EFileError& error) {
        QVERIFY(error.Message().contains(QStringLiteral("missing.txt")));
    }
    // A read failure creates no target at all.
    QVERIFY(!QFile::exists(Path(QStringLiteral("t2.txt"))));
}

// The code page number goes before the last extension of the file name only; the folders are
// dropped.
void TestTxtConvert::suggestedName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("name");

    QTest::newRow("readme 850") << QStringLiteral("/games/doc/readme.txt") << 850
                                << QStringLiteral("readme-850.txt");
    QTest::newRow("manual 1252") << QStringLiteral("/m/manual.txt") << 1252
                                 << QStringLiteral("manual-1252.txt");
    QTest::newRow("manual 437") << QStringLiteral("manual.txt") << 437
                                << QStringLiteral("manual-437.txt");
    // Without an extension, the number is simply appended.
    QTest::newRow("no extension") << QStringLiteral("/g/README") << 865
                                  << QStringLiteral("README-865");
    // A dot in a folder name does not count as an extension.
    QTest::newRow("dot in a folder only") << QStringLiteral("/g.v1/README") << 866
                                          << QStringLiteral("README-866");
    // Only the last dot starts the extension.
    QTest::newRow("two dots") << QStringLiteral("/g/a.b.doc") << 860
                              << QStringLiteral("a.b-860.doc");
}

void TestTxtConvert::suggestedName()
{
    QFETCH(QString, source);
    QFETCH(int, codePage);
    QFETCH(QString, name);
    QCOMPARE(ConvertedFileName(source, codePage), name);
}

// A code page that is not offered, and 0, both select the first entry, 437.
void TestTxtConvert::executeSelectsCodePage_data()
{
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("selected");
    QTest::newRow("858") << 858 << 858;
    QTest::newRow("last entry") << 775 << 775;
    QTest::newRow("not in the list: US (437)") << 1250 << 437;
    QTest::newRow("0: US (437)") << 0 << 437;
}

void TestTxtConvert::executeSelectsCodePage()
{
    QFETCH(int, codePage);
    QFETCH(int, selected);

    // A QCOMPARE inside the handler returns only from the lambda. "looked" is set last, so it
    // shows whether every check there passed.
    TTxtConvertDialog dialog;
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edFileName"));
    QVERIFY(edit);
    // Text left over from before must be cleared by Execute; the handler checks this.
    edit->setText(QStringLiteral("left over"));
    bool looked = false;
    // Runs when the next modal window opens, which here is the dialog itself during Execute.
    TNextModal answer([&](QWidget* window) {
        QCOMPARE(window, &dialog);
        QVERIFY(edit->text().isEmpty());
        QCOMPARE(dialog.SelectedCodePage(), selected);
        const auto buttons = dialog.findChildren<QRadioButton*>();
        // One radio button per offered page, with exactly one checked.
        QCOMPARE(buttons.size(), 10);
        int checked = 0;
        for (QRadioButton* button : buttons)
            checked += button->isChecked();
        QCOMPARE(checked, 1);
        looked = true;
        SaveShot(window, QStringLiteral("txtconvert-en-%1").arg(codePage));
        // Escape closes the dialog, so Execute returns and the checks below can run.
        TestEnv::PressKey(window, Qt::Key_Escape);
    });
    dialog.Execute(FDir->path(), codePage);
    // handled shows the window was seen; looked shows the handler ran to its end.
    QVERIFY(answer.handled());
    QVERIFY(looked);

    // Three columns in list order, read top to bottom: 437 heads the first, 858 the second,
    // 869 the third.
    auto* first = dialog.findChild<QRadioButton*>(QStringLiteral("rbCodePage437"));
    // With ten entries in three columns, entries one, five and nine head the columns, so they
    // share a row.
    auto* fifth = dialog.findChild<QRadioButton*>(QStringLiteral("rbCodePage858"));
    auto* ninth = dialog.findChild<QRadioButton*>(QStringLiteral("rbCodePage869"));
    // 1252 is the second entry, so it sits below 437 in the first column.
    auto* second = dialog.findChild<QRadioButton*>(QStringLiteral("rbCodePage1252"));
    QVERIFY(first && fifth && ninth && second);
    QCOMPARE(fifth->text(), QStringLiteral("Latin-1 + Euro (858)"));
    QCOMPARE(fifth->y(), first->y());
    QCOMPARE(ninth->y(), first->y());
    QVERIFY(first->x() < fifth->x() && fifth->x() < ninth->x());
    QCOMPARE(second->x(), first->x());
    QVERIFY(second->y() > first->y());
}

// The handlers are set up in the order the windows open: the dialog, a save dialog, a report, a
// second save dialog, the question before replacing a file, and a second report.
void TestTxtConvert::convertThroughDialogs()
{
    const QString source = Path(QStringLiteral("readme.txt"));
    // ü and ß in UTF-8 with an LF ending, expected back as 850 bytes ending in CR LF.
    QVERIFY(WriteFile(source, QByteArray("Gr\xC3\xBC\xC3\x9F" "e\n")));
    // Code page 858 has the euro sign (0xD5) but not the arrow, so the second conversion loses one
    // character.
    QVERIFY(WriteFile(Path(QStringLiteral("other.txt")), QByteArray("\xE2\x82\xAC \xE2\x86\x92")));
    TTxtConvertDialog dialog;
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edFileName"));
    auto* convert = dialog.findChild<QPushButton*>(QStringLiteral("btConvert"));
    QVERIFY(edit && convert);

    // Each click runs its save dialog and report modally, so by the time click returns the file
    // has been written and the report closed.
    TNextModal converter([&](QWidget*) {
        edit->setText(source);
        convert->click(); // the save dialog below takes the offered name
        QCOMPARE(ReadFile(Path(QStringLiteral("readme-850.txt"))),
                 QByteArray("Gr\x81\xE1" "e\r\n"));
        // The last file is recorded after a conversion that succeeded.
        QCOMPARE(dialog.GetLastFile(), source);

        // Another file, another page, onto an existing name: asked, then replaced.
        edit->setText(Path(QStringLiteral("other.txt")));
        // Switching to 858 changes the offered name to other-858.txt, which saveOver then
        // overrides.
        dialog.findChild<QRadioButton*>(QStringLiteral("rbCodePage858"))->setChecked(true);
        convert->click();
        // readme-850.txt now holds only the other file's bytes, as one whole replacement.
        QCOMPARE(ReadFile(Path(QStringLiteral("readme-850.txt"))), QByteArray("\xD5 ?\r\n"));
        // The dialog stays open for the next file.
        QVERIFY(dialog.isVisible());
        dialog.findChild<QPushButton*>(QStringLiteral("btClose"))->click();
    });
    TNextModal saveOffered([&](QWidget* window) {
        auto* save = qobject_cast<QFileDialog*>(window);
        QVERIFY(save);
        QCOMPARE(save->windowTitle(), QStringLiteral("Save converted text as"));
        QCOMPARE(save->acceptMode(), QFileDialog::AcceptSave);
        // The save dialog opens in the source's folder, with the name ConvertedFileName gives for
        // 850.
        QCOMPARE(QDir(save->directory()).canonicalPath(), QDir(FDir->path()).canonicalPath());
        QCOMPARE(save->selectedFiles().value(0),
                 QDir(save->directory()).filePath(QStringLiteral("readme-850.txt")));
        QCOMPARE(save->defaultSuffix(), QStringLiteral("txt"));
        Accept(save);
    });
    // Each conversion ends with a word on where the file went and what it lost.
    QStringList reports;
    const auto readReport = [&](QWidget* window) {
        reports.append(MessageText(window));
        SaveShot(window, QStringLiteral("txtconvert-report-en"));
        TestEnv::ClickButton(window, QMessageBox::Ok);
    };
    TNextModal written(readReport);
    TNextModal saveOver([&](QWidget* window) {
        auto* save = qobject_cast<QFileDialog*>(window);
        QVERIFY(save);
        QCOMPARE(save->selectedFiles().value(0),
                 QDir(save->directory()).filePath(QStringLiteral("other-858.txt")));
        // Picking an existing file makes QFileDialog ask before replacing it; the next handler
        // answers that question.
        QVERIFY(ChooseFile(save, Path(QStringLiteral("readme-850.txt")))); // asks first
    });
    // Answers the question about replacing the file with Yes.
    TNextModal replace(QMessageBox::Yes);
    TNextModal writtenWithLoss(readReport);
    // Starts with 850 selected, which names and encodes the first conversion.
    dialog.Execute(FDir->path(), 850);
    QVERIFY(converter.handled() && saveOffered.handled() && written.handled()
            && saveOver.handled() && replace.handled() && writtenWithLoss.handled());
    const QString target = Path(QStringLiteral("readme-850.txt"));
    QCOMPARE(reports,
             (QStringList{QStringLiteral("The converted text was written to \"%1\".").arg(target),
                          QStringLiteral("The converted text was written to \"%1\".\n\n"
                                         "Characters that code page 858 cannot represent became "
                                         "\"?\" (1 in all): →")
                              .arg(target)}));
    // Nothing is written under the name that was offered and then changed.
    QVERIFY(!QFile::exists(Path(QStringLiteral("other-858.txt"))));
}

// Checks where the source picker opens: in the folder given to Execute at first, then in the
// folder of the last file used.
void TestTxtConvert::sourcePickerStartsAtRootThenLastFile()
{
    QVERIFY(QDir(FDir->path()).mkpath(QStringLiteral("root")));
    QVERIFY(QDir(FDir->path()).mkpath(QStringLiteral("docs")));
    const QString picked = Path(QStringLiteral("docs/README"));
    // A file with no extension, which the "All (*)" filter still lets the user pick.
    QVERIFY(WriteFile(picked, QByteArray("x")));
    TTxtConvertDialog dialog;
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edFileName"));
    auto* select = dialog.findChild<QToolButton*>(QStringLiteral("btSelect"));
    QVERIFY(edit && select);

    // First showing: the picker opens in the root folder; a file without extension is taken.
    TNextModal first([&](QWidget*) {
        // The picker runs modally, so the edit already holds the picked path when click returns.
        select->click();
        QCOMPARE(edit->text(), picked);
        // Closes the dialog so that Execute returns.
        dialog.reject();
    });
    TNextModal picker([&](QWidget* window) {
        auto* open = qobject_cast<QFileDialog*>(window);
        QVERIFY(open);
        QCOMPARE(open->windowTitle(), QStringLiteral("Select text file to be converted"));
        QCOMPARE(open->fileMode(), QFileDialog::ExistingFile);
        QCOMPARE(QDir(open->directory()).canonicalPath(),
                 QDir(Path(QStringLiteral("root"))).canonicalPath());
        QCOMPARE(open->nameFilters(), QStringList{QStringLiteral("All (*)")});
        QVERIFY(ChooseFile(open, picked));
    });
    // The root folder is where the picker must open the first time.
    dialog.Execute(Path(QStringLiteral("root")), 437);
    // The same dialog shows again below: the helpers must have seen it close.
    QVERIFY(first.wait() && picker.wait());

    // After a conversion was started from docs/, the picker opens there.
    TNextModal second([&](QWidget*) {
        edit->setText(picked);
        // Starts a conversion from docs/; its save dialog is cancelled by Escape, so nothing is
        // written.
        dialog.findChild<QPushButton*>(QStringLiteral("btConvert"))->click();
        // The picker now opens in docs/, although the conversion was cancelled at the save dialog.
        select->click();
        dialog.reject();
    });
    TNextModal cancelSave(Qt::Key_Escape);
    TNextModal pickerAgain([&](QWidget* window) {
        auto* open = qobject_cast<QFileDialog*>(window);
        QVERIFY(open);
        QCOMPARE(QDir(open->directory()).canonicalPath(),
                 QDir(Path(QStringLiteral("docs"))).canonicalPath());
        open->reject();
    });
    dialog.Execute(Path(QStringLiteral("root")), 437);
    QVERIFY(second.handled() && cancelSave.handled() && pickerAgain.handled());
    // Any file named the way ConvertedFileName names README for 437 would show that the cancelled
    // save wrote something.
    QVERIFY(!QFile::exists(Path(QStringLiteral("docs/README-437"))));
}

// Errors show as message boxes, and the dialog stays open for another try.
void TestTxtConvert::dialogReportsErrorsAndStaysOpen()
{
    const QString bad = Path(QStringLiteral("bad.txt"));
    // The UTF-8 mark followed by bytes that are not valid UTF-8.
    QVERIFY(WriteFile(bad, QByteArray("\xEF\xBB\xBF\xFF\xFE")));
    TTxtConvertDialog dialog;
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edFileName"));
    auto* convert = dialog.findChild<QPushButton*>(QStringLiteral("btConvert"));
    QVERIFY(edit && convert);

    TNextModal run([&](QWidget*) {
        // A missing source is reported before any save dialog opens, and it is not recorded as the
        // last file.
        edit->setText(Path(QStringLiteral("nope.txt")));
        convert->click();
        QVERIFY(dialog.GetLastFile().isEmpty());
        edit->setText(bad);
        // The save dialog is accepted, then the read fails and its message is shown.
        convert->click();
        // After the error the dialog is still open, waiting for another file.
        QVERIFY(dialog.isVisible());
        dialog.reject();
    });
    TNextModal notFound([&](QWidget* window) {
        QCOMPARE(MessageText(window),
                 QStringLiteral("File not found: %1").arg(Path(QStringLiteral("nope.txt"))));
        TestEnv::ClickButton(window, QMessageBox::Ok);
    });
    TNextModal save([&](QWidget* window) {
        auto* fileDialog = qobject_cast<QFileDialog*>(window);
        QVERIFY(fileDialog);
        Accept(fileDialog);
    });
    TNextModal undecodable([&](QWidget* window) {
        QVERIFY2(MessageText(window).contains(QStringLiteral("not valid UTF-8")),
                 qPrintable(MessageText(window)));
        QVERIFY(MessageText(window).contains(bad));
        TestEnv::ClickButton(window, QMessageBox::Ok);
    });
    dialog.Execute(FDir->path(), 437);
    QVERIFY(run.handled() && notFound.handled() && save.handled() && undecodable.handled());
    // The failed conversion left no target under the offered name.
    QVERIFY(!QFile::exists(Path(QStringLiteral("bad-437.txt"))));
}

// Switches to German on a dialog that already exists, reads its fixed and run-time texts, then
// switches back.
void TestTxtConvert::germanTexts()
{
    TTxtConvertDialog dialog;
    // Changed after the dialog was built, so the texts below must follow the language change on
    // the live dialog.
    ChangeLanguage(QStringLiteral("de"));
    // Reads the texts anew at each call, so it reflects the language in force at that moment.
    const auto texts = [&] {
        return QStringList{dialog.windowTitle(),
                           dialog.findChild<QLabel*>(QStringLiteral("lbFileName"))->text(),
                           dialog.findChild<QToolButton*>(QStringLiteral("btSelect"))->toolTip(),
                           dialog.findChild<QGroupBox*>(QStringLiteral("gbCodePage"))->title(),
                           dialog.findChild<QPushButton*>(QStringLiteral("btConvert"))->text(),
                           dialog.findChild<QPushButton*>(QStringLiteral("btClose"))->text()};
    };
    QCOMPARE(texts(), (QStringList{QStringLiteral("Unicode-Text umwandeln"),
                                   QStringLiteral("Dateiname:"),
                                   QStringLiteral("Umzuwandelnde Textdatei auswählen"),
                                   QStringLiteral("In Codepage umwandeln"),
                                   QStringLiteral("Umwandeln"), QStringLiteral("Schließen")}));
    // The code page names are the same in every language.
    QCOMPARE(dialog.findChild<QRadioButton*>(QStringLiteral("rbCodePage865"))->text(),
             QStringLiteral("Nordic (865)"));

    // The texts the dialog shows at run time.
    QVERIFY(WriteFile(Path(QStringLiteral("a.txt")), QByteArray("a")));
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("edFileName"));
    TNextModal run([&](QWidget* window) {
        // In order: a missing file gives the not-found box, a real file opens the save dialog, and
        // the select button opens the picker. Each window is closed by its handler below.
        edit->setText(Path(QStringLiteral("nope.txt")));
        SaveShot(window, QStringLiteral("txtconvert-de"));
        dialog.findChild<QPushButton*>(QStringLiteral("btConvert"))->click();
        edit->setText(Path(QStringLiteral("a.txt")));
        dialog.findChild<QPushButton*>(QStringLiteral("btConvert"))->click();
        dialog.findChild<QToolButton*>(QStringLiteral("btSelect"))->click();
        dialog.reject();
    });
    TNextModal notFound([&](QWidget* window) {
        QVERIFY(MessageText(window).startsWith(QStringLiteral("Datei nicht gefunden: ")));
        TestEnv::ClickButton(window, QMessageBox::Ok);
    });
    TNextModal save([&](QWidget* window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Umgewandelten Text speichern unter"));
        QCOMPARE(qobject_cast<QFileDialog*>(window)->nameFilters(),
                 QStringList{QStringLiteral("Alle (*)")});
        qobject_cast<QFileDialog*>(window)->reject();
    });
    TNextModal open([&](QWidget* window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Umzuwandelnde Textdatei auswählen"));
        qobject_cast<QFileDialog*>(window)->reject();
    });
    dialog.Execute(FDir->path(), 437);
    QVERIFY(run.handled() && notFound.handled() && save.handled() && open.handled());

    // Conversion errors, in the words of the language.
    QVERIFY(WriteFile(Path(QStringLiteral("bad.txt")), QByteArray("\xEF\xBB\xBF\xFF")));
    // Gives the thrown message, or an empty string when ConvertFile did not fail, so a test for
    // the text then fails.
    const auto message = [&](const QString& source, const QString& target, int codePage) {
        try {
            ConvertFile(source, target, codePage);
        } catch (const EFileError& error) {
            return error.Message();
        }
        return QString();
    };
    QVERIFY(message(Path(QStringLiteral("bad.txt")), Path(QStringLiteral("t.txt")), 437)
                .contains(QStringLiteral("kein gültiger UTF-8-Text")));
    QVERIFY(message(Path(QStringLiteral("nope.txt")), Path(QStringLiteral("t.txt")), 437)
                .startsWith(QStringLiteral("Fehler beim Lesen von")));
    // The target is the temporary folder itself, so writing fails.
    QVERIFY(message(Path(QStringLiteral("a.txt")), FDir->path(), 437)
                .startsWith(QStringLiteral("Fehler beim Schreiben von")));
    // A code page that is not in the offered list is refused with its own message.
    QVERIFY(message(Path(QStringLiteral("a.txt")), Path(QStringLiteral("t.txt")), 4711)
                .startsWith(QStringLiteral("Die Codepage 4711")));

    // The report after a conversion.
    TEncodeLoss loss;
    // The loss is filled in by hand, so the report's wording is checked without a conversion.
    loss.Count = 3;
    loss.Sample = QStringLiteral("€–→");
    QCOMPARE(ConversionReport(QStringLiteral("/t/x.txt"), 437, loss),
             QStringLiteral("Der umgewandelte Text wurde nach \"/t/x.txt\" geschrieben.\n\n"
                            "Zeichen, die die Codepage 437 nicht darstellen kann, wurden zu "
                            "\"?\" (insgesamt 3): €–→"));
    // A euro sign, which 437 cannot represent, so the German report includes the loss paragraph.
    QVERIFY(WriteFile(Path(QStringLiteral("euro.txt")), QByteArray("\xE2\x82\xAC")));
    // The same dialog shows again below: the first helper must have seen it close.
    QVERIFY(run.wait());
    TNextModal runAgain([&](QWidget*) {
        edit->setText(Path(QStringLiteral("euro.txt")));
        dialog.findChild<QPushButton*>(QStringLiteral("btConvert"))->click();
        dialog.reject();
    });
    TNextModal saveEuro([&](QWidget* window) {
        auto* save = qobject_cast<QFileDialog*>(window);
        QVERIFY(save);
        Accept(save);
    });
    TNextModal report([&](QWidget* window) {
        QVERIFY(MessageText(window).startsWith(QStringLiteral("Der umgewandelte Text")));
        SaveShot(window, QStringLiteral("txtconvert-report-de"));
        TestEnv::ClickButton(window, QMessageBox::Ok);
    });
    dialog.Execute(FDir->path(), 437);
    QVERIFY(runAgain.handled() && saveEuro.handled() && report.handled());

    // Switching back to English reaches the same dialog, and the following tests do not run in
    // German.
    ChangeLanguage(QStringLiteral("en"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Convert Unicode text"));
}

// Written by hand in place of QTEST_MAIN, so the environment is set before QApplication is created
// and reads it.
int main(int argc, char** argv)
{
    // The ANSI code page follows the user's language: the tests fix it to an English desktop's.
    qputenv("LC_ALL", "en_US.UTF-8");
    // Pins the interface language too, so the English texts compared in the tests are the ones
    // shown.
    qputenv("LANGUAGE", "en");
    // Created after the environment is set; the dialogs need a QApplication.
    QApplication app(argc, argv);
    TestTxtConvert test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_txtconvert.moc"
