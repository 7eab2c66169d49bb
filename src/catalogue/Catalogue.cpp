/*
 * Implements the catalogue's entry operations and its check for changes on disk. Each change keeps
 * three stores in step: FApps, the owned entries; FIds, each entry's id once; and FCategories, the
 * tab names with their counts. It also marks the touched entries as changed for saving. Add,
 * Remove, Move and ResetEntries emit an about-to signal before the change and a done signal after
 * it; Change emits EntryChanged afterwards. CategoriesChanged follows only when a tab appeared,
 * went or was renamed. ChangedOnDisk compares the file's current stamp with the one taken at the
 * last read or write.
 */
#include "catalogue/Catalogue.h"

#include "platform/FileStamp.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>

#include <algorithm>

namespace {

// Category names are compared without regard to case.
bool SameText(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QString DiskChangeQuestion(const QString& fileName)
{
    return QCoreApplication::translate(
               "CatalogueWatch",
               "The catalogue \"%1\" was changed by another program since Tarvik read it.\n\n"
               "Reload it (the change just made here is lost), or overwrite it with Tarvik's "
               "catalogue (the other program's change is lost)?")
        .arg(QDir::toNativeSeparators(fileName));
}

TCatalogue::TCatalogue(QObject* parent) : QObject(parent) {}

TCatalogue::~TCatalogue() = default;

int TCatalogue::IndexOf(const QUuid& id) const
{
    // A null id never matches, and the search is linear over the entries.
    if (id.isNull())
        return -1;
    for (size_t i = 0; i < FApps.size(); ++i)
        if (FApps[i]->Id == id)
            return int(i);
    return -1;
}

void TCatalogue::EnsureUniqueId(TDosBoxApp& app) const
{
    // A non-null id that no other entry holds is kept; otherwise random ids are drawn until one is
    // free. Change removes the entry's old id from FIds before calling this, so it counts as taken
    // only by others.
    if (!app.Id.isNull() && !FIds.contains(app.Id))
        return;
    do
        app.Id = QUuid::createUuid();
    while (FIds.contains(app.Id));
}

int TCatalogue::Add(std::unique_ptr<TDosBoxApp> app)
{
    // The count before the push is the place the new entry takes.
    const int index = Count();
    EnsureUniqueId(*app);
    app->SetChanged(true);
    const QString category = TCategoryTabs::CategoryOf(*app);
    emit AboutToAdd(index);
    FIds.insert(app->Id);
    FApps.push_back(std::move(app));
    const bool created = FCategories.Add(category).Created;
    emit Added(index);
    // CategoriesChanged is emitted only when the entry opened a new tab.
    if (created)
        emit CategoriesChanged();
    return index;
}

void TCatalogue::Change(int index, const std::function<void(TDosBoxApp&)>& edit)
{
    TDosBoxApp& app = *FApps[size_t(index)];
    const QString oldCategory = TCategoryTabs::CategoryOf(app);
    const QUuid oldId = app.Id;
    edit(app);
    // An edit that set an id another entry holds gets a fresh one instead.
    if (app.Id != oldId) {
        // An id the edit set must be the entry's own too.
        FIds.remove(oldId);
        EnsureUniqueId(app);
        FIds.insert(app.Id);
    }
    app.SetChanged(true);
    const QString newCategory = TCategoryTabs::CategoryOf(app);
    bool tabsChanged = false;
    // A change of case only, such as "Games" to "games", moves the entry to no other tab.
    if (!SameText(oldCategory, newCategory)) {
        tabsChanged = FCategories.Remove(oldCategory) >= 0;
        tabsChanged = FCategories.Add(newCategory).Created || tabsChanged;
    }
    emit EntryChanged(index);
    if (tabsChanged)
        emit CategoriesChanged();
}

void TCatalogue::Assign(int index, const TDosBoxApp& values)
{
    Change(index, [&values](TDosBoxApp& app) { app.Assign(values); });
}

// A negative index counts as 0.
void TCatalogue::MarkChangedFrom(int index)
{
    // Each entry is written to the section of its place: the entries after a change of
    // places are written anew.
    for (size_t i = size_t(std::max(index, 0)); i < FApps.size(); ++i)
        FApps[i]->SetChanged(true);
}

void TCatalogue::Remove(int index)
{
    // Emitted while the entry is still in place, so views can still read it.
    emit AboutToRemove(index);
    const bool tabGone = FCategories.Remove(TCategoryTabs::CategoryOf(*FApps[size_t(index)])) >= 0;
    FIds.remove(FApps[size_t(index)]->Id);
    FApps.erase(FApps.begin() + index);
    // Erasing shifts every later entry into the section before it, so they are all marked for
    // writing.
    MarkChangedFrom(index);
    emit Removed(index);
    if (tabGone)
        emit CategoriesChanged();
}

void TCatalogue::Move(int from, int to)
{
    if (from == to)
        return;
    emit AboutToMove(from, to);
    auto first = FApps.begin();
    // From 1 to 3 on [A,B,C,D,E] gives [A,C,D,B,E]; from 3 to 1 gives [A,D,B,C,E].
    if (from < to)
        std::rotate(first + from, first + from + 1, first + to + 1);
    else
        std::rotate(first + to, first + from, first + from + 1);
    // Only the places between from and to change their entries; the others keep their sections.
    for (int i = std::min(from, to); i <= std::max(from, to); ++i)
        FApps[size_t(i)]->SetChanged(true);
    emit Moved(from, to);
}

int TCatalogue::Duplicate(int index, const QString& name)
{
    auto copy = std::make_unique<TDosBoxApp>(App(index));
    // The copy constructor keeps the source's id, so it is cleared here and Add draws a new one.
    copy->Id = QUuid();
    copy->AppName = name;
    return Add(std::move(copy));
}

void TCatalogue::RenameDefaultCategory(const QString& oldName, const QString& newName)
{
    if (FCategories.Rename(oldName, newName) >= 0)
        emit CategoriesChanged();
}

void TCatalogue::ResetEntries(TAppList apps, QSet<QUuid> ids)
{
    // One id per entry is a precondition, checked only in debug builds.
    Q_ASSERT(ids.size() == qsizetype(apps.size()));
    emit AboutToReset();
    FApps = std::move(apps);
    FIds = std::move(ids);
    FCategories = TCategoryTabs();
    // A large catalogue repeats a few category names thousands of times: each is looked at
    // once (telling the default name reads the language files), its entries counted, and the
    // tabs made in the order the categories first appear.
    QHash<QString, qsizetype> seen;
    std::vector<std::pair<QString, int>> counted;
    for (const auto& app : FApps) {
        // Keyed on the raw Category, so CategoryOf runs once per distinct value: 10,000 entries in
        // three categories make three calls.
        auto found = seen.constFind(app->Category);
        if (found == seen.cend()) {
            found = seen.insert(app->Category, qsizetype(counted.size()));
            counted.emplace_back(TCategoryTabs::CategoryOf(*app), 0);
        }
        ++counted[size_t(*found)].second;
    }
    for (const auto& [category, count] : counted)
        FCategories.Add(category, count);
    // Views get one Reset and one CategoriesChanged, with no signal for each entry.
    emit Reset();
    emit CategoriesChanged();
}

bool TCatalogue::HasChangedEntries() const
{
    return std::any_of(FApps.begin(), FApps.end(), [](const auto& app) { return app->Changed(); });
}

bool TCatalogue::ChangedOnDisk() const
{
    // No stamp has been taken yet, so there is nothing to compare with.
    if (FStampFile.isEmpty())
        return false;
    // A removed file holds no one's newer catalogue: reloading it would empty the window and
    // the next save would write the loss. Tarvik's own catalogue is written back instead.
    const TFileStamp now = TFileStamp::Of(Folders.IniName);
    // A stamp taken for another file name also counts as a change, since it says nothing about the
    // current file.
    return now.Exists && (FStampFile != Folders.IniName || !(now == FStamp));
}

std::shared_ptr<TLoadedCatalogueFile> TCatalogue::TakeDocument()
{
    // FLoaded is empty afterwards, so the next save reads the file again.
    return std::move(FLoaded);
}
