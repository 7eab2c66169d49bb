/*
 * Shows the catalogue's entries as a table, in icon, list and detail styles. TAppListModel mirrors
 * the catalogue row for row, turning its before and after signals into Qt's begin and end calls,
 * and caches each row's search text and each category's tab name. TAppListView stacks an icon list
 * and a detail tree over one TAppListFilter proxy and one shared selection model. TNotifyingView
 * passes clicks, double-clicks, hover and the Return and Delete keys back to TAppListView.
 * TAppListView takes and returns source (catalogue) rows and maps them through the filter.
 */
#include "mainwindow/AppListView.h"

#include "catalogue/Catalogue.h"
#include "catalogue/EntrySearch.h"
#include "mainwindow/AppListFilter.h"
#include "ui/EntryPictures.h"

#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTimer>

TAppListModel::TAppListModel(const TCatalogue& catalogue, TEntryPictures& pictures,
                             QObject* parent)
    : QAbstractTableModel(parent), FCatalogue(catalogue), FPictures(pictures)
{
    // FRows has one slot per catalogue entry; every handler below keeps it at the same index as
    // the catalogue so SearchText can look rows up by source row.
    FRows.resize(size_t(catalogue.Count()));
    // Each change arrives as a pair: the AboutTo signal opens the Qt operation before the
    // catalogue changes, and the second signal adjusts FRows and closes it, so views see the new
    // row count only between begin and end.
    connect(&catalogue, &TCatalogue::AboutToAdd, this,
            [this](int index) { beginInsertRows({}, index, index); });
    connect(&catalogue, &TCatalogue::Added, this, [this](int index) {
        FRows.insert(FRows.begin() + index, TRow());
        endInsertRows();
    });
    connect(&catalogue, &TCatalogue::EntryChanged, this, [this](int index) {
        // Clearing the slot drops the cached search text; dataChanged over every column also makes
        // the filter drop its sort keys.
        FRows[size_t(index)] = TRow();
        emit dataChanged(this->index(index, 0), this->index(index, ColumnCount - 1));
    });
    connect(&catalogue, &TCatalogue::AboutToRemove, this,
            [this](int index) { beginRemoveRows({}, index, index); });
    connect(&catalogue, &TCatalogue::Removed, this, [this](int index) {
        FRows.erase(FRows.begin() + index);
        endRemoveRows();
    });
    connect(&catalogue, &TCatalogue::AboutToMove, this, [this](int from, int to) {
        // Qt names the row before which the moved row lands, counted before the move.
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
    });
    connect(&catalogue, &TCatalogue::Moved, this, [this](int from, int to) {
        // The row is copied before erase, and it is inserted at to, counted after the removal,
        // which is the index the catalogue gives it.
        const TRow row = FRows[size_t(from)];
        FRows.erase(FRows.begin() + from);
        FRows.insert(FRows.begin() + to, row);
        endMoveRows();
    });
    connect(&catalogue, &TCatalogue::AboutToReset, this, [this] { beginResetModel(); });
    connect(&catalogue, &TCatalogue::Reset, this, [this] {
        // After a reset every cache slot is empty again, sized to the new entry count.
        FRows.assign(size_t(FCatalogue.Count()), TRow());
        endResetModel();
    });
}

const TDosBoxApp& TAppListModel::App(int row) const
{
    return FCatalogue.App(row);
}

// Columns 0 to 5 map to fixed entry fields and DescriptionColumn to the description; any other
// column gives an empty string. Display, tooltips and the filter's sort keys all read from here.
QString TAppListModel::Text(int row, int column) const
{
    const TDosBoxApp& app = FCatalogue.App(row);
    switch (column) {
    case 0: return app.AppName;
    case 1: return app.AppPath;
    case 2: return app.AppFile;
    case 3: return app.Parameters;
    case 4: return app.CdPath;
    case 5: return app.ManFile;
    case DescriptionColumn: return app.Description;
    default: return {};
    }
}

// CategoryOf runs once for each distinct Category text; later rows with the same category reuse
// the stored tab name.
const QString& TAppListModel::Tab(int row) const
{
    const TDosBoxApp& app = FCatalogue.App(row);
    auto found = FTabs.constFind(app.Category);
    if (found == FTabs.cend())
        found = FTabs.insert(app.Category, TCategoryTabs::CategoryOf(app));
    return *found;
}

