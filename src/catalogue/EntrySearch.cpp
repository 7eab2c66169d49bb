#include "catalogue/EntrySearch.h"

#include "catalogue/AppSettings.h"

#include <algorithm>

namespace {

// Appends the folded form of one character: its base letters without combining marks.
void AppendFolded(QString& out, QChar c)
{
    if (c.unicode() < 0x80) {
        out += c.toLower();
        return;
    }
    if (c.category() == QChar::Mark_NonSpacing)
        return;
    const QString decomposed = c.decomposition();
    if (decomposed.isEmpty()) {
        out += c.toCaseFolded();
        return;
    }
    // Canonical and compatibility decompositions both lead to the base letter ("ﬁ" to "fi").
    for (const QChar part : decomposed)
        AppendFolded(out, part);
}

} // namespace

QString FoldForSearch(const QString& text)
{
    // Most names and paths are plain ASCII: lower case is all there is to do.
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](QChar c) { return c.unicode() < 0x80; });
    if (ascii)
        return text.toLower();
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size()) {
            // Outside the basic plane: kept as it is, in lower case where it has one.
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1));
            const char32_t lower = QChar::toLower(code);
            out += QString::fromUcs4(&lower, 1);
            ++i;
            continue;
        }
        AppendFolded(out, c);
    }
    return out;
}

QString EntrySearchText(const TDosBoxApp& app, const QString& category)
{
    const QChar line(QLatin1Char('\n'));
    return FoldForSearch(app.AppName + line + app.Description + line + category + line
                         + app.AppPath + line + app.AppFile);
}

TSearchQuery::TSearchQuery(const QString& text)
{
    // Blanks of any kind (a tab pasted in) separate words.
    FWords = FoldForSearch(text).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

bool TSearchQuery::Matches(const QString& text) const
{
    for (const QString& word : FWords)
        if (!text.contains(word))
            return false;
    return true;
}
