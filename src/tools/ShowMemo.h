#pragma once
// The text viewer: shows one text file read-only, decoded by a DOS or Windows code page or by
// its byte-order mark, with searching, section and error navigation, deleting, a font choice
// and printing.
//
// Lines are counted as the text area shows them, after wrapping. Laying out a huge text takes
// seconds, so a text beyond a few hundred kilobytes is laid out in the background in short
// slices; until that is done the line numbers count each line not yet laid out as one.
#include "support/CodePages.h"
#include "support/Retranslate.h"
#include "tools/FindDlg.h"

#include <QDialog>
#include <QFlags>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <stdexcept>

class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QTextBlock;
class QTimer;
class QWidget;
class TListSelectDialog;

// The optional buttons of the viewer; a set of them is one byte, member n being bit n.
enum TShowDlgBtn : quint8 {
    sbOpen = 0x01,     // Open and Update
    sbErase = 0x02,    // Delete
    sbPrint = 0x04,    // Print
    sbSearch = 0x08,   // Search
    sbSection = 0x10,  // previous and next section
    sbError = 0x20,    // previous and next error
    sbFont = 0x40,     // font
    sbCodepage = 0x80, // code page
};
Q_DECLARE_FLAGS(TShowDlgButtons, TShowDlgBtn)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShowDlgButtons)

enum class TShowDlgType {
    stShow = 0,  // shown, the caller continues
    stModal = 1, // the call returns when the window closes
};

enum TFontStyle {
    fsBold = 0x01,
    fsItalic = 0x02,
    fsUnderline = 0x04,
    fsStrikeOut = 0x08,
};
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_DECLARE_OPERATORS_FOR_FLAGS(TFontStyles)

enum class TPrintOrientation { poPortrait, poLandscape };

// Page margins in tenths of a millimetre.
struct TPrintMargins {
    int Left = 200;
    int Top = 150;
    int Right = 100;
    int Bottom = 150;
};

// How the viewer prints; lengths in tenths of a millimetre.
struct TPrinterSettings {
    QString PrtName;
    TPrintMargins Margins;
    int Feed = 0; // carried along; printing does not read it
    QString FontName = QStringLiteral("Courier New");
    int FontSize = 10; // points
    TFontStyles FontStyle;
    TPrintOrientation Orientation = TPrintOrientation::poPortrait;
};

// A file the viewer could not read or write; the message names the file and the system's
// reason.
class ETextFileError : public std::runtime_error {
public:
    explicit ETextFileError(const QString& message);
};

// --- Reading ---

// Decodes a viewer file's bytes. Zero bytes are dropped (for UTF-16 the zero characters, so
// that the other characters survive). codePage <= 0 ("Automatic"): a byte-order mark decides
// (EF BB BF UTF-8, FF FE UTF-16LE, FE FF UTF-16BE); without one UTF-8 when the bytes are valid
// UTF-8, else the ANSI code page. Otherwise the code page decodes (1200/1201 UTF-16 LE/BE,
// 65001 strict UTF-8), after that encoding's own mark when the data begin with it.
// False when the decoder refuses the bytes (page not available, invalid UTF-8); data then
// holds the bytes without zeros, and markSize the number of mark bytes at their start.
bool DecodeViewerText(QByteArray& data, int codePage, QString& text, int& markSize);

// --- Printing ---

// The height of the printing font in tenths of a millimetre (10 points give 35).
int PrintFontHeight(int pointSize);
// The printing font, height in the canvas' units (tenths of a millimetre).
QFont MakePrintFont(const QString& name, int height, TFontStyles style);

// Splits a line into printed rows. A row breaks after the last blank, backslash or "}" that
// still fits, and inside a word only when the row would otherwise stay empty; each row after
// the first starts with "* ". fits tells whether a text is narrower than the usable width.
QStringList BreakPrintLine(const QString& line, const std::function<bool(const QString&)>& fits);

// What printing draws on; coordinates in tenths of a millimetre from the printable area's
// top-left corner, y downwards, text placed by its top-left corner.
class TPrintCanvas {
public:
    virtual ~TPrintCanvas() = default;
    virtual void SetFont(const QFont& font) = 0;
    virtual qreal TextWidth(const QString& text) = 0;
    virtual void TextOut(int x, int y, const QString& text) = 0;
    virtual void HorizontalLine(int x1, int x2, int y) = 0;
    virtual void NewPage() = 0;
};

// Prints the lines onto pages of pageWidth × pageHeight (the printable area), each page
// beginning with the title, the page number, the file name and a rule.
void PrintTextRows(TPrintCanvas& canvas, const QStringList& lines,
                   const TPrinterSettings& settings, int pageWidth, int pageHeight,
                   const QString& title, const QString& fileName);

// --- The window ---

class TShowTextDialog : public TTranslatedWindow<QDialog> {
    Q_OBJECT
public:
    explicit TShowTextDialog(QWidget* parent = nullptr);
    ~TShowTextDialog() override;

    // Shows the file TextDatei (see the field comments below for the arguments' roles).
    // Title is the window title, PrevCap/NextCap the hints of the section (1) and error (2)
    // buttons, SrchText the section and error markers, Filter the open dialog's filter
    // ("description|pattern|…"), APos the top-left corner (negative: centred over the main
    // window), Line the line to show, Buttons the optional buttons, CodePage the code page
    // when none is chosen yet (0 "Automatic"). While the window is open, only the file is
    // shown anew and the window comes to the front.
    void Execute(const QString& Title, const QString& TextDatei, const QString& PrevCap1,
                 const QString& NextCap1, const QString& SrchText1, const QString& PrevCap2,
                 const QString& NextCap2, const QString& SrchText2, const QString& Filter,
                 const QPoint& APos, int Line, TShowDlgType DlgType, TShowDlgButtons Buttons,
                 int CodePage);

