/*
 * Builds and runs the one-line input box. The constructor lays out a label, a field and OK and
 * Cancel at a fixed size scaled from a 96-dpi design. Execute loads the caller's title,
 * description and text, widens the box so the text fits, places it and runs it modally, and writes
 * the text back only on OK. Because retranslateUi reads FTitle, Execute stores the title before
 * calling it.
 */
#include "dialogs/InputString.h"

#include "ui/Placement.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Designed client size at 96 dots per inch.
constexpr int DesignWidth = 311;
constexpr int DesignHeight = 106;
constexpr int Margin = 10;

// What a line edit adds around its text: frame, inner margins, and room for the cursor and
// the rounding of the text's width.
int LineEditChrome(const QLineEdit* edit)
{
    // The chrome is the size hint minus 17 widths of "x", plus 4 pixels of slack; for example, a
    // hint of 150 with an "x" 7 wide gives 150 - 119 + 4 = 35.
    const QFontMetrics metrics(edit->font());
    // QLineEdit's size hint is 17 "x" plus exactly that chrome.
    return edit->sizeHint().width() - metrics.horizontalAdvance(QLatin1Char('x')) * 17 + 4;
}

} // namespace

TInputStringDialog::TInputStringDialog(QWidget* parent)
    : TTranslatedWindow<QDialog>(parent)
{
    setObjectName(QStringLiteral("InputStringDialog"));
    // Only a title and a close button are asked for, and the fixed-size hint keeps the frame from
    // being dragged to another size.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    Descriptor = new QLabel(this);
    Descriptor->setObjectName(QStringLiteral("Descriptor"));
    Descriptor->setTextFormat(Qt::PlainText);
    TextFeld = new QLineEdit(this);
    TextFeld->setObjectName(QStringLiteral("TextFeld"));
    Descriptor->setBuddy(TextFeld);
    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    // Being the default button, OK is pressed by Enter in the text field.
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    const int margin = ScaleToMonitor(Margin, this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(Descriptor);
    layout->addWidget(TextFeld);
    layout->addStretch(1);
    layout->addLayout(buttons);

    retranslateUi();
    // defWidth keeps the scaled design width, and Execute never makes the box narrower. The height
    // is the design height unless the layout's minimum needs more.
    defWidth = ScaleToMonitor(DesignWidth, this);
    setFixedSize(defWidth, std::max(ScaleToMonitor(DesignHeight, this),
                                    layout->minimumSize().height()));
}

void TInputStringDialog::retranslateUi()
{
    // An empty FTitle falls back to the translated standard caption, so a change of language
    // leaves a caller's own title untouched.
    setWindowTitle(FTitle.isEmpty() ? tr("Edit text") : FTitle);
    OKBtn->setText(tr("OK"));
    CancelBtn->setText(tr("Cancel"));
}

bool TInputStringDialog::Execute(const QPoint& APos, const QString& Titel, const QString& Desc,
                                 QString& AText)
{
    FTitle = Titel;
    retranslateUi();
    Descriptor->setText(Desc);
    TextFeld->setToolTip(Desc);
    TextFeld->setText(AText);
    // With all of it selected, the first key typed replaces the old text.
    TextFeld->selectAll();
    TextFeld->setFocus();

    // For example, a text 400 wide with chrome 35 and margins of 20 at 96 dpi wants 455, which
    // exceeds the design width of 311, so the box grows; a short text keeps defWidth.
    const int wanted = TextWidthOf(AText, TextFeld->font()) + LineEditChrome(TextFeld)
                       + ScaleToMonitor(2 * Margin, this);
    setFixedWidth(std::max(defWidth, wanted));
    // The box is placed after its width is final, so the placement sees the real size.
    PlaceForm(this, APos);

    if (exec() != QDialog::Accepted)
        return false;
    AText = TextFeld->text();
    return true;
}

bool RunInputString(const QPoint& APos, const QString& Titel, const QString& Desc,
                    QString& AText)
{
    // The dialog lives on the stack with the main window as parent and is destroyed when the call
    // returns.
    TInputStringDialog dialog(MainForm());
    return dialog.Execute(APos, Titel, Desc, AText);
}
