#pragma once
// Matching entries against a search text as the user types it: letter case and accents are
// ignored ("a" finds "á"), letters are not spelled out ("ae" does not find "ä"). No widgets.
#include <QString>
#include <QStringList>

class TDosBoxApp;

// The text with its letters in lower case and their accents removed.
QString FoldForSearch(const QString& text);

// What a search looks at in an entry, folded: name, description, category, folder and program,
// one a line. category is the category the entry is shown in.
QString EntrySearchText(const TDosBoxApp& app, const QString& category);

// A search text split into words; an entry matches when each word occurs somewhere in it.
class TSearchQuery {
public:
    explicit TSearchQuery(const QString& text = {});
    // Nothing to search for: every entry matches.
    bool IsEmpty() const { return FWords.isEmpty(); }
    // text: as EntrySearchText gives it.
    bool Matches(const QString& text) const;

private:
    QStringList FWords;
};
