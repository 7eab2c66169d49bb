#pragma once
// A borderless pop-up list: shown next to the control that opened it, it hands the chosen
// item's value to its owner and closes, or closes as soon as it loses the focus.
#include <QColor>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QListWidget;
class QListWidgetItem;
struct TCodePageItem;

// One item of the pick list: its text and the value handed to OnSelect.
struct TListSelectItem {
    QString Text;
    int Value = 0;
};

class TListSelectDialog : public QWidget {
    Q_OBJECT
public:
    // Receives the value associated with the chosen item.
    using TOnSelect = std::function<void(int AIndex)>;

    explicit TListSelectDialog(QWidget* parent = nullptr);

    void Clear();
    // Copies the items with their values and selects the row AIndex when it is not negative.
    void Assign(const QList<TListSelectItem>& AItems, int AIndex);
    // The code page list: texts with their code page numbers as values.
    void Assign(const QList<TCodePageItem>& AItems, int AIndex);
    // Appends the item with its own position as its value.
    void Add(const QString& AItem);
    // Appends the item with AIndex as its value.
    void AddItem(const QString& AItem, int AIndex);
    // Appends each item with Prefix put before it.
    void AddList(const QStringList& AItems, const QString& Prefix);
    QString GetItem(int Index) const;
    int Count() const;

    // Shows the pop-up with its top-left corner at APos, AHeight high when that is positive
    // and less than the whole list needs; nothing happens for an empty list.
    void ShowList(const QPoint& APos, int AHeight);

    // The smallest width the pop-up takes; 0 by default.
    int MinWidth() const { return FWidth; }
    void SetMinWidth(int width) { FWidth = width; }
    const TOnSelect& OnSelect() const { return FOnSelect; }
    void SetOnSelect(TOnSelect handler) { FOnSelect = std::move(handler); }
    QColor BakColor() const;
    void SetBakColor(const QColor& color);
    bool Sorted() const;
    void SetSorted(bool sorted);

    // Height of one item at 96 dots per inch.
    static constexpr int ItemHeight = 17;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void lbSelectClick(QListWidgetItem* item);

    QListWidget* lbSelect;
    int FWidth = 0;
    TOnSelect FOnSelect;
};
