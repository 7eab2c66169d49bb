#pragma once
// Search and sorting of the shown entries: a proxy between the list's model and its views.
// The model keeps the catalogue order; the proxy hides the entries a search does not find and
// puts the rest in the chosen order.
#include <QCollator>
#include <QCollatorSortKey>
#include <QSortFilterProxyModel>

#include <vector>

class TAppListFilter : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // Sort column meaning the catalogue's own order.
    static constexpr int CatalogueOrder = -1;

    explicit TAppListFilter(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* model) override;

    // Shows the rows whose entries (by catalogue index) are marked; without a search (active
    // false) every row. The views are laid out again once, not row by row.
    void SetMatches(std::vector<bool> matches, bool active);
    bool IsSearching() const { return FActive; }
    // Sorts by a column's texts (letter case ignored, numbers by value), or in catalogue order.
    void SetSort(int column, Qt::SortOrder order);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    std::vector<bool> FMatches;
    bool FActive = false;
    QCollator FCollator;
    // Sort keys of the sort column's texts by source row, made once per list and column.
    mutable std::vector<QCollatorSortKey> FKeys;
    mutable int FKeysColumn = CatalogueOrder;
};
