/*
 * Builds and runs the list editor dialog. The constructor lays out the list, the edit and move
 * groups, the hint and the closing buttons once. Each Execute call then reconfigures those parts
 * from the options, fills the list from SList, preselects AText and runs the modal loop. While the
 * dialog is open, the slots change only the QListWidget's items. After it closes, Execute reads
 * the widget back: it converts case, copies the items into SList with soEdit and puts the chosen
 * texts into AText. The Select and Show overloads fix some arguments and forward to Execute.
 */
#include "dialogs/SelectFromListDlg.h"

#include "dialogs/InputString.h"
#include "ui/MsgDialogs.h"
#include "ui/Placement.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QResizeEvent>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Designed client size and button sizes at 96 dots per inch.
constexpr int DesignWidth = 356;
constexpr int DesignHeight = 426;
// Sizes are scaled by ScaleToMonitor where they are used. ButtonHeight also gives the side of the
// square up and down arrow buttons.
constexpr int ButtonWidth = 111;
constexpr int ButtonHeight = 31;
// Where the input box and the questions appear, relative to the button pressed.
const QPoint BelowButton(-100, 10);

// The result code of the "Prompt" button next to QDialog's Accepted and Rejected.
constexpr int PromptCode = 2;

// Sets only a minimum size, so the vertical layouts may stretch the button wider than ButtonWidth.
// Its caption comes later from retranslateUi.
QPushButton* MakeButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setMinimumSize(ScaleToMonitor(ButtonWidth, parent),
                           ScaleToMonitor(ButtonHeight, parent));
    return button;
}

} // namespace

TSelectFromListDialog::TSelectFromListDialog(QWidget* parent)
    : TTranslatedWindow<QDialog>(parent)
{
    setObjectName(QStringLiteral("SelectFromListDialog"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // d is the dist gap scaled to the monitor. The outer layout uses twice d for its margins and
    // spacing, and the right column uses d itself.
    const int d = ScaleToMonitor(dist, this);

    lbDesc = new QLabel(this);
    lbDesc->setObjectName(QStringLiteral("lbDesc"));
    // Plain text, so a description is always shown literally and never read as rich text.
    lbDesc->setTextFormat(Qt::PlainText);
    lbDesc->setWordWrap(true);
    lbxStringList = new QListWidget(this);
    lbxStringList->setObjectName(QStringLiteral("lbxStringList"));
    // Items change only through the buttons and the input box, never by editing in place in the
    // list.
    lbxStringList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With the list as buddy, a mnemonic in the description moves the focus to the list.
    lbDesc->setBuddy(lbxStringList);
    // A double-click either accepts the dialog or opens the input box, depending on soEdit (see
    // lbxStringListDblClick).
    connect(lbxStringList, &QListWidget::itemDoubleClicked, this,
            &TSelectFromListDialog::lbxStringListDblClick);

    gbxEdit = new QGroupBox(this);
    gbxEdit->setObjectName(QStringLiteral("gbxEdit"));
    btnInsert = MakeButton(gbxEdit, "btnInsert");
    btnDelete = MakeButton(gbxEdit, "btnDelete");
    btnEdit = MakeButton(gbxEdit, "btnEdit");
    btnDefault = MakeButton(gbxEdit, "btnDefault");
    btnDelAll = MakeButton(gbxEdit, "btnDelAll");
    auto* editLayout = new QVBoxLayout(gbxEdit);
    editLayout->setSpacing(ScaleToMonitor(4, this));
    editLayout->addWidget(btnInsert);
    editLayout->addWidget(btnDelete);
    editLayout->addWidget(btnEdit);
    editLayout->addWidget(btnDefault);
    editLayout->addWidget(btnDelAll);
    connect(btnInsert, &QPushButton::clicked, this, &TSelectFromListDialog::btnInsertClick);
    connect(btnDelete, &QPushButton::clicked, this, &TSelectFromListDialog::btnDeleteClick);
    connect(btnEdit, &QPushButton::clicked, this, &TSelectFromListDialog::btnEditClick);
    connect(btnDefault, &QPushButton::clicked, this, &TSelectFromListDialog::btnDefaultClick);
    connect(btnDelAll, &QPushButton::clicked, this, &TSelectFromListDialog::btnDelAllClick);

    gbxMove = new QGroupBox(this);
    gbxMove->setObjectName(QStringLiteral("gbxMove"));
    // The arrow buttons are fixed squares with the scaled button height as their side.
    const int square = ScaleToMonitor(ButtonHeight, this);
    UpBtn = new QToolButton(gbxMove);
    UpBtn->setObjectName(QStringLiteral("UpBtn"));
    // The icons come from the current style, so they match the platform's look.
    UpBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowUp, nullptr, this));
    UpBtn->setFixedSize(square, square);
    DownBtn = new QToolButton(gbxMove);
    DownBtn->setObjectName(QStringLiteral("DownBtn"));
    DownBtn->setIcon(style()->standardIcon(QStyle::SP_ArrowDown, nullptr, this));
    DownBtn->setFixedSize(square, square);
    auto* moveLayout = new QHBoxLayout(gbxMove);
    moveLayout->addWidget(UpBtn);
    moveLayout->addWidget(DownBtn);
    moveLayout->addStretch(1);
    connect(UpBtn, &QToolButton::clicked, this, &TSelectFromListDialog::UpBtnClick);
    connect(DownBtn, &QToolButton::clicked, this, &TSelectFromListDialog::DownBtnClick);

    lbHint = new QLabel(this);
    lbHint->setObjectName(QStringLiteral("lbHint"));
    lbHint->setTextFormat(Qt::PlainText);
    lbHint->setWordWrap(true);
    lbHint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The hint can be selected and copied. Execute gives it tab focus only when there is a hint.
    lbHint->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // The minimum is three lines of the hint's font, so even a short dialog shows that much of the
    // hint.
    hh = QFontMetrics(lbHint->font()).height() * 3;
    lbHint->setMinimumHeight(hh);

    btnPrompt = MakeButton(this, "btnPrompt");
    OKBtn = MakeButton(this, "OKBtn");
    // As the default button, OK is pressed by Enter in the list.
    OKBtn->setDefault(true);
    CancelBtn = MakeButton(this, "CancelBtn");
    // Prompt ends exec with PromptCode, which Execute turns into mrYes. OK and Cancel use
    // QDialog's own accept and reject.
    connect(btnPrompt, &QPushButton::clicked, this, &TSelectFromListDialog::btnPromptClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* left = new QVBoxLayout;
    left->addWidget(lbDesc);
    // Stretch 1 gives the list all the extra height of the left column.
    left->addWidget(lbxStringList, 1);
    auto* right = new QVBoxLayout;
    right->setSpacing(d);
    right->addWidget(gbxEdit);
    right->addWidget(gbxMove);
    right->addSpacing(d);
    // The hint takes the room left, so it reaches down to the buttons when the dialog grows.
    right->addWidget(lbHint, 1);
    right->addSpacing(d);
    right->addWidget(btnPrompt);
    right->addWidget(OKBtn);
    right->addWidget(CancelBtn);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2 * d, 2 * d, 2 * d, 2 * d);
    layout->setSpacing(2 * d);
    // The left column takes all the extra width; the right column stays as wide as its buttons
    // need.
    layout->addLayout(left, 1);
    layout->addLayout(right);

    // The texts are set before the first resize, so the size hints already count them.
    retranslateUi();
    resize(ScaleToMonitor(DesignWidth, this), ScaleToMonitor(DesignHeight, this));
}

