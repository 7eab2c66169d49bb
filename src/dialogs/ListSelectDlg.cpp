/*
 * Implements the pop-up pick list as a frameless Qt::Popup holding a sorted, single-selection
 * QListWidget whose rows are drawn at a fixed height by a private delegate. Each item keeps its
 * value in the user role, so sorting moves the rows without changing the values they report. A
 * click, or Enter through the event filter, hands that value to FOnSelect when one is set and then
 * closes the pop-up. ShowList works out the size from the item count and the widest text, places
 * the pop-up and gives the list the focus.
 */
#include "dialogs/ListSelectDlg.h"

#include "support/CodePages.h"
#include "ui/Placement.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The pop-up's own item look: a fixed height, sky blue for the selection, black text.
class TPickListDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the list, so it is deleted with the list.
    TPickListDelegate(QListWidget* list)
        : QStyledItemDelegate(list)
        , FList(list)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The style's width is kept, but the height is always the scaled ItemHeight; together with
        // uniform item sizes, every row matches what ShowList assumes.
        return {QStyledItemDelegate::sizeHint(option, index).width(), ItemHeight()};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QRect rect = option.rect;
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // Saving and restoring the painter keeps the pen and font from carrying over to the next
        // row.
        painter->save();
        // Only the selection colour is fixed; other rows use the list's Base colour, which is the
        // one SetBakColor changes.
        painter->fillRect(rect, selected ? QColor(166, 202, 240)
                                         : FList->palette().color(QPalette::Base));
        painter->setPen(Qt::black);
        painter->setFont(option.font);
        // The text is inset by 18 percent of the row height; a 17-pixel row gives 17 * 18 / 100 =
        // 3 pixels at the left and the top.
        const int inset = rect.height() * 18 / 100;
        const QRect textRect = rect.adjusted(inset, inset, 0, 0);
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          index.data(Qt::DisplayRole).toString());
        if (option.state.testFlag(QStyle::State_HasFocus)) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(option);
            focus.rect = rect;
            // The frame's background matches the fill just drawn, so the style can pick a frame
            // colour that shows against it.
            focus.backgroundColor = selected ? QColor(166, 202, 240)
                                             : FList->palette().color(QPalette::Base);
            FList->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, FList);
        }
        painter->restore();
    }

    int ItemHeight() const
    {
        return ScaleToMonitor(TListSelectDialog::ItemHeight, FList);
    }

private:
    QListWidget* FList;
};

// Values live in their own role, apart from the display text, so they survive sorting.
constexpr int ValueRole = Qt::UserRole;

} // namespace

TListSelectDialog::TListSelectDialog(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ListSelectDialog"));
    lbSelect = new QListWidget(this);
    lbSelect->setObjectName(QStringLiteral("lbSelect"));
    lbSelect->setItemDelegate(new TPickListDelegate(lbSelect));
    lbSelect->setUniformItemSizes(true);
    lbSelect->setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting is on by default, so items appear in text order rather than in the order they were
    // added.
    lbSelect->setSortingEnabled(true);
    // The filter catches Enter, which a QListWidget would not turn into a click.
    lbSelect->installEventFilter(this);
    // The pop-up's size is computed from its items, not from the list's scroll bar hints.
    lbSelect->setMinimumSize(1, 1);
    connect(lbSelect, &QListWidget::itemClicked, this, &TListSelectDialog::lbSelectClick);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(lbSelect);
    // Focus given to the pop-up is passed on to the list, which handles the keys.
    setFocusProxy(lbSelect);
}

void TListSelectDialog::Clear()
{
    lbSelect->clear();
}

void TListSelectDialog::Assign(const QList<TListSelectItem>& AItems, int AIndex)
{
    lbSelect->clear();
    for (const TListSelectItem& item : AItems)
        AddItem(item.Text, item.Value);
    // AIndex counts rows as they are shown, that is, after sorting when sorting is on; an index
    // out of range leaves no current row.
    if (AIndex >= 0 && AIndex < lbSelect->count())
        lbSelect->setCurrentRow(AIndex);
}

