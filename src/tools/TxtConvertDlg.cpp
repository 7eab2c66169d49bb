/*
 * Converts a text file into a DOS code page, offered through a small modal dialog. The free
 * functions do the work without any window. ConvertFile reads and decodes the source, evens out
 * line ends with WithDosLineEnds, encodes into the chosen page and writes the target, and
 * ConversionReport words the result. The dialog holds a file name box and one radio button per
 * entry of DosCodePages, and each button's id is the entry's index. Execute presets and shows the
 * dialog, and Convert asks for a target name, calls ConvertFile and reports; LastFile makes the
 * next selection start in the previous source's folder.
 */
#include "tools/TxtConvertDlg.h"

#include "support/CodePages.h"
#include "support/FileFilter.h"
#include "support/PathUtils.h"
#include "support/StringUtils.h"
#include "support/TextEncoding.h"
#include "ui/MsgDialogs.h"
#include "ui/Placement.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Designed sizes at 96 dots per inch.
constexpr int DesignWidth = 387;
constexpr int DesignHeight = 201;
constexpr int Margin = 8;
constexpr int SelectButtonSize = 26;
constexpr int ConvertWidth = 112;
constexpr int CloseWidth = 101;
constexpr int ButtonHeight = 31;
constexpr int CodePageColumns = 3;

} // namespace