    // Reads the file and puts the caret on line LPos (the end when there is no such line).
    void ShowFile(const QString& name);
    // Reads and decodes the file into the text area; false when it is too large. A file that
    // cannot be read raises ETextFileError.
    bool ReadTextFile(const QString& name);

    // Searches for Text from the selection onwards (Options' direction, inverted by Reverse);
    // a match becomes the selection. ScrollMore scrolls two more lines after a match.
    bool SearchText(bool ScrollMore, const QString& Text, bool Reverse, TFindOptions Options);
    // Prints all lines or the selected ones, after asking for the printer when AskPrinter.
    void PrintLines(bool AskPrinter, bool SelectedOnly);
    // The printing itself, onto any canvas whose printable area is pageWidth × pageHeight.
    void PrintLinesTo(TPrintCanvas& canvas, int pageWidth, int pageHeight, bool SelectedOnly);

    // Displayed lines: the count (an empty last line after a final line break included), the
    // line holding a text position, and the text of a line (all counted from 0).
    int DisplayLineCount();
    int LineOfPosition(int position);
    QStringList DisplayLines(int first, int last);
    // Lays out whatever the background has not laid out yet.
    void FinishLayout();
    bool LayoutPending() const;

    // Fields.
    QString TextName;
    TPrinterSettings PrinterSettings;
    int CodePage() const { return FCodePage; }
    const TCodePageList& CodePageList() const { return FCodePageList; }
    QString Title() const { return FTitle; }
    QString SectText() const { return FSectText; }
    QString ErrText() const { return FErrText; }
    TShowDlgType DlgType() const { return FDlgType; }
    int LPos() const { return FLPos; }

    // Parts the tests and the owner look at.
    QPlainTextEdit* TextArea() const { return memText; }
    TFindDialog* FindDialog() const { return FFindDialog; }
    TListSelectDialog* ListSelectDialog() const { return FListSelectDialog; }
    // The printer in use; made on the first showing.
    QPrinter* Printer() const { return FPrinter.get(); }
    QString LineIndicator() const;
    QString MessageText() const;

    // Commands.
    void btOpenClick();
    void btUpdateClick();
    void btFontClick();
    void btCodePageClick();
    void btPrintClick();
    void btDeleteClick();
    void btSearchClick();
    void btPrevSectionClick();
    void btNextSectionClick();
    void btPrevErrorClick();
    void btNextErrorClick();
    // Searches again with the find dialog's text and options; Reverse turns the direction.
    void FindAgain(bool Reverse);

    // The name PrtName holds when the system has no printer and printing writes a PDF file.
    static QString PdfPrinterName();

    // Texts of at least this many characters are put into their document on a worker thread,
    // while the window keeps painting. Tests lower it to take that path with small files.
    static qsizetype ThreadedFillChars;

protected:
    void retranslateUi() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class TNavMessage { nmNone, nmNoSections, nmNoErrors };

    void BuildToolBar(TShowDlgButtons buttons);
    void FormShow();
    void ChoosePrinter();
    void CodePageSelected(int codePage);
    void Navigate(const QString& marker, bool next, bool section);
    void DeleteSelectedText(bool withMark);
    void EraseFile();
    void WriteTextArea(bool withMark);
    void UpdateLineIndicator();
    void ShowMessage(TNavMessage message);
    void SetCaret(int position, bool scroll);
    QPoint DeleteQuestionPos() const;
    // Handles the window's keys; true when the key was one of them.
    bool HandleKey(QKeyEvent* event);

    // Shows the text; large texts are prepared on a worker thread.
    void SetViewerText(const QString& text);

    // Line layout.
    void EnsureLaidOut(const QTextBlock& block);
    bool LocateLine(int line, QTextBlock& block, int& lineInBlock);
    void StartLayout();
    void LayoutStep();

    QString FTitle;
    QString FFilter;
    int FLPos = 1;
    int FCodePage = 0;
    TCodePageList FCodePageList;
    QString FSectText;
    QString FErrText;
    QString FPrevCap1, FNextCap1, FPrevCap2, FNextCap2;
    TShowDlgType FDlgType = TShowDlgType::stShow;
    int LWidth = 845;
    TNavMessage FMessage = TNavMessage::nmNone;
    bool FPrinting = false;
    int FLayoutBlock = 0;
    // The key press last handled by a control, so that the window does not handle it again.
    const QEvent* FHandledKey = nullptr;

    QWidget* pnToolBar;
    QPushButton* btOpen;
    QPushButton* btUpdate;
    QPushButton* btFont;
    QPushButton* btCodePage;
    QPushButton* btPrint;
    QPushButton* btDelete;
    QPushButton* btSearch;
    QPushButton* btPrevSection;
    QPushButton* btNextSection;
    QPushButton* btPrevError;
    QPushButton* btNextError;
    QPushButton* btClose;
    QPlainTextEdit* memText;
    QLabel* lbLine;
    QLabel* lbMessage;
    TFindDialog* FFindDialog;
    TListSelectDialog* FListSelectDialog;
    QTimer* FLayoutTimer;
    std::unique_ptr<QPrinter> FPrinter;
};
