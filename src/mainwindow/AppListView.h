#pragma once
// The list of the current category's entries: one model shown by an icon view (large icons,
// small icons, list) and a details view with seven columns.
#include <QAbstractTableModel>
#include <QIcon>
#include <QListView>
#include <QPixmap>
#include <QStackedWidget>
#include <QStringList>
#include <QTreeView>

#include <vector>

// One shown entry.
struct TAppListItem {
    int AppIndex = -1;  // index in the catalogue
    QStringList Texts;  // AppName, AppPath, AppFile, Parameters, CdPath, ManFile, Description
};

// The shown entries with the two image lists (32x32 and 16x16, one image per item at the
// item's row).
class TAppListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 7;
    static constexpr int DescriptionColumn = 6;
    static constexpr int AppIndexRole = Qt::UserRole + 1;

    explicit TAppListModel(QObject* parent = nullptr);

    // Replaces every item and both image lists at once.
    void SetItems(std::vector<TAppListItem> items, QList<QPixmap> largeImages,
                  QList<QPixmap> smallImages);
    void Clear();
    const TAppListItem& Item(int row) const { return FItems[size_t(row)]; }
    const QList<QPixmap>& LargeImages() const { return FLargeImages; }
    const QList<QPixmap>& SmallImages() const { return FSmallImages; }
    // Column captions in the current language.
    void SetHeaders(const QStringList& headers);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<TAppListItem> FItems;
    QList<QPixmap> FLargeImages;
    QList<QPixmap> FSmallImages;
    std::vector<QIcon> FIcons; // both images of an item, the view picks by its icon size
    QStringList FHeaders;
};

class TAppListView;
class TAppListFilter;

// A view that tells the list about clicks, double clicks on items, the keys that run
// commands and the item under the mouse.
template <class TBase>
class TNotifyingView : public TBase {
public:
    explicit TNotifyingView(TAppListView* owner);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Scrolling moves other items under a resting mouse pointer.
    void scrollContentsBy(int dx, int dy) override;

private:
    TAppListView* FOwner;
    bool FMouseInside = false;
    QPoint FMousePos; // in the viewport
};

// The icon and list styles.
class TAppIconView : public TNotifyingView<QListView> {
public:
    explicit TAppIconView(TAppListView* owner);
};

// The details style.
class TAppDetailView : public TNotifyingView<QTreeView> {
public:
    explicit TAppDetailView(TAppListView* owner);
};

// lvApps: both views over one model and one selection, only one of them shown.
class TAppListView : public QStackedWidget {
    Q_OBJECT
public:
    enum TViewStyle { vsIcon = 0, vsSmallIcon = 1, vsList = 2, vsReport = 3 };

    explicit TAppListView(QWidget* parent = nullptr);

    // The entries of the current category in catalogue order; rows here are the rows that
    // SelectedRow, SelectRow and HoverRow speak of, whatever the views show.
    TAppListModel* Model() const { return FModel; }
    // What the views show: the model searched and sorted.
    TAppListFilter* Filter() const { return FFilter; }
    QItemSelectionModel* SelectionModel() const;
    TAppIconView* IconView() const { return FIconView; }
    TAppDetailView* DetailView() const { return FDetailView; }
    // The view of the current style.
    QAbstractItemView* CurrentView() const;

    int ViewStyle() const { return FViewStyle; }
    // Switches the style; the selected item stays selected and is scrolled into view.
    void SetViewStyle(int style);
    // Row of the selected item, -1 when none is selected.
    int SelectedRow() const;
    void SelectRow(int row);
    // Scrolls the selected item into view (the top without a selection).
    void ScrollToSelection();
    // Arranges the icons again (default arrangement).
    void Arrange();
    // Sizes the details view's columns to their captions and texts.
    void FitColumns();
    // The order of every view: a column of the model, or TAppListFilter::CatalogueOrder. The
    // details view's header shows it; a click on a header changes it.
    void SetSort(int column, Qt::SortOrder order);
    int SortColumn() const;
    Qt::SortOrder SortOrder() const;

    // Called by the views after they handled the event.
    void NotifyClick() { emit ItemClick(); }
    void NotifyDblClick() { emit ItemDblClick(); }
    void NotifyHover(const QModelIndex& index);
    void NotifyKey(int key) { emit CommandKey(key); }

signals:
    void ItemClick();
    // A double click on an item (never on empty space).
    void ItemDblClick();
    // Enter (Qt::Key_Return) with an item selected, or Delete, pressed in a view.
    void CommandKey(int key);
    // The row under the mouse pointer, -1 over no item.
    void HoverRow(int row);
    void SelectionChanged();
    // The user chose another order in the details view's header.
    void SortChanged();

private:
    TAppListModel* FModel;
    TAppListFilter* FFilter;
    TAppIconView* FIconView;
    TAppDetailView* FDetailView;
    int FViewStyle = vsIcon;
    int FHoverRow = -2;
};
