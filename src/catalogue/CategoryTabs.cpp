/*
 * Keeps the category tabs as an ordered list of names with entry counts, matched without regard to
 * case. Add and Remove maintain the counts and report the index of a tab that appears or
 * disappears. An entry with an empty category, or with the default category's name in any
 * installed language, falls under the default tab, which is named in the current language.
 */
#include "catalogue/CategoryTabs.h"

#include "catalogue/AppSettings.h"
#include "support/LangUtils.h"

#include <QCoreApplication>

namespace {

bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

namespace {

// The main window's text: the tabs are part of it.
const char* const DefaultContext = "TfrmMain";
const char* const DefaultSource = QT_TRANSLATE_NOOP("TfrmMain", "Miscellaneous");

// The default category's name in every installed language, read once per data folder.
const QStringList& DefaultNamesOfAllLanguages()
{
    // Cached per data folder: a change of DataFolder rereads the translations on the next call.
    static QString folder;
    static QStringList names;
    static bool read = false;
    const QString current = DataFolder();
    if (!read || current != folder) {
        names = TranslationsInAllLanguages(QLatin1String(DefaultDomain), DefaultContext,
                                           DefaultSource);
        // The untranslated name comes first, so a category saved as "Miscellaneous" matches even
        // when no translation is installed.
        names.prepend(QLatin1String(DefaultSource));
        folder = current;
        read = true;
    }
    return names;
}

} // namespace

QString TCategoryTabs::DefaultCategory()
{
    return QCoreApplication::translate(DefaultContext, DefaultSource);
}

bool TCategoryTabs::IsDefaultName(const QString& category)
{
    if (category.isEmpty() || SameText(category, DefaultCategory()))
        return true;
    for (const QString& name : DefaultNamesOfAllLanguages())
        if (SameText(category, name))
            return true;
    return false;
}

QString TCategoryTabs::CategoryOf(const TDosBoxApp& app)
{
    return IsDefaultName(app.Category) ? DefaultCategory() : app.Category;
}

bool TCategoryTabs::BelongsTo(const TDosBoxApp& app, const QString& category)
{
    return SameText(CategoryOf(app), category);
}

QString TCategoryTabs::Caption(const QString& category)
{
    // Doubling '&' keeps the tab from reading it as a mnemonic: "R&D" becomes "R&&D" and is shown
    // as "R&D".
    return QString(category).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

TCategoryTabs::TAddResult TCategoryTabs::Add(const QString& category, int count)
{
    const int index = IndexOf(category);
    if (index >= 0) {
        // A name already present in any case only adds to that tab's count and keeps its first
        // spelling; false tells the caller no tab was added.
        FTabs[size_t(index)].Count += count;
        return {index, false};
    }
    FTabs.push_back({category, count});
    return {Count() - 1, true};
}

int TCategoryTabs::Remove(const QString& category)
{
    const int index = IndexOf(category);
    // The count drops first: from 2 it falls to 1, the tab stays and -1 is returned; only at zero
    // is the tab erased and its former index returned.
    if (index < 0 || --FTabs[size_t(index)].Count > 0)
        return -1;
    FTabs.erase(FTabs.begin() + index);
    return index;
}

int TCategoryTabs::Rename(const QString& category, const QString& newName)
{
    const int index = IndexOf(category);
    // Position and count are kept; -1 when no tab matches.
    if (index >= 0)
        FTabs[size_t(index)].Name = newName;
    return index;
}

int TCategoryTabs::IndexOf(const QString& category) const
{
    for (size_t i = 0; i < FTabs.size(); ++i)
        if (SameText(FTabs[i].Name, category))
            return int(i);
    return -1;
}

QString TCategoryTabs::Name(int index) const
{
    return index >= 0 && index < Count() ? FTabs[size_t(index)].Name : QString();
}

int TCategoryTabs::EntryCount(int index) const
{
    return index >= 0 && index < Count() ? FTabs[size_t(index)].Count : 0;
}

QStringList TCategoryTabs::Names() const
{
    QStringList names;
    for (const TTab& tab : FTabs)
        names << tab.Name;
    return names;
}
