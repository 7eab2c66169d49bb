#pragma once
// Converting a text file written on Windows or Linux (UTF-8, UTF-16 or the ANSI code page) into
// one of the DOS code pages, so that a DOS program in DOSBox can read it.
#include "support/FileIO.h"
#include "support/TextEncoding.h"
#include "ui/Retranslate.h"

#include <QDialog>
#include <QList>
#include <QString>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;

// Reads Source (a byte-order mark decides the encoding; without one UTF-8 when the bytes are
// valid UTF-8, else the ANSI code page) and writes its lines to Target in CodePage, every line
// followed by CR LF, without a mark, "?" for characters the page lacks. An existing target is
// replaced. Returns the characters that became "?". Raises EFileError and leaves the target
// untouched when anything fails: the source cannot be read or decoded, the code page is not
// available or the target cannot be written; the message names the file and the cause.
TEncodeLoss ConvertFile(const QString& Source, const QString& Target, int CodePage);

// What the converter says after writing Target: where the file went, and how many characters
// the code page could not represent, with the first few of them.
QString ConversionReport(const QString& Target, int CodePage, const TEncodeLoss& loss);

// The text with every line ending in CR LF; lines end at CR LF, a lone LF or a lone CR. An
// empty text stays empty; a last line without a line break gets one.
QString WithDosLineEnds(const QString& text);

// The name the converted file is offered under: the source's name without folder, with "-"
// and the code page number (at least three digits) before the extension.
QString ConvertedFileName(const QString& source, int codePage);

class TTxtConvertDialog : public TTranslatedWindow<QDialog> {
    Q_OBJECT
public:
    explicit TTxtConvertDialog(QWidget* parent = nullptr);

    // Shows the dialog modally with an empty file name and the code page ACodePage selected
    // ("US (437)" when it is not one of the list); ARootPath is where the first source is
    // looked for.
    void Execute(const QString& ARootPath, int ACodePage);

    // The code page number of the selected radio button.
    int SelectedCodePage() const;
    const QString& GetLastFile() const { return LastFile; }

protected:
    void retranslateUi() override;

private slots:
    void btSelectClick();
    void btConvertClick();

private:
    void SelectCodePage(int codePage);
    void Convert();
    QString AllFilesFilter() const;

    QLabel* lbFileName;
    QLineEdit* edFileName;
    QToolButton* btSelect;
    QGroupBox* gbCodePage;
    QButtonGroup* rgCodePage;
    QList<QRadioButton*> rbCodePages;
    QPushButton* btConvert;
    QPushButton* btClose;

    QString FRootPath;
    QString LastFile;
};