// Called from the constructor and from Execute. An empty FTitle falls back to the translated
// default title, so a caller's title survives a later retranslation.
void TSelectFromListDialog::retranslateUi()
{
    setWindowTitle(FTitle.isEmpty() ? tr("Select item from list") : FTitle);
    gbxEdit->setTitle(tr("Edit items"));
    btnInsert->setText(tr("Add"));
    btnInsert->setToolTip(tr("Add item"));
    btnDelete->setText(tr("Remove"));
    btnDelete->setToolTip(tr("Remove selected items"));
    btnEdit->setText(tr("Change"));
    btnEdit->setToolTip(tr("Edit item"));
    btnDefault->setText(tr("Default"));
    btnDefault->setToolTip(tr("Reset to default values"));
    btnDelAll->setText(tr("Remove all"));
    btnDelAll->setToolTip(tr("Remove all items"));
    gbxMove->setTitle(tr("Move item"));
    UpBtn->setToolTip(tr("Move item up"));
    // The arrow buttons show only icons, so the accessible name carries their meaning.
    UpBtn->setAccessibleName(tr("Move item up"));
    DownBtn->setToolTip(tr("Move item down"));
    DownBtn->setAccessibleName(tr("Move item down"));
    btnPrompt->setText(tr("Prompt"));
    OKBtn->setText(tr("OK"));
    CancelBtn->setText(tr("Cancel"));
}

