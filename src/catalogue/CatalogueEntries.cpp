/*
 * Matches names given on the command line to catalogue entries, and builds the messages shown when
 * a name or the catalogue file is missing. FindNameIndex tries stricter matches first and looser
 * ones after, so an exact name always wins over a folded one. SimilarNames ranks near misses for
 * UnknownEntryMessage: containment first, then a few typing mistakes by EditDistance.
 * ReadEntryList reads only the name and category of each entry section found by FindEntrySections,
 * in the file CatalogueFileToRead chooses.
 */
#include "catalogue/CatalogueEntries.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/EntrySearch.h"
#include "support/CommandLine.h"
#include "support/IniDocument.h"
#include "support/PathUtils.h"

#include <QCoreApplication>
#include <QDir>

#include <algorithm>

namespace {

// Edits (insert, delete, replace, swap of neighbours) that turn a into b.
int EditDistance(const QString& a, const QString& b)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // d[i][j] is the distance between the first i characters of a and the first j of b, so the
    // table has (n+1)×(m+1) cells.
    std::vector<std::vector<int>> d(size_t(n + 1), std::vector<int>(size_t(m + 1)));
    for (qsizetype i = 0; i <= n; ++i)
        d[size_t(i)][0] = int(i);
    for (qsizetype j = 0; j <= m; ++j)
        d[0][size_t(j)] = int(j);
    for (qsizetype i = 1; i <= n; ++i) {
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            int best = std::min({d[size_t(i - 1)][size_t(j)] + 1, d[size_t(i)][size_t(j - 1)] + 1,
                                 d[size_t(i - 1)][size_t(j - 1)] + cost});
            // A swap of two neighbours counts as one edit, not two: "ab" against "ba" gives 1.
            if (i > 1 && j > 1 && a.at(i - 1) == b.at(j - 2) && a.at(i - 2) == b.at(j - 1))
                best = std::min(best, d[size_t(i - 2)][size_t(j - 2)] + 1);
            d[size_t(i)][size_t(j)] = best;
        }
    }
    return d[size_t(n)][size_t(m)];
}

// Names longer than this are compared by containment only: the distance table grows with the
// product of the lengths.
constexpr qsizetype MaxComparedLength = 256;

} // namespace

int FindNameIndex(const QStringList& names, const QString& name)
{
    // The passes run in order, so an exact name later in the list wins over a case-only match
    // earlier in it.
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i) == name)
            return int(i);
    for (qsizetype i = 0; i < names.size(); ++i)
        if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    for (qsizetype i = 0; i < names.size(); ++i)
        if (ListedName(names.at(i)).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    // Accents as the window's search treats them: "Cafe" finds "Café", but only when no other
    // name folds to the same text, so that a command line never picks one of two at random.
    if (name.isEmpty())
        return -1;
    const QString wanted = FoldForSearch(name);
    int found = -1;
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (FoldForSearch(names.at(i)) != wanted && FoldForSearch(ListedName(names.at(i))) != wanted)
            continue;
        // A second folded match makes the name ambiguous, and the lookup then gives no entry at
        // all.
        if (found >= 0)
            return -1;
        found = int(i);
    }
    return found;
}

int FindAppByName(const TAppList& apps, const QString& name)
{
    QStringList names;
    names.reserve(qsizetype(apps.size()));
    for (const auto& app : apps)
        names << app->AppName;
    return FindNameIndex(names, name);
}

QStringList SimilarNames(const QStringList& names, const QString& name, int max)
{
    const QString wanted = name.toCaseFolded();
    struct TCandidate {
        int Score;
        QString Name;
    };
    std::vector<TCandidate> candidates;
    for (const QString& candidate : names) {
        if (candidate.isEmpty())
            continue;
        const QString folded = candidate.toCaseFolded();
        int score = -1;
        // Containment scores 0, so it ranks before every typing-mistake match. An empty name skips
        // this test, because every text contains the empty one.
        if (!wanted.isEmpty() && (folded.contains(wanted) || wanted.contains(folded))) {
            score = 0;
        } else if (folded.size() <= MaxComparedLength && wanted.size() <= MaxComparedLength) {
            // A few mistakes, more for longer names.
            const int distance = EditDistance(folded, wanted);
            const qsizetype longer = std::max(folded.size(), wanted.size());
            // The allowed distance is at least 2, and a third of the longer name beyond that. With
            // 12 characters, up to 4 edits are allowed; with 4 characters, only 2.
            const int allowed = int(std::max<qsizetype>(2, longer / 3));
            if (distance <= allowed)
                score = distance;
        }
        // A name listed twice is offered once, with the score of its first occurrence.
        if (score >= 0
            && std::none_of(candidates.begin(), candidates.end(),
                            [&](const TCandidate& c) { return c.Name == candidate; }))
            candidates.push_back({score, candidate});
    }
    // The sort is stable, so names with the same score keep their order from the list.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const TCandidate& a, const TCandidate& b) { return a.Score < b.Score; });
    QStringList result;
    for (const TCandidate& candidate : candidates) {
        // A max of 0 or less gives an empty list.
        if (result.size() >= max)
            break;
        result << candidate.Name;
    }
    return result;
}

QString UnknownEntryMessage(const QString& name, const QStringList& similar)
{
    QString message =
        QCoreApplication::translate("CatalogueEntries", "No entry is named \"%1\".").arg(name);
    if (!similar.isEmpty()) {
        QStringList quoted;
        for (const QString& candidate : similar)
            quoted << QLatin1Char('"') + candidate + QLatin1Char('"');
        message += QLatin1Char('\n')
            + QCoreApplication::translate("CatalogueEntries", "Names that come close: %1")
                  .arg(quoted.join(QStringLiteral(", ")));
    }
    return message;
}

QString MissingCatalogueMessage(const QString& fileName)
{
    return QCoreApplication::translate("CatalogueEntries",
                                       "The catalogue file \"%1\" does not exist.")
        .arg(QDir::toNativeSeparators(fileName));
}

QString CatalogueFileToRead(const QString& iniName)
{
    // The file beside the program is taken only while iniName is missing. When both are missing,
    // iniName itself is returned, and ReadEntryList then gives no entries.
    if (!FileExists(iniName)) {
        const QString portable = ProgramPath() + ExtractFileName(iniName);
        if (FileExists(portable))
            return portable;
    }
    return iniName;
}

std::vector<TListedEntry> ReadEntryList(const QString& fileName)
{
    std::vector<TListedEntry> entries;
    if (!FileExists(fileName))
        return entries;
    const auto ini = TUnicodeIniFile::CreateForRead(fileName);
    // The sections come in entry order, and sections that hold no entry are already left out.
    for (const QString& section : FindEntrySections(*ini).Sections) {
        TListedEntry entry;
        entry.Name = ini->ReadString(section, QStringLiteral("AppName"), QString());
        entry.Category = ini->ReadString(section, QStringLiteral("Category"), QString());
        // A section whose name is empty still counts as an entry for the catalogue, but it cannot
        // be named on the command line, so it is not listed.
        if (!entry.Name.isEmpty())
            entries.push_back(std::move(entry));
    }
    return entries;
}