const QString& TAppListModel::SearchText(int row) const
{
    // Built on first use and kept until the row changes or category names change, so repeated
    // filter passes do not rebuild it.
    TRow& cached = FRows[size_t(row)];
    if (!cached.SearchMade) {
        cached.Search = EntrySearchText(FCatalogue.App(row), Tab(row));
        cached.SearchMade = true;
    }
    return cached.Search;
}

void TAppListModel::CategoryNamesChanged()
{
    // The proxy is told by its owner, once for all rows.
    FTabs.clear();
    // Search text includes the tab name, so both caches are emptied together while the row count
    // stays the same.
    FRows.assign(FRows.size(), TRow());
}

void TAppListModel::SetHeaders(const QStringList& headers)
{
    FHeaders = headers;
    // All columns are reported, and in detail style the view then refits the columns at once.
    emit headerDataChanged(Qt::Horizontal, 0, ColumnCount - 1);
}

int TAppListModel::rowCount(const QModelIndex& parent) const
{
    // A flat table: only the invisible root has rows.
    return parent.isValid() ? 0 : FCatalogue.Count();
}

int TAppListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant TAppListModel::data(const QModelIndex& index, int role) const
{
    // Rejects an index whose row is past the catalogue's current end.
    if (!index.isValid() || index.row() >= FCatalogue.Count())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Text(index.row(), index.column());
    case Qt::ToolTipRole:
        // The first column's tooltip shows the description; other columns show their own text.
        return Text(index.row(), index.column() == 0 ? DescriptionColumn : index.column());
    case Qt::DecorationRole:
        // Only the name column carries the icon.
        if (index.column() == 0)
            return FPictures.ListIcon(FCatalogue.App(index.row()).IconFile);
        return {};
    default:
        return {};
    }
}

QVariant TAppListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return FHeaders.value(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TAppListModel::flags(const QModelIndex& index) const
{
    // Read-only: no in-place editing of captions.
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

// --- views ---

template <class TBase>
TNotifyingView<TBase>::TNotifyingView(TAppListView* owner)
    : TBase(owner)
    , FOwner(owner)
{
    // Without mouse tracking, move events arrive only while a button is held, and hover would not
    // follow the pointer.
    this->setMouseTracking(true);
}

template <class TBase>
void TNotifyingView<TBase>::mouseReleaseEvent(QMouseEvent* event)
{
    // The base handler runs first so the selection is updated before the owner is told.
    TBase::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        FOwner->NotifyClick();
}

template <class TBase>
void TNotifyingView<TBase>::mouseDoubleClickEvent(QMouseEvent* event)
{
    TBase::mouseDoubleClickEvent(event);
    // Empty space holds nothing to run, whatever is selected.
    if (event->button() == Qt::LeftButton && this->indexAt(event->position().toPoint()).isValid())
        FOwner->NotifyDblClick();
}

template <class TBase>
void TNotifyingView<TBase>::mouseMoveEvent(QMouseEvent* event)
{
    TBase::mouseMoveEvent(event);
    // The position is kept so scrollContentsBy can work out the hovered row again when the
    // contents move under a pointer that has not moved.
    FMouseInside = true;
    FMousePos = event->position().toPoint();
    FOwner->NotifyHover(this->indexAt(FMousePos));
}

template <class TBase>
void TNotifyingView<TBase>::leaveEvent(QEvent* event)
{
    TBase::leaveEvent(event);
    FMouseInside = false;
    // An empty index makes the owner report row -1.
    FOwner->NotifyHover({});
}

template <class TBase>
void TNotifyingView<TBase>::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // The keypad modifier is ignored, so Enter on the keypad counts as a plain key.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
        // Both Return and Enter reach the owner as Key_Return, and only when a row is selected;
        // the key is accepted either way so the base view does not act on it.
        if (FOwner->SelectedRow() >= 0)
            FOwner->NotifyKey(Qt::Key_Return);
        event->accept();
        return;
    }
    if (plain && key == Qt::Key_Delete) {
        // Delete is passed on whether or not a row is selected.
        FOwner->NotifyKey(Qt::Key_Delete);
        event->accept();
        return;
    }
    TBase::keyPressEvent(event);
}

template <class TBase>
void TNotifyingView<TBase>::scrollContentsBy(int dx, int dy)
{
    TBase::scrollContentsBy(dx, dy);
    if (FMouseInside)
        FOwner->NotifyHover(this->indexAt(FMousePos));
}

// The template's members are defined only in this file, so these two instantiations are the bases
// that can be used.
template class TNotifyingView<QListView>;
template class TNotifyingView<QTreeView>;