TModalResult TSelectFromListDialog::Execute(const QPoint& APos, const QString& Titel,
                                            const QString& Desc, const QString& Hint,
                                            TSelectOptions Options, int ACols,
                                            TTextChange Convert, const QString& Default,
                                            QStringList& SList, QString& AText,
                                            bool ShowCancel, const TCheckEntry& CheckEntry)
{
    // FTitle is stored before retranslateUi runs, so the window shows the caller's title.
    FTitle = Titel;
    retranslateUi();
    CancelBtn->setVisible(ShowCancel);
    // Kept for AcceptEntry while this run lasts. An empty function accepts every text.
    FCheckEntry = CheckEntry;

    FDesc = Desc;
    lbDesc->setText(Desc);
    lbDesc->setVisible(!Desc.isEmpty());
    lbxStringList->setToolTip(Desc);
    lbHint->setText(Hint);
    // With no hint, the empty label is skipped by Tab.
    lbHint->setFocusPolicy(Hint.isEmpty() ? Qt::NoFocus : Qt::TabFocus);

    // These flags are stored because the slots read them while exec runs.
    FEdit = Options.testFlag(soEdit);
    FNoConfirm = Options.testFlag(soNoConfirm);
    FMulti = Options.testFlag(soMulti);
    btnPrompt->setVisible(Options.testFlag(soPrompt));
    gbxEdit->setVisible(FEdit);
    gbxMove->setVisible(Options.testFlag(soOrder));
    btnDefault->setVisible(!Default.isEmpty());
    btnDelAll->setVisible(Options.testFlag(soDelAll));
    // The edit group ends a little further below "Remove all" than below the other buttons.
    const int d = ScaleToMonitor(dist, this);
    gbxEdit->layout()->setContentsMargins(d, d, d, btnDelAll->isVisibleTo(this) ? 2 * d : d);
    // Only as high as the shown parts need; the width is the user's.
    layout()->activate();
    // layout()->activate() runs first so that sizeHint already counts the groups just shown or
    // hidden. Without it the height would follow the previous call's options.
    resize(width(), layout()->sizeHint().height());

    DefDelimitedText = Default;
    lbxStringList->clear();
    lbxStringList->addItems(SList);
    // A negative ACols is treated as 0, which gives one vertically scrolling column.
    FCols = std::max(ACols, 0);
    lbxStringList->setFlow(QListView::TopToBottom);
    // With columns, top-to-bottom flow plus wrapping fills each column downwards and adds columns
    // to the right. Adjust lays the items out again on every resize.
    lbxStringList->setWrapping(FCols > 0);
    lbxStringList->setResizeMode(FCols > 0 ? QListView::Adjust : QListView::Fixed);
    UpdateColumns();
    lbxStringList->setSelectionMode(FMulti ? QAbstractItemView::ExtendedSelection
                                           : QAbstractItemView::SingleSelection);
    // Preselection is case-insensitive and takes the first match. With no match, SelectRow(-1)
    // leaves nothing selected or current.
    int preset = -1;
    for (int i = 0; i < lbxStringList->count(); ++i) {
        if (lbxStringList->item(i)->text().compare(AText, Qt::CaseInsensitive) == 0) {
            preset = i;
            break;
        }
    }
    SelectRow(preset);
    // The focus starts on the list, so the arrow keys work at once.
    lbxStringList->setFocus();

    PlaceForm(this, APos);
    const int code = exec();
    // A cancel returns here, before any conversion, so SList and AText keep the caller's values.
    if (code == QDialog::Rejected)
        return TModalResult::mrCancel;

    // The case is changed on the widget's items themselves, before SList and AText are read, so
    // both receive the converted texts.
    if (Convert != TTextChange::tcNone) {
        for (int i = 0; i < lbxStringList->count(); ++i) {
            QListWidgetItem* item = lbxStringList->item(i);
            item->setText(ChangeCase(item->text(), Convert));
        }
    }
    // Without soEdit, SList is never written, even if the list was changed.
    if (FEdit)
        SList = Items();
    const int row = CurrentRow();
    // In single selection with nothing chosen, AText becomes empty. In multi mode the selected
    // items are joined in list order: choosing "a" and "c" from "a", "b", "c" gives "a|c", and
    // choosing none gives an empty text.
    if (row < 0 && !FMulti) {
        AText.clear();
    } else if (FMulti) {
        QStringList chosen;
        for (int i = 0; i < lbxStringList->count(); ++i) {
            if (lbxStringList->item(i)->isSelected())
                chosen.append(lbxStringList->item(i)->text());
        }
        AText = chosen.join(QLatin1Char('|'));
    } else {
        AText = lbxStringList->item(row)->text();
    }
    // OK and an accepting double-click both return mrOk; only the Prompt button gives mrYes.
    return code == PromptCode ? TModalResult::mrYes : TModalResult::mrOk;
}

