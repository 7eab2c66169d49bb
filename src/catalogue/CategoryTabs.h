#pragma once
// The catalogue's categories: one tab per category in use, in the order the categories first
// appeared, each with the number of its entries. No widgets: the window mirrors this list into
// its tab bar.
#include <QString>
#include <QStringList>

#include <vector>

class TDosBoxApp;

class TCategoryTabs {
public:
    struct TAddResult {
        int Index = -1;       // the category's tab
        bool Created = false; // the tab is new, appended at the end
    };

    // The translated name of the category of entries without one.
    static QString DefaultCategory();
    // Whether a stored category is none of the entry's own: empty, or the default category's
    // name in any installed language ("Miscellaneous", "Verschiedenes"), case ignored. Such
    // entries stay in the default category whatever the language.
    static bool IsDefaultName(const QString& category);
    // An entry's category: DefaultCategory for one without a category of its own.
    static QString CategoryOf(const TDosBoxApp& app);
    // Whether an entry is shown on the tab of this category.
    static bool BelongsTo(const TDosBoxApp& app, const QString& category);
    // The text a tab shows for a category: a "&" in a name is text, not an access key.
    static QString Caption(const QString& category);

    // One more entry of this category; a category not yet known gets a new tab at the end.
    // Names differing only in case share the tab of the first one.
    // count entries at once: a catalogue read adds each category once.
    TAddResult Add(const QString& category, int count = 1);
    // One entry of this category less; returns the index of the tab removed with the last
    // entry, -1 while the tab stays (or the category is unknown).
    int Remove(const QString& category);
    // Renames the tab of a category; returns its index, -1 when there is none.
    int Rename(const QString& category, const QString& newName);

    // The tab of a category (case ignored), -1 when there is none.
    int IndexOf(const QString& category) const;
    int Count() const { return int(FTabs.size()); }
    // The name and number of entries of a tab; an empty name and 0 out of range.
    QString Name(int index) const;
    int EntryCount(int index) const;
    // The names in tab order.
    QStringList Names() const;

private:
    struct TTab {
        QString Name;
        int Count = 0;
    };
    std::vector<TTab> FTabs;
};
