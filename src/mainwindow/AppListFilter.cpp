#include "mainwindow/AppListFilter.h"

#include "mainwindow/AppListView.h"
#include "support/StringUtils.h"

TAppListFilter::TAppListFilter(QObject* parent)
    : QSortFilterProxyModel(parent)
    , FCollator(NameCollator())
{
    // Keeps the catalogue order until a sort is chosen.
    setDynamicSortFilter(true);
}

void TAppListFilter::setSourceModel(QAbstractItemModel* model)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    // Before the proxy's own handlers, which may sort the changed rows at once.
    if (model) {
        const auto dropKeys = [this] { FKeys.clear(); };
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, dropKeys);
        connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, dropKeys);
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, dropKeys);
        connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, dropKeys);
        connect(model, &QAbstractItemModel::dataChanged, this, dropKeys);
    }
    QSortFilterProxyModel::setSourceModel(model);
}

const TAppListModel* TAppListFilter::Source() const
{
    return static_cast<const TAppListModel*>(sourceModel());
}

void TAppListFilter::SetTab(const QString& tab)
{
    if (tab == FTab)
        return;
    FTab = tab;
    // invalidate() lays the views out once; invalidateFilter() would report every hidden
    // range on its own, which costs far more with thousands of scattered rows.
    invalidate();
}

void TAppListFilter::SetQuery(const TSearchQuery& query)
{
    FQuery = query;
    invalidate();
}

void TAppListFilter::SetSort(int column, Qt::SortOrder order)
{
    if (column != FKeysColumn)
        FKeys.clear();
    sort(column, order);
}

bool TAppListFilter::filterAcceptsRow(int sourceRow, const QModelIndex&) const
{
    // Nothing before the first tab is chosen: a catalogue being read is not shown whole first.
    const TAppListModel* source = Source();
    if (FTab.isEmpty() || source->Tab(sourceRow).compare(FTab, Qt::CaseInsensitive) != 0)
        return false;
    return FQuery.IsEmpty() || FQuery.Matches(source->SearchText(sourceRow));
}

bool TAppListFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int column = left.column();
    const int rows = sourceModel()->rowCount();
    if (FKeysColumn != column || FKeys.size() != size_t(rows)) {
        FKeys.clear();
        FKeys.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row)
            FKeys.push_back(FCollator.sortKey(Source()->Text(row, column)));
        FKeysColumn = column;
    }
    const int order = FKeys[size_t(left.row())].compare(FKeys[size_t(right.row())]);
    if (order != 0)
        return order < 0;
    // Equal texts in catalogue order, whatever the order before; a descending sort asks
    // with the rows swapped.
    return sortOrder() == Qt::AscendingOrder ? left.row() < right.row()
                                             : left.row() > right.row();
}