bool TSelectFromListDialog::Select(const QPoint& APos, const QString& Titel,
                                   const QString& Desc, const QString& Hint,
                                   TSelectOptions Options, int ACols, TTextChange Convert,
                                   const QString& Default, QStringList& SList, QString& AText,
                                   bool ShowCancel, const TCheckEntry& CheckEntry)
{
    return Execute(APos, Titel, Desc, Hint, Options, ACols, Convert, Default, SList, AText,
                   ShowCancel, CheckEntry)
           != TModalResult::mrCancel;
}

bool TSelectFromListDialog::Select(const QPoint& APos, const QString& Titel,
                                   const QString& Desc, const QString& Hint, int ACols,
                                   TTextChange Convert, const QString& Default,
                                   QString& ListText, QChar ADel, QChar AQuote)
{
    // A sorted list without duplicates, as the list is shown.
    QStringList list = FromDelimitedText(ListText, ADel, AQuote);
    // Sorting puts the case variants of a text next to each other. The loop then keeps the first
    // of each run, so "b,a,A" gives two items.
    list.sort(Qt::CaseInsensitive);
    QStringList unique;
    for (const QString& item : list) {
        if (unique.isEmpty() || unique.last().compare(item, Qt::CaseInsensitive) != 0)
            unique.append(item);
    }
    QString text;
    // No options are passed, so unique is never edited or written back by Execute.
    const bool result = Select(APos, Titel, Desc, Hint, {}, ACols, Convert, Default, unique,
                               text, true);
    // ListText is rebuilt from the sorted, deduplicated list even when the dialog was cancelled.
    ListText = ToDelimitedText(unique, ADel, AQuote);
    return result;
}

TModalResult TSelectFromListDialog::Select(const QPoint& APos, const QString& Titel,
                                           const QString& Desc, const QString& Hint,
                                           bool Prompt, QStringList& SList, QString& AText)
{
    // Prompt only adds soPrompt; the list cannot be edited, and SList is not written.
    return Execute(APos, Titel, Desc, Hint, Prompt ? TSelectOptions(soPrompt) : TSelectOptions(),
                   0, TTextChange::tcNone, QString(), SList, AText, true);
}

void TSelectFromListDialog::Show(const QPoint& APos, const QString& Titel, const QString& Desc,
                                 const QString& Hint, int ACols, const QStringList& SList)
{
    // Execute takes the list by non-const reference, so a local copy is passed. The result is
    // ignored.
    QStringList list = SList;
    QString text;
    Execute(APos, Titel, Desc, Hint, {}, ACols, TTextChange::tcNone, QString(), list, text,
            false);
}

int TSelectFromListDialog::CurrentRow() const
{
    // currentRow is -1 when the list has no current item.
    const int row = lbxStringList->currentRow();
    if (row < 0)
        return -1;
    // In single selection an item that only has the keyboard focus is not chosen.
    if (!FMulti && !lbxStringList->item(row)->isSelected())
        return -1;
    return row;
}

void TSelectFromListDialog::SelectRow(int row)
{
    // An out-of-range row clears both the selection and the current item, so CurrentRow then gives
    // -1.
    if (row < 0 || row >= lbxStringList->count()) {
        lbxStringList->clearSelection();
        lbxStringList->setCurrentRow(-1);
        return;
    }
    // ClearAndSelect replaces any earlier selection, which also matters in multi mode.
    lbxStringList->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
    lbxStringList->scrollToItem(lbxStringList->item(row));
}

QStringList TSelectFromListDialog::Items() const
{
    QStringList items;
    for (int i = 0; i < lbxStringList->count(); ++i)
        items.append(lbxStringList->item(i)->text());
    return items;
}

// Returns true at once when no check is set. A rejected text is named in an error message.
bool TSelectFromListDialog::AcceptEntry(const QString& text)
{
    if (!FCheckEntry || FCheckEntry(text))
        return true;
    ErrorDialog(this, TryFormat(tr("Invalid entry: \"%s\""), {text}));
    return false;
}

// soNoConfirm skips the question. Otherwise the question opens at BelowButton from the button's
// bottom-left corner.
bool TSelectFromListDialog::Confirm(QPushButton* button, const QString& question)
{
    return FNoConfirm || ConfirmDialog(this, BottomLeftPos(button, BelowButton), question);
}

// The input starts empty. A cancelled input or a rejected text adds nothing. Duplicates are not
// checked, and the new item is appended at the end and selected.
void TSelectFromListDialog::btnInsertClick()
{
    QString text;
    if (!RunInputString(BottomLeftPos(btnInsert, BelowButton), tr("Add item"), FDesc, text))
        return;
    if (!AcceptEntry(text))
        return;
    lbxStringList->addItem(text);
    SelectRow(lbxStringList->count() - 1);
}

