#pragma once
// The catalogue: global settings, the window's placement and all entries, as the catalogue file
// holds them. It owns the entries and their categories; every change to an entry goes through
// it, and it tells each change per entry, so that lists, launchers and saving follow.
#include "catalogue/AppSettings.h"
#include "catalogue/CategoryTabs.h"
#include "platform/FileStamp.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

struct TLoadedCatalogueFile;

// The main window's designed client size, its placement when the file holds none.
inline constexpr int DefaultWindowWidth = 554;
inline constexpr int DefaultWindowHeight = 390;
inline constexpr int DefaultWindowPos = 50;

struct TWindowPlacement {
    qint32 Left = DefaultWindowPos;
    qint32 Top = DefaultWindowPos;
    qint32 Height = DefaultWindowHeight;
    qint32 Width = DefaultWindowWidth;
    // The list's view style: 0 large icons, 1 small icons, 2 list, 3 details.
    qint32 ViewStyle = 0;
    // The list's order: a details column (0 the name), or -1 for the catalogue's own order.
    qint32 SortColumn = -1;
    bool SortDescending = false;
    // Left, Top, Width and Height are the normal placement, which un-maximising gives back.
    bool Maximized = false;
};

// Folders derived at start, each ending with a delimiter, and the catalogue file's name.
struct TProgramFolders {
    QString AppDataPath; // the user's application-data folder
    QString UserPath;    // the user's documents folder
    QString ProgPath;    // the system's program-files folder
    QString LocPath;     // the user's local application-data folder
    QString IniName;     // full name of the catalogue file
};

// The manual window's placement, kept in the catalogue file's [HtmlManual] section. A key
// that is missing or holds no number has no value.
struct TManualPlacement {
    std::optional<qint32> Left;
    std::optional<qint32> Top;
    std::optional<qint32> Width;
    std::optional<qint32> Height;
    std::optional<qint32> State;
    // Set by the window when it hands its placement over for the last save: SaveSettings then
    // writes the keys that have a value. LoadSettings leaves it unset.
    bool Write = false;
};

// The answer to a catalogue that changed on disk.
enum class TDiskChangeChoice { Reload, Overwrite };

// The question asked before saving over a changed catalogue, in the current language.
QString DiskChangeQuestion(const QString& fileName);

class TCatalogue : public QObject {
    Q_OBJECT
public:
    explicit TCatalogue(QObject* parent = nullptr);
    ~TCatalogue() override;

    TProgramFolders Folders;
    TBasicSettings BasicSettings;
    TWindowPlacement Placement;
    QString CurApp;
    // What LoadSettings found wrong with the file, as one message for the user (in the current
    // language); empty for a sound or missing file.
    QString LoadMessage;
    TManualPlacement Manual;

    // --- the entries, in catalogue order ---
    const TAppList& Apps() const { return FApps; }
    int Count() const { return int(FApps.size()); }
    const TDosBoxApp& App(int index) const { return *FApps[size_t(index)]; }
    // The entry of this id, -1 when there is none.
    int IndexOf(const QUuid& id) const;
    // The categories in use, in the order they first appeared, with their entry counts.
    const TCategoryTabs& Categories() const { return FCategories; }

    // Adds an entry at the end and returns its index. An entry without an id, or with one
    // another entry has, gets a new one.
    int Add(std::unique_ptr<TDosBoxApp> app);
    // Changes an entry in place: edit gets the entry, which then counts as changed.
    void Change(int index, const std::function<void(TDosBoxApp&)>& edit);
    // Copies every setting of values into the entry (its id stays).
    void Assign(int index, const TDosBoxApp& values);
    // Removes an entry; the entries after it move up one section.
    void Remove(int index);
    // Moves an entry to another place in the catalogue order.
    void Move(int from, int to);
    // A copy of the entry named name, with an id of its own, added at the end; its index.
    int Duplicate(int index, const QString& name);
    // The category of entries without one is now called newName (the language changed).
    void RenameDefaultCategory(const QString& oldName, const QString& newName);

    // --- the file ---
    // The file was changed (or made) by another program since it was read or written here.
    // A file removed since then counts as unchanged: saving writes Tarvik's catalogue again.
    bool ChangedOnDisk() const;
    // Whether any entry changed since the file was read or written.
    bool HasChangedEntries() const;
    // The document saving writes from, handed over to be freed elsewhere; the next save reads
    // the file again.
    std::shared_ptr<TLoadedCatalogueFile> TakeDocument();

signals:
    // Around every change, as list models need them told.
    void AboutToAdd(int index);
    void Added(int index);
    void EntryChanged(int index);
    void AboutToRemove(int index);
    void Removed(int index);
    void AboutToMove(int from, int to);
    void Moved(int from, int to);
    void AboutToReset();
    // The entries were read anew (loading, reloading).
    void Reset();
    // A category appeared, went or was renamed.
    void CategoriesChanged();

private:
    friend void LoadSettings(TCatalogue& catalogue);
    friend void SaveSettings(TCatalogue& catalogue);
    // Replaces every entry (loading); ids holds the entries' ids, each once.
    void ResetEntries(TAppList apps, QSet<QUuid> ids);
    // Gives the entry a new id unless it has one no other entry has.
    void EnsureUniqueId(TDosBoxApp& app) const;
    void MarkChangedFrom(int index);

    TAppList FApps;
    // The entries' ids, for telling a new one apart at once.
    QSet<QUuid> FIds;
    TCategoryTabs FCategories;
    // The file as LoadSettings read it or SaveSettings last wrote it: the next save writes
    // from it, and reads the file again only when the file changed on disk since.
    std::shared_ptr<TLoadedCatalogueFile> FLoaded;
    // The catalogue file as it was when it was read or last written here: the one stamp that
    // tells a change made by others, for the window's questions and for saving alike.
    QString FStampFile;
    TFileStamp FStamp;
};