TAppIconView::TAppIconView(TAppListView* owner)
    : TNotifyingView<QListView>(owner)
{
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setResizeMode(Adjust);
    setMovement(Static);
    setWrapping(true);
    setWordWrap(true);
    // Thousands of entries: lay them out in batches so the window stays responsive.
    setLayoutMode(Batched);
    // ScrollToSelection compares rows with this batch size to decide whether to finish the layout
    // first.
    setBatchSize(500);
}

TAppDetailView::TAppDetailView(TAppListView* owner)
    : TNotifyingView<QTreeView>(owner)
{
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    // Uniform heights let the tree skip measuring each row, which matters with thousands of
    // entries.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    // Header clicks sort through the filter's SetSort, not through the tree's own sorting.
    setSortingEnabled(false);
    setIconSize(QSize(16, 16));
}

// --- lvApps ---

TAppListView::TAppListView(const TCatalogue& catalogue, TEntryPictures& pictures, QWidget* parent)
    : QStackedWidget(parent)
    , FModel(new TAppListModel(catalogue, pictures, this))
    , FFilter(new TAppListFilter(this))
    , FIconView(new TAppIconView(this))
    , FDetailView(new TAppDetailView(this))
{
    FFilter->setSourceModel(FModel);
    FIconView->setModel(FFilter);
    FDetailView->setModel(FFilter);
    // One selection for both views, so switching the style keeps the selected item.
    QItemSelectionModel* oldSelection = FDetailView->selectionModel();
    FDetailView->setSelectionModel(FIconView->selectionModel());
    delete oldSelection;
    // The selection stays visible when the list loses the focus.
    QPalette palette = FIconView->palette();
    palette.setBrush(QPalette::Inactive, QPalette::Highlight,
                     palette.brush(QPalette::Active, QPalette::Highlight));
    palette.setBrush(QPalette::Inactive, QPalette::HighlightedText,
                     palette.brush(QPalette::Active, QPalette::HighlightedText));
    FIconView->setPalette(palette);
    FDetailView->setPalette(palette);

    FDetailView->header()->setSectionsMovable(false);
    FDetailView->header()->setStretchLastSection(false);
    // A click on a caption sorts by that column, a second one the other way round; no
    // indicator while the list is in catalogue order.
    FDetailView->header()->setSectionsClickable(true);
    FDetailView->header()->setSortIndicatorShown(true);
    FDetailView->header()->setSortIndicator(TAppListFilter::CatalogueOrder, Qt::AscendingOrder);
    connect(FDetailView->header(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                // The filter is sorted first, then the view scrolls to the selection's new place
                // before others are told.
                FFilter->SetSort(column, order);
                ScrollToSelection();
                emit SortChanged();
            });

    addWidget(FIconView);
    addWidget(FDetailView);
    // The selection model is shared, so this one connection covers both views.
    connect(FIconView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { emit SelectionChanged(); });
    // -2 matches no row and not -1, so the next NotifyHover emits HoverRow even when the pointer
    // is over nothing.
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] { FHoverRow = -2; });
    // The details view's columns follow what is shown: another tab, a search, an entry
    // added, changed or removed. Fitted once after a burst of changes (an import adds many).
    const auto fit = [this] { ScheduleFit(); };
    connect(FFilter, &QAbstractItemModel::modelReset, this, fit);
    connect(FFilter, &QAbstractItemModel::layoutChanged, this, fit);
    connect(FFilter, &QAbstractItemModel::rowsInserted, this, fit);
    connect(FFilter, &QAbstractItemModel::rowsRemoved, this, fit);
    connect(FFilter, &QAbstractItemModel::dataChanged, this, fit);
    // Header text changes fit the columns at once rather than through ScheduleFit.
    connect(FModel, &QAbstractItemModel::headerDataChanged, this, [this] {
        if (FViewStyle == vsReport)
            FitColumns();
    });
    // The list starts in icon style.
    SetViewStyle(vsIcon);
}

QItemSelectionModel* TAppListView::SelectionModel() const
{
    return FIconView->selectionModel();
}

QAbstractItemView* TAppListView::CurrentView() const
{
    if (FViewStyle == vsReport)
        return FDetailView;
    return FIconView;
}