QString WithDosLineEnds(const QString& text)
{
    // One pass copies the text between line breaks in runs from start and turns each break, of
    // whatever kind, into CR LF. For example, "a\rb\r\nc\nd" becomes "a\r\nb\r\nc\r\nd\r\n".
    const QChar* const chars = text.constData();
    const qsizetype size = text.size();
    QString result;
    // Room for a CR in front of every LF of a typical text without reallocating.
    result.reserve(size + size / 32 + 2);
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar ch = chars[i];
        if (ch != u'\r' && ch != u'\n')
            continue;
        result.append(QStringView(chars + start, i - start));
        result.append(u"\r\n");
        // A CR directly followed by LF is one break, so the LF is skipped rather than making an
        // empty line.
        if (ch == u'\r' && i + 1 < size && chars[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Only a last line without a break is left over here; a text that ends in a break has start
    // equal to size and gets nothing more.
    if (start < size) {
        result.append(QStringView(chars + start, size - start));
        result.append(u"\r\n");
    }
    return result;
}

// With code page 850, a source "C:\texts\readme.txt" is offered as "readme-850.txt".
QString ConvertedFileName(const QString& source, int codePage)
{
    return InsertNameSuffix(ExtractFileName(source),
                            QLatin1Char('-') + ZeroPaddedInt(codePage, 3));
}

TEncodeLoss ConvertFile(const QString& Source, const QString& Target, int CodePage)
{
    // Both kinds of read failure build the same message and carry the reason the file system
    // gives.
    const auto readError = [&Source](const QString& reason) {
        return EFileError(TTxtConvertDialog::tr("Error reading \"%1\": %2").arg(Source, reason),
                          Source, reason);
    };
    QFile input(Source);
    if (!input.open(QIODevice::ReadOnly))
        throw readError(input.errorString());
    // readAll does not throw, so a read failure shows only through error() afterwards.
    const QByteArray data = input.readAll();
    if (input.error() != QFileDevice::NoError)
        throw readError(input.errorString());
    input.close();

    TTextMark mark = TTextMark::tmNone;
    // mark reports which byte-order mark, if any, chose the encoding; for tmUtf8, the check below
    // skips the mark's three bytes with sliced(3) and validates only the rest.
    const QString text = DecodeTextWithBom(data, &mark);
    // A file that says it is UTF-8 and is not would come out with replacement characters
    // in place of its letters: better no target at all.
    if (mark == TTextMark::tmUtf8 && !IsValidUtf8(data.sliced(3)))
        throw EFileError(
            TTxtConvertDialog::tr(
                "\"%1\" begins with a UTF-8 byte-order mark but is not valid UTF-8 text.")
                .arg(Source),
            Source);

    // The target cannot be written in that code page.
    const auto noCodePage = [&Target, CodePage] {
        return EFileError(TTxtConvertDialog::tr("Code page %1 is not available.").arg(CodePage),
                          Target);
    };
    // All checks come before anything is written, so a missing code page leaves the target as it
    // was.
    if (!IsCodePageAvailable(CodePage))
        throw noCodePage();
    const QString dosText = WithDosLineEnds(text);
    TEncodeLoss loss;
    const QByteArray bytes = EncodeCodePage(dosText, CodePage, loss);
    // The encoder giving nothing for a non-empty text is taken as the page being unusable; an
    // empty source still writes an empty target.
    if (bytes.isEmpty() && !dosText.isEmpty())
        throw noCodePage();

    // Written beside the target and renamed over it: a failure leaves the previous target whole
    // (a folder that takes no new file gets the target written in place).
    WriteFileAtomic(Target, bytes, TTxtConvertDialog::tr("Error writing to \"%1\": %2"));
    // The loss counts the characters that became "?", for the caller's report.
    return loss;
}

QString ConversionReport(const QString& Target, int CodePage, const TEncodeLoss& loss)
{
    QString report =
        TTxtConvertDialog::tr("The converted text was written to \"%1\".")
            .arg(QDir::toNativeSeparators(Target));
    // With 3 lost characters in page 437, a second paragraph names 437 and 3 and then gives
    // loss.Sample.
    if (loss.Count > 0)
        report += QStringLiteral("\n\n")
            + TTxtConvertDialog::tr("Characters that code page %1 cannot represent became "
                                    "\"?\" (%2 in all): %3")
                  .arg(CodePage)
                  .arg(loss.Count)
                  .arg(loss.Sample);
    return report;
}

// Builds every widget in code, names each one and sizes it from the 96-dpi design values scaled
// for the monitor. The texts are left to retranslateUi, which must run last because it fixes the
// dialog's size from the finished layout.
TTxtConvertDialog::TTxtConvertDialog(QWidget* parent)
    : TTranslatedWindow<QDialog>(parent)
{
    setObjectName(QStringLiteral("TxtConvertDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    lbFileName = new QLabel(this);
    lbFileName->setObjectName(QStringLiteral("lbFileName"));
    edFileName = new QLineEdit(this);
    edFileName->setObjectName(QStringLiteral("edFileName"));
    lbFileName->setBuddy(edFileName);
    btSelect = new QToolButton(this);
    btSelect->setObjectName(QStringLiteral("btSelect"));
    btSelect->setAutoRaise(true);
    btSelect->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    const int selectSize = ScaleToMonitor(SelectButtonSize, this);
    btSelect->setFixedSize(selectSize, selectSize);
    connect(btSelect, &QToolButton::clicked, this, &TTxtConvertDialog::btSelectClick);

    gbCodePage = new QGroupBox(this);
    gbCodePage->setObjectName(QStringLiteral("gbCodePage"));
    rgCodePage = new QButtonGroup(this);
    auto* grid = new QGridLayout(gbCodePage);
    const QList<TCodePageInfo>& pages = DosCodePages();
    // Filled column by column, as a radio group with three columns is read.
    const int rows = int((pages.size() + CodePageColumns - 1) / CodePageColumns);
    for (int i = 0; i < pages.size(); ++i) {
        auto* button = new QRadioButton(pages[i].CodePageName, gbCodePage);
        button->setObjectName(QStringLiteral("rbCodePage%1").arg(pages[i].CodePageNr));
        // The button's id is its index in DosCodePages, which SelectedCodePage reads back through
        // checkedId.
        rgCodePage->addButton(button, i);
        rbCodePages.append(button);
        grid->addWidget(button, i % rows, i / rows);
    }

    btConvert = new QPushButton(this);
    btConvert->setObjectName(QStringLiteral("btConvert"));
    // As the default button, Convert takes Enter pressed in the file name box.
    btConvert->setDefault(true);
    btConvert->setMinimumSize(ScaleToMonitor(ConvertWidth, this),
                              ScaleToMonitor(ButtonHeight, this));
    connect(btConvert, &QPushButton::clicked, this, &TTxtConvertDialog::btConvertClick);
    btClose = new QPushButton(this);
    btClose->setObjectName(QStringLiteral("btClose"));
    // Close never becomes the default, even while it has the focus, so Enter stays with Convert.
    btClose->setAutoDefault(false);
    btClose->setMinimumSize(ScaleToMonitor(CloseWidth, this), ScaleToMonitor(ButtonHeight, this));
    connect(btClose, &QPushButton::clicked, this, &QDialog::reject);

    const int margin = ScaleToMonitor(Margin, this);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(edFileName, 1);
    fileRow->addWidget(btSelect);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btConvert);
    buttons->addWidget(btClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(lbFileName);
    layout->addLayout(fileRow);
    layout->addWidget(gbCodePage, 1);
    layout->addLayout(buttons);

    // Unless 0 is a listed number, SelectCodePage checks the first entry, so one button is checked
    // from the start.
    SelectCodePage(0);
    retranslateUi();
}

void TTxtConvertDialog::retranslateUi()
{
    setWindowTitle(tr("Convert Unicode text"));
    lbFileName->setText(tr("Filename:"));
    btSelect->setToolTip(tr("Select text file to be converted"));
    gbCodePage->setTitle(tr("Convert to code page"));
    btConvert->setText(tr("Convert"));
    btClose->setText(tr("Close"));
    // The designed size, or more where a language's texts need it.
    layout()->activate();
    const QSize needed = layout()->minimumSize();
    setFixedSize(std::max(ScaleToMonitor(DesignWidth, this), needed.width()),
                 std::max(ScaleToMonitor(DesignHeight, this), needed.height()));
}

QString TTxtConvertDialog::AllFilesFilter() const
{
    // The caption and pattern pair, in pipe-separated form, is turned into Qt's filter form, and
    // the one filter it gives is used.
    return QtNameFilters(tr("All") + QStringLiteral("|*.*")).constFirst();
}

void TTxtConvertDialog::SelectCodePage(int codePage)
{
    const QList<TCodePageInfo>& pages = DosCodePages();
    int index = 0;
    // A number that is not in the list keeps index 0, the first entry.
    for (int i = 0; i < pages.size(); ++i) {
        if (pages[i].CodePageNr == codePage) {
            index = i;
            break;
        }
    }
    rbCodePages[index]->setChecked(true);
}

int TTxtConvertDialog::SelectedCodePage() const
{
    // checkedId is -1 while no button is checked, and that case reads as the first entry.
    const int index = std::max(rgCodePage->checkedId(), 0);
    return DosCodePages()[index].CodePageNr;
}

void TTxtConvertDialog::Execute(const QString& ARootPath, int ACodePage)
{
    // Each showing clears the file name and presets the code page from the caller.
    FRootPath = ARootPath;
    edFileName->clear();
    SelectCodePage(ACodePage);
    // Centred on the monitor of the main window (the primary one without a main window).
    const QWidget* main = MainForm();
    CenterOnScreen(this, main ? main->screen() : QGuiApplication::primaryScreen());
    edFileName->setFocus();
    // exec blocks until the dialog closes; any number of conversions run inside one showing.
    exec();
}

void TTxtConvertDialog::btSelectClick()
{
    // Once a source has been converted, selection starts in its folder; before that, it starts in
    // the root path.
    const QString folder =
        LastFile.isEmpty() ? FRootPath : QFileInfo(LastFile).absolutePath();
    QFileDialog dialog(this, tr("Select text file to be converted"), folder);
    dialog.setObjectName(QStringLiteral("SourceDialog"));
    // Qt's own dialog: the desktop's would speak the desktop's language, not ours.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(AllFilesFilter());
    // No default extension here: it would make a typed README unselectable.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The path is shown with the platform's separators, and Convert reads the box's text as it
    // stands.
    edFileName->setText(QDir::toNativeSeparators(dialog.selectedFiles().constFirst()));
}

void TTxtConvertDialog::btConvertClick()
{
    // A failed conversion ends with its message; the dialog stays open for the next file.
    RunGuarded(this, [this] { Convert(); });
}

void TTxtConvertDialog::Convert()
{
    // The box may hold a typed name, so its existence is checked before anything else.
    const QString source = edFileName->text();
    if (!FileExists(source)) {
        ErrorDialog(this, CenterPos, tr("File not found: %1").arg(source));
        return;
    }
    // The source is remembered before the target dialog, so even a cancelled save moves where the
    // next selection starts.
    LastFile = source;
    // The code page is read now because it goes into the target name suggested below.
    const int codePage = SelectedCodePage();

    QFileDialog dialog(this, tr("Save converted text as"), QFileInfo(source).absolutePath());
    dialog.setObjectName(QStringLiteral("TargetDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(AllFilesFilter());
    // A target name typed without an extension gets .txt.
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    dialog.selectFile(ConvertedFileName(source, codePage));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString target = dialog.selectedFiles().constFirst();
    // Errors thrown by ConvertFile pass up to the guard in btConvertClick, so the report shows
    // only after a successful write.
    const TEncodeLoss loss = ConvertFile(source, target, codePage);
    InfoDialog(this, CenterPos, QString(), ConversionReport(target, codePage, loss));
}
