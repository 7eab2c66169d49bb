/*
 * Builds and runs a message box whose buttons the caller names. The constructor lays out an icon,
 * the message and an option check box in a grid, with an empty button grid below them. Each
 * Execute creates one button per caption plus a trailing cancel button, lays them out
 * right-aligned in rows of three and runs the dialog modally. It returns the index of the button
 * clicked, or -1 for cancel or close, with SelectOptionChecked added when the option box is
 * ticked. ButtonClick records Selection before the dialog ends, and Execute reads it afterwards.
 */
#include "dialogs/SelectDlg.h"

#include "ui/Placement.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// Sizes are in design pixels at 96 dpi and are scaled with ScaleToMonitor.
constexpr int StandardButtonWidth = 105;
constexpr int IconSize = 32;
constexpr int ButtonsPerRow = 3;

// Confirmation and Custom both fall through to the question icon, although Execute hides the icon
// for Custom.
QStyle::StandardPixmap PictureOf(TSelectDlgType type)
{
    switch (type) {
    case TSelectDlgType::Warning: return QStyle::SP_MessageBoxWarning;
    case TSelectDlgType::Error: return QStyle::SP_MessageBoxCritical;
    case TSelectDlgType::Information: return QStyle::SP_MessageBoxInformation;
    case TSelectDlgType::Confirmation:
    case TSelectDlgType::Custom: break;
    }
    return QStyle::SP_MessageBoxQuestion;
}

} // namespace

