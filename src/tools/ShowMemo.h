#pragma once
// The text viewer: shows one text file read-only, decoded by a DOS or Windows code page or by
// its byte-order mark, with searching, section and error navigation, deleting, a font choice
// and printing. Reading and laying out the text is TextLoader's part, the page layout
// TextPrinter's; the window wires them to its controls.
#include "support/CodePages.h"
#include "tools/FindDlg.h"
#include "tools/TextLoader.h"
#include "tools/TextPrinter.h"
#include "ui/Retranslate.h"

#include <QDialog>
#include <QFlags>
#include <QFont>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

class QLabel;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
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
    // when none is chosen yet (0 "Automatic"). While the window is open, only the title and
    // the file are taken, and the window comes to the front.
    void Execute(const QString& Title, const QString& TextDatei, const QString& PrevCap1,
                 const QString& NextCap1, const QString& SrchText1, const QString& PrevCap2,
                 const QString& NextCap2, const QString& SrchText2, const QString& Filter,
                 const QPoint& APos, int Line, TShowDlgType DlgType, TShowDlgButtons Buttons,
                 int CodePage);

    // Loads the file into the text area and puts the caret on line LPos (the end when there
    // is no such line). A large file loads in the background while the window stays usable;
    // the caption names the file at once. A file that cannot be loaded leaves an error line
    // in the text area, and nothing to delete or write.
    void ShowFile(const QString& name);
    // A load is running.
    bool Loading() const;
    // The file whose text the text area shows; empty while loading and after a failed load.
    const QString& ShownFile() const { return FShownFile; }
    // How that file is stored; deleting text writes it back so.
    const TTextFormat& ShownFormat() const { return FFormat; }

    // Searches for Text from the selection onwards (Options' direction, inverted by Reverse);
    // a match becomes the selection. ScrollMore scrolls two more lines after a match.
    bool SearchText(bool ScrollMore, const QString& Text, bool Reverse, TFindOptions Options);
    // Prints all lines or the selected ones, after asking for the printer when AskPrinter.
    void PrintLines(bool AskPrinter, bool SelectedOnly);
    // The printing itself, onto any canvas whose printable area is pageWidth × pageHeight.
    void PrintLinesTo(TPrintCanvas& canvas, int pageWidth, int pageHeight, bool SelectedOnly);

    // Displayed lines, as TTextLoader counts them: the count (an empty last line after a final
    // line break included), the line holding a text position, and the text of a line (all
    // counted from 0).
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
    // The PDF file printing proposes for the shown file: its name with ".pdf", in the
    // documents folder, or in the home folder when there is none.
    QString ProposedPdfName() const;

protected:
    void retranslateUi() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class TNavMessage { nmNone, nmNoSections, nmNoErrors, nmLoading };

    void BuildToolBar(TShowDlgButtons buttons);
    void FormShow();
    void ChoosePrinter();
    void CodePageSelected(int codePage);
    // Shows another file: the first search goes down from the caret.
    void OpenFile(const QString& name);
    void FileLoaded(const TLoadOutcome& outcome);
    void UpdateCaption();
    // Deleting needs a file whose text is shown.
    void UpdateCommands();
    void Navigate(const QString& marker, bool next, bool section);
    void DeleteSelectedText();
    void EraseFile();
    void UpdateLineIndicator();
    void ShowMessage(TNavMessage message);
    void SetCaret(int position, bool scroll);
    QPoint DeleteQuestionPos() const;
    // Handles the window's keys; true when the key was one of them.
    bool HandleKey(QKeyEvent* event);
    // The displayed lines that printing takes: all of the text's, or those of the selection.
    QStringList PrintedLines(bool SelectedOnly);

    QString FTitle;
    QString FFilter;
    QString FShownFile;
    TTextFormat FFormat;
    // The file the printer's PDF name was proposed for.
    QString FPdfProposedFor;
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
    TTextLoader* FLoader;
    std::unique_ptr<QPrinter> FPrinter;
};
