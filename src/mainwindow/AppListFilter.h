#pragma once
// The current tab's entries, searched and sorted: a proxy between the list's model and its
// views. The model keeps the catalogue order; the proxy hides the entries of other tabs and
// those a search does not find, and puts the rest in the chosen order.
#include "catalogue/EntrySearch.h"

#include <QCollator>
#include <QCollatorSortKey>
#include <QSortFilterProxyModel>

#include <vector>

class TAppListModel;

class TAppListFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // Sort column meaning the catalogue's own order.
    static constexpr int CatalogueOrder = -1;

    explicit TAppListFilter(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;

    // Shows the entries of this tab (a category name); none until a tab is given.
    void SetTab(const QString& tab);
    const QString& Tab() const { return FTab; }
    // Shows only the entries the query finds; an empty query finds every entry. The views are
    // laid out again once, not row by row.
    void SetQuery(const TSearchQuery& query);
    bool IsSearching() const { return !FQuery.IsEmpty(); }
    const TSearchQuery& Query() const { return FQuery; }
    // Sorts by a column's texts (letter case ignored, numbers by value), or in catalogue order.
    void SetSort(int column, Qt::SortOrder order);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    const TAppListModel* Source() const;

    QString FTab;
    TSearchQuery FQuery;
    QCollator FCollator;
    // Sort keys of the sort column's texts by source row, made once per column and dropped
    // when the rows or their texts change.
    mutable std::vector<QCollatorSortKey> FKeys;
    mutable int FKeysColumn = CatalogueOrder;
};