// Acts on CurrentRow only; with no chosen item the button does nothing.
void TSelectFromListDialog::btnEditClick()
{
    const int row = CurrentRow();
    if (row < 0)
        return;
    QString text = lbxStringList->item(row)->text();
    if (!RunInputString(BottomLeftPos(btnEdit, BelowButton), tr("Edit item"), FDesc, text))
        return;
    if (!AcceptEntry(text))
        return;
    lbxStringList->item(row)->setText(text);
}

// Without soEdit, a double-click chooses the item and accepts like OK. With soEdit it opens the
// input box near the mouse pointer.
void TSelectFromListDialog::lbxStringListDblClick(QListWidgetItem* item)
{
    if (!item)
        return;
    if (!FEdit) {
        SelectRow(lbxStringList->row(item));
        accept();
        return;
    }
    QString text = item->text();
    if (RunInputString(CursorPos(QPoint(-20, 20)), tr("Edit item"), FDesc, text))
        item->setText(text);
}

void TSelectFromListDialog::btnDeleteClick()
{
    // In multi mode the rows are collected first and taken from the last one back, so the earlier
    // indices stay valid. For rows 1 and 3, taking row 3 first leaves row 1 in place.
    if (FMulti) {
        QList<int> rows;
        for (int i = 0; i < lbxStringList->count(); ++i) {
            if (lbxStringList->item(i)->isSelected())
                rows.append(i);
        }
        if (rows.isEmpty() || !Confirm(btnDelete, tr("Remove all selected items?")))
            return;
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            delete lbxStringList->takeItem(*it);
        return;
    }
    const int row = CurrentRow();
    if (row < 0)
        return;
    if (!Confirm(btnDelete,
                 TryFormat(tr("Remove item: \"%s\"?"), {lbxStringList->item(row)->text()})))
        return;
    // takeItem hands the item over, so it is deleted here.
    delete lbxStringList->takeItem(row);
    // The same index is selected again, which is now the next item, or the last one if the end was
    // removed. Removing row 2 of three selects row 1; removing the only item gives SelectRow(-1).
    SelectRow(std::min(row, lbxStringList->count() - 1));
}

void TSelectFromListDialog::btnDelAllClick()
{
    if (Confirm(btnDelAll, tr("Clear whole list") + QLatin1Char('?')))
        lbxStringList->clear();
}

void TSelectFromListDialog::btnDefaultClick()
{
    if (!Confirm(btnDefault, tr("Reset to default values") + QLatin1Char('?')))
        return;
    lbxStringList->clear();
    // The default text is split at commas, with double quotes around items that contain them.
    lbxStringList->addItems(FromDelimitedText(DefDelimitedText, QLatin1Char(','),
                                              QLatin1Char('"')));
}

// Does nothing without a chosen item or at either end: row 0 with step -1 gives target -1. The
// item object is taken and inserted again, then selected.
void TSelectFromListDialog::MoveCurrent(int step)
{
    const int row = CurrentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= lbxStringList->count())
        return;
    QListWidgetItem* item = lbxStringList->takeItem(row);
    lbxStringList->insertItem(target, item);
    SelectRow(target);
}

void TSelectFromListDialog::UpBtnClick()
{
    MoveCurrent(-1);
}

void TSelectFromListDialog::DownBtnClick()
{
    MoveCurrent(1);
}

void TSelectFromListDialog::btnPromptClick()
{
    // PromptCode (2) differs from Rejected (0) and Accepted (1), so Execute can tell the three
    // endings apart.
    done(PromptCode);
}

void TSelectFromListDialog::UpdateColumns()
{
    // FCols 0 resets the grid to an invalid size, so the items size themselves.
    if (FCols <= 0) {
        lbxStringList->setGridSize(QSize());
        return;
    }
    // Each cell is the viewport width divided by FCols, at least 1 pixel: a 300-pixel viewport
    // with 3 columns gives 100-pixel cells. The height is one text line plus 4 scaled pixels.
    const int width = std::max(1, lbxStringList->viewport()->width() / FCols);
    const int height = QFontMetrics(lbxStringList->font()).height() + ScaleToMonitor(4, this);
    lbxStringList->setGridSize(QSize(width, height));
}

void TSelectFromListDialog::resizeEvent(QResizeEvent* event)
{
    // The column width follows the viewport, so it is recomputed after every resize.
    TTranslatedWindow<QDialog>::resizeEvent(event);
    UpdateColumns();
}
