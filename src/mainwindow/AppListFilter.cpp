#include "mainwindow/AppListFilter.h"

#include "mainwindow/AppListView.h"

#include <QLocale>

TAppListFilter::TAppListFilter(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    // The C locale compares code points only, ignoring the options below.
    if (QLocale().language() == QLocale::C)
        FCollator.setLocale(QLocale(QLocale::English));
    FCollator.setCaseSensitivity(Qt::CaseInsensitive);
    FCollator.setNumericMode(true);
    // Keeps the catalogue order until a sort is chosen.
    setDynamicSortFilter(true);
}

void TAppListFilter::setSourceModel(QAbstractItemModel* model)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    QSortFilterProxyModel::setSourceModel(model);
    if (model)
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { FKeys.clear(); });
}

void TAppListFilter::SetMatches(std::vector<bool> matches, bool active)
{
    FMatches = std::move(matches);
    FActive = active;
    // invalidate() lays the views out once; invalidateFilter() would report every hidden
    // range on its own, which costs far more with thousands of scattered rows.
    invalidate();
}

void TAppListFilter::SetSort(int column, Qt::SortOrder order)
{
    if (column != FKeysColumn)
        FKeys.clear();
    sort(column, order);
}

bool TAppListFilter::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!FActive)
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const int app = sourceModel()->data(index, TAppListModel::AppIndexRole).toInt();
    return app >= 0 && size_t(app) < FMatches.size() && FMatches[size_t(app)];
}

bool TAppListFilter::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const int column = left.column();
    const int rows = sourceModel()->rowCount();
    if (FKeysColumn != column || FKeys.size() != size_t(rows)) {
        FKeys.clear();
        FKeys.reserve(size_t(rows));
        for (int row = 0; row < rows; ++row)
            FKeys.push_back(FCollator.sortKey(
                sourceModel()->data(sourceModel()->index(row, column), Qt::DisplayRole).toString()));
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
