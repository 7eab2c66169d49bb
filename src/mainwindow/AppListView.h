#pragma once
// The list of the catalogue's entries: one live model, shown by an icon view (large icons,
// small icons, list) and a details view with seven columns through the tab's and search's proxy.
#include <QAbstractTableModel>
#include <QHash>
#include <QIcon>
#include <QListView>
#include <QStackedWidget>
#include <QStringList>
#include <QTreeView>

#include <vector>

class TCatalogue;
class TDosBoxApp;
class TEntryPictures;

// Every catalogue entry, a row each in catalogue order (the row is the entry's index), live:
// a changed entry is one dataChanged, an added or removed one one inserted or removed row.
// The proxy between it and the views shows the current tab's entries the search finds.
class TAppListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int ColumnCount = 7;
    static constexpr int DescriptionColumn = 6;

    TAppListModel(const TCatalogue& catalogue, TEntryPictures& pictures, QObject* parent = nullptr);

    const TDosBoxApp& App(int row) const;
    // A column's text: AppName, AppPath, AppFile, Parameters, CdPath, ManFile, Description.
    QString Text(int row, int column) const;
    // The entry's tab (its category, the default one for none).
    const QString& Tab(int row) const;
    // The entry's folded search text, made when first asked and again after the entry changed.
    const QString& SearchText(int row) const;
    // The name of the default category changed (another language): tabs and search texts
    // are made anew when next asked for (the proxy must filter again).
    void CategoryNamesChanged();
    // Column captions in the current language.
    void SetHeaders(const QStringList& headers);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    // What the model made of an entry, dropped when the entry changes.
    struct TRow {
        QString Search;
        bool SearchMade = false;
    };
    const TCatalogue& FCatalogue;
    TEntryPictures& FPictures;
    mutable std::vector<TRow> FRows;
    // The tab of each stored category name: a large catalogue repeats a few names.
    mutable QHash<QString, QString> FTabs;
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

    TAppListView(const TCatalogue& catalogue, TEntryPictures& pictures, QWidget* parent = nullptr);

    // Every entry in catalogue order; rows here are the catalogue indexes that SelectedRow,
    // SelectRow and HoverRow speak of, whatever the views show.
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
    // FitColumns once the events under way are handled (in the details style).
    void ScheduleFit();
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
    bool FFitScheduled = false;
};