void TListSelectDialog::Assign(const QList<TCodePageItem>& AItems, int AIndex)
{
    QList<TListSelectItem> items;
    items.reserve(AItems.size());
    // Each code page's number becomes the value reported when that item is picked.
    for (const TCodePageItem& item : AItems)
        items.append({item.Text, item.CodePage});
    Assign(items, AIndex);
}

void TListSelectDialog::Add(const QString& AItem)
{
    // The value is the count before the append, so it records the order of adding even after
    // sorting moves the row.
    AddItem(AItem, lbSelect->count());
}

void TListSelectDialog::AddItem(const QString& AItem, int AIndex)
{
    auto* item = new QListWidgetItem(AItem);
    item->setData(ValueRole, AIndex);
    lbSelect->addItem(item);
}

void TListSelectDialog::AddList(const QStringList& AItems, const QString& Prefix)
{
    for (const QString& item : AItems)
        Add(Prefix + item);
}

QString TListSelectDialog::GetItem(int Index) const
{
    const QListWidgetItem* item = lbSelect->item(Index);
    // An index out of range yields an empty string.
    return item ? item->text() : QString();
}

int TListSelectDialog::Count() const
{
    return lbSelect->count();
}

QColor TListSelectDialog::BakColor() const
{
    return lbSelect->palette().color(QPalette::Base);
}

void TListSelectDialog::SetBakColor(const QColor& color)
{
    // The palette is copied, its Base colour changed and set back, and the delegate paints
    // unselected rows with that Base.
    QPalette palette = lbSelect->palette();
    palette.setColor(QPalette::Base, color);
    lbSelect->setPalette(palette);
}

bool TListSelectDialog::Sorted() const
{
    return lbSelect->isSortingEnabled();
}

void TListSelectDialog::SetSorted(bool sorted)
{
    lbSelect->setSortingEnabled(sorted);
}

void TListSelectDialog::ShowList(const QPoint& APos, int AHeight)
{
    const int count = lbSelect->count();
    if (count == 0)
        return;
    const QFontMetrics metrics(lbSelect->font());
    int widest = 0;
    for (int i = 0; i < count; ++i)
        widest = std::max(widest, metrics.horizontalAdvance(lbSelect->item(i)->text()));

    const int itemHeight = ScaleToMonitor(ItemHeight, this);
    const int listHeight = itemHeight * count;
    // The list scrolls only when a positive AHeight is smaller than the height of all the rows.
    const bool scrolls = AHeight > 0 && AHeight < listHeight;
    // Without scrolling, the pop-up takes the whole list plus 6 scaled pixels for the frame.
    const int height = scrolls ? AHeight : listHeight + ScaleToMonitor(6, this);
    // For example, with FWidth 120 and a widest text of 100, 111 < 120 gives 120; with a widest
    // text of 115, 126 is not below 120, so the width becomes 137.
    int width = widest + ScaleToMonitor(11, this) < FWidth ? FWidth
                                                           : widest + ScaleToMonitor(22, this);
    // The scroll bar takes its room from the list; without this the longest texts are cut.
    if (scrolls && width != FWidth)
        width += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, lbSelect);
    // The pop-up is resized before PlaceForm so that its placement uses the final size.
    resize(width, height);
    PlaceForm(this, APos);
    show();
    lbSelect->setFocus();
    // A preselected row that lies below the visible part is scrolled into view.
    if (QListWidgetItem* current = lbSelect->currentItem())
        lbSelect->scrollToItem(current);
}

void TListSelectDialog::lbSelectClick(QListWidgetItem* item)
{
    // With no item or no handler, the pop-up only closes.
    if (item && FOnSelect)
        FOnSelect(item->data(ValueRole).toInt());
    close();
}

bool TListSelectDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Keyboard users choose with Enter, as a click would.
    if (watched == lbSelect && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            lbSelectClick(lbSelect->currentItem());
            // Returning true consumes the key, so the list does no other handling of it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