TSelectDialog::TSelectDialog(QWidget* parent)
    : TTranslatedWindow<QDialog>(parent)
{
    setObjectName(QStringLiteral("SelectDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint);

    imgIcon = new QLabel(this);
    imgIcon->setObjectName(QStringLiteral("imgIcon"));
    imgIcon->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stCaption = new QLabel(this);
    stCaption->setObjectName(QStringLiteral("stCaption"));
    // Paths and names go into the message: never read them as markup.
    stCaption->setTextFormat(Qt::PlainText);
    stCaption->setFocusPolicy(Qt::NoFocus);
    stCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cbOption = new QCheckBox(this);
    cbOption->setObjectName(QStringLiteral("cbOption"));

    const int g = ScaleToMonitor(10, this);
    auto* layout = new QGridLayout(this);
    // With a fixed size constraint, the dialog always takes the layout's size hint, so it refits
    // to each Execute's content and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(ScaleToMonitor(5, this), ScaleToMonitor(15, this), g,
                               ScaleToMonitor(5, this));
    // The spacing is 50 - 5 - 32 = 13 design pixels, so the message starts 50 pixels in: the
    // 5-pixel margin, the 32-pixel icon column, then the gap.
    layout->setHorizontalSpacing(ScaleToMonitor(50 - 5 - IconSize, this));
    layout->setVerticalSpacing(g);
    // The minimum width keeps the message at the same place even when the icon is hidden.
    layout->setColumnMinimumWidth(0, ScaleToMonitor(IconSize, this));
    layout->addWidget(imgIcon, 0, 0, Qt::AlignTop);
    layout->addWidget(stCaption, 0, 1);
    layout->addWidget(cbOption, 1, 1);
    ButtonGrid = new QGridLayout;
    ButtonGrid->setSpacing(ScaleToMonitor(5, this));
    layout->addLayout(ButtonGrid, 2, 0, 1, 2, Qt::AlignRight);

    retranslateUi();
}

void TSelectDialog::retranslateUi()
{
    // A caller's own cancel caption is never overwritten; only the standard "Cancel" is
    // retranslated.
    if (FCancelButton && FDefaultButton.isEmpty())
        FCancelButton->setText(tr("Cancel"));
}

void TSelectDialog::ButtonClick(int index)
{
    // Selection is set before accept or reject, so Execute can read it after exec returns; closing
    // the window leaves the -1 that Execute preset.
    Selection = index;
    if (index < 0)
        reject();
    else
        accept();
}

void TSelectDialog::RemoveButtons()
{
    for (QPushButton* button : Buttons)
        delete button;
    Buttons.clear();
    // Clearing FCancelButton stops retranslateUi from reaching a deleted button.
    FCancelButton = nullptr;
}

int TSelectDialog::Execute(const QPoint& APos, const QString& ATitle, const QString& ACaption,
                           TSelectDlgType DlgType, TFontStyles ACaptionFormat,
                           const QStringList& AButtons, const QString& AOption,
                           int ButtonWidth, int PreSelection, const QString& DefaultButton)
{
    RemoveButtons();
    setWindowTitle(ATitle);
    FDefaultButton = DefaultButton;

    // A ButtonWidth of zero or less means the standard width of 105.
    const int bw = ScaleToMonitor(ButtonWidth > 0 ? ButtonWidth : StandardButtonWidth, this);
    const int fontHeight = QFontMetrics(font()).height();
    // Buttons are 2.4 font heights tall; a font height of 13 gives 31.
    const int bh = fontHeight * 24 / 10;

    // The message; as wide as the three-button block at least.
    QFont captionFont = font();
    captionFont.setBold(ACaptionFormat.testFlag(fsBold));
    captionFont.setItalic(ACaptionFormat.testFlag(fsItalic));
    captionFont.setUnderline(ACaptionFormat.testFlag(fsUnderline));
    captionFont.setStrikeOut(ACaptionFormat.testFlag(fsStrikeOut));
    stCaption->setFont(captionFont);
    QString shown = ACaption;
    // Each Windows line end becomes a single line break.
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    stCaption->setText(shown);
    // The block is three buttons plus two gaps; at 96 dpi with the standard width that is 3 * 105
    // + 2 * 5 = 325.
    const int blockWidth = ButtonsPerRow * bw + (ButtonsPerRow - 1) * ScaleToMonitor(5, this);
    stCaption->setMinimumWidth(blockWidth);

    cbOption->setChecked(false);
    cbOption->setVisible(!AOption.isEmpty());
    if (!AOption.isEmpty()) {
        cbOption->setText(AOption);
        // Only a positive PreSelection can tick the box, and only through its SelectOptionChecked
        // bit.
        if (PreSelection > 0)
            cbOption->setChecked((PreSelection & SelectOptionChecked) != 0);
    }

    if (DlgType == TSelectDlgType::Custom) {
        imgIcon->hide();
    } else {
        const int size = ScaleToMonitor(IconSize, this);
        imgIcon->setPixmap(style()->standardIcon(PictureOf(DlgType), nullptr, this)
                               .pixmap(QSize(size, size)));
        imgIcon->show();
    }

    // k captions and the cancel button: full rows of three, then the rest with the cancel
    // button aligned to the right.
    const int k = int(AButtons.size());
    for (int i = 0; i <= k; ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("Button%1").arg(i));
        if (i < k) {
            button->setText(AButtons.at(i));
            // i is captured by value, so each button reports its own index.
            connect(button, &QPushButton::clicked, this, [this, i] { ButtonClick(i); });
        } else {
            FCancelButton = button;
            button->setObjectName(QStringLiteral("CancelButton"));
            button->setText(DefaultButton.isEmpty() ? tr("Cancel") : DefaultButton);
            connect(button, &QPushButton::clicked, this, [this] { ButtonClick(-1); });
        }
        Buttons.push_back(button);
    }
    // All buttons share one width: the widest size hint, but never less than bw.
    int width = bw;
    for (QPushButton* button : Buttons)
        width = std::max(width, button->sizeHint().width());
    const int fullRows = k / ButtonsPerRow;
    // For example, k = 4 gives five buttons, fullRows = 1 and lastRowCount = 2; the fourth and
    // fifth buttons, the cancel being the fifth, land in columns 0 - 2 + 3 = 1 and 1 - 2 + 3 = 2,
    // so they are right-aligned.
    const int lastRowCount = k % ButtonsPerRow + 1;
    for (int i = 0; i <= k; ++i) {
        QPushButton* button = Buttons[size_t(i)];
        button->setFixedSize(width, bh);
        const int row = i / ButtonsPerRow;
        int column = i % ButtonsPerRow;
        if (row >= fullRows)
            column = column - lastRowCount + ButtonsPerRow;
        ButtonGrid->addWidget(button, row, column);
    }
    // Made after the option box, the buttons come first in the keyboard order, by index,
    // and the option box follows the last of them.

    Selection = -1;
    int preset = PreSelection;
    // Only the low eight bits of a positive PreSelection are used as the button index.
    if (preset > 0)
        preset &= 0xFF;
    // An index above k falls back to cancel, and exactly k is the cancel button itself; zero picks
    // the first button.
    if (preset > k)
        preset = -1;
    QPushButton* focused = preset < 0 ? FCancelButton : Buttons[size_t(preset)];
    focused->setDefault(true);
    focused->setFocus();

    // The layout is activated and the size adjusted so that PlaceForm sees the size needed by the
    // new buttons.
    layout()->activate();
    adjustSize();
    PlaceForm(this, APos);
    // The value exec returns is not used; Selection carries the result.
    exec();

    int result = Selection;
    // The option flag is added only when a button was chosen, never to the -1 of cancel.
    if (result >= 0 && !AOption.isEmpty() && cbOption->isChecked())
        result += SelectOptionChecked;
    RemoveButtons();
    return result;
}

int RunSelectDialog(const QString& ATitle, const QString& ACaption, TSelectDlgType DlgType,
                    TFontStyles ACaptionFormat, const QStringList& AButtons,
                    const QString& AOption, int ButtonWidth, int PreSelection,
                    const QString& DefaultButton)
{
    TSelectDialog dialog(MainForm());
    return dialog.Execute(CenterPos, ATitle, ACaption, DlgType, ACaptionFormat, AButtons,
                          AOption, ButtonWidth, PreSelection, DefaultButton);
}