void TAppListView::SetViewStyle(int style)
{
    // The style is clamped to 0..3; detail style falls to the default case and leaves the icon
    // view's settings as they were.
    FViewStyle = qBound(0, style, 3);
    switch (FViewStyle) {
    case vsIcon:
        FIconView->setViewMode(QListView::IconMode);
        FIconView->setIconSize(QSize(32, 32));
        FIconView->setGridSize(QSize(90, 70));
        FIconView->setFlow(QListView::LeftToRight);
        // IconMode sets free movement, which is turned back to static here.
        FIconView->setMovement(QListView::Static);
        break;
    case vsSmallIcon:
        FIconView->setViewMode(QListView::ListMode);
        FIconView->setIconSize(QSize(16, 16));
        FIconView->setGridSize(QSize(150, 22));
        FIconView->setFlow(QListView::LeftToRight);
        break;
    case vsList:
        FIconView->setViewMode(QListView::ListMode);
        FIconView->setIconSize(QSize(16, 16));
        FIconView->setGridSize(QSize(150, 20));
        FIconView->setFlow(QListView::TopToBottom);
        break;
    default:
        break;
    }
    // Changing the view mode resets wrapping (ListMode turns it off), so wrapping and resizing are
    // set again for every style.
    FIconView->setWrapping(true);
    FIconView->setResizeMode(QListView::Adjust);
    setCurrentWidget(CurrentView());
    if (FViewStyle == vsSmallIcon)
        Arrange();
    if (FViewStyle == vsReport)
        FitColumns();
    ScrollToSelection();
}

void TAppListView::ScrollToSelection()
{
    const QModelIndexList selected = SelectionModel()->selectedIndexes();
    if (selected.isEmpty()) {
        CurrentView()->scrollToTop();
        return;
    }
    // Proxy rows are used here; with single selection the first selected index gives the row, even
    // when all its columns are selected.
    const int row = selected.first().row();
    // Icons are laid out in batches; one beyond the first batch has no place to scroll to
    // until the layout is complete.
    if (CurrentView() == FIconView && row >= FIconView->batchSize()) {
        // One full single-pass layout gives every item a place, after which batched layout is
        // restored for later changes.
        FIconView->setLayoutMode(QListView::SinglePass);
        FIconView->doItemsLayout();
        FIconView->setLayoutMode(QListView::Batched);
    }
    CurrentView()->scrollTo(FFilter->index(row, 0));
}

void TAppListView::ScheduleFit()
{
    if (FFitScheduled || FViewStyle != vsReport)
        return;
    FFitScheduled = true;
    // Many signals in one event-loop pass, such as an import adding many entries, lead to one fit;
    // the style is checked again because it can change before the timer fires.
    QTimer::singleShot(0, this, [this] {
        FFitScheduled = false;
        if (FViewStyle == vsReport)
            FitColumns();
    });
}

void TAppListView::FitColumns()
{
    // A one-time resize to the current contents; the sections keep these widths until the next
    // fit.
    FDetailView->header()->resizeSections(QHeaderView::ResizeToContents);
}

int TAppListView::SelectedRow() const
{
    const QModelIndexList rows = SelectionModel()->selectedIndexes();
    if (rows.isEmpty())
        return -1;
    // The proxy row is mapped back, so callers get the catalogue row.
    return FFilter->mapToSource(rows.first()).row();
}

void TAppListView::SelectRow(int row)
{
    // Any row outside the catalogue, including -1, clears the selection.
    if (row < 0 || row >= FModel->rowCount()) {
        SelectionModel()->clearSelection();
        return;
    }
    const QModelIndex index = FFilter->mapFromSource(FModel->index(row, 0));
    // The row is also hidden when it belongs to another tab.
    if (!index.isValid()) {
        // Hidden by the search.
        SelectionModel()->clearSelection();
        return;
    }
    // setCurrentIndex also moves the current item, so keyboard navigation continues from the
    // selected row.
    SelectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    ScrollToSelection();
}

void TAppListView::Arrange()
{
    if (FViewStyle != vsReport)
        FIconView->doItemsLayout();
}

void TAppListView::NotifyHover(const QModelIndex& index)
{
    // Hover is tracked by catalogue row, so HoverRow is emitted only when the hovered row actually
    // changes.
    const int row = index.isValid() ? FFilter->mapToSource(index).row() : -1;
    if (row == FHoverRow)
        return;
    FHoverRow = row;
    emit HoverRow(row);
}

void TAppListView::SetSort(int column, Qt::SortOrder order)
{
    {
        // Not the user's choice: no SortChanged.
        const QSignalBlocker quiet(FDetailView->header());
        FDetailView->header()->setSortIndicator(column, order);
    }
    FFilter->SetSort(column, order);
    ScrollToSelection();
}

int TAppListView::SortColumn() const
{
    // Gives -1 while the list is in catalogue order.
    return FFilter->sortColumn();
}

Qt::SortOrder TAppListView::SortOrder() const
{
    return FFilter->sortOrder();
}
