#pragma once
// DOSBox installations: which program is which DOSBox (0.74, Staging or DOSBox-X), found by
// asking each program for its version, never by its name or folder. Answers are kept with the
// program's size and modification time, so a program is asked again only after it changed.
#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

enum class TDosBoxVariant { Unknown, Classic, Staging, DosBoxX };
enum class TSdlFlavour { None, Sdl1, Sdl2 };

// What a version answer says.
struct TDosBoxBanner {
    TDosBoxVariant Variant = TDosBoxVariant::Unknown;
    QString Version;
    TSdlFlavour Sdl = TSdlFlavour::None;
};

// The first non-empty line of a version answer: "DOSBox version 0.74-3, …" (0.74),
// "dosbox-staging, version 0.82.2 (…)" (Staging), "DOSBox-X version 2026.08.02 SDL2, …"
// (DOSBox-X with its SDL flavour). Anything else is Unknown.
TDosBoxBanner ClassifyDosBoxBanner(const QByteArray& output);

// One DOSBox installation.
struct TDosBoxInstallation {
    Q_DECLARE_TR_FUNCTIONS(TDosBoxInstallation)

public:
    // The program started: a file, or a Flatpak's exported wrapper. Also the installation's
    // id in the catalogue.
    QString Program;
    TDosBoxVariant Variant = TDosBoxVariant::Unknown;
    QString Version;
    TSdlFlavour Sdl = TSdlFlavour::None;
    // Why the variant is unknown (not executable, no answer, an answer not understood).
    QString Reason;

    bool Known() const { return Variant != TDosBoxVariant::Unknown; }
    // The Flatpak application the program starts ("io.github.dosbox-staging"); empty when the
    // program is no Flatpak wrapper (a file named like one in a folder .../exports/bin).
    QString FlatpakId() const;
    // Staging from this version on (major, minor); false for other variants.
    bool StagingAtLeast(int major, int minor) const;
    // "DOSBox 0.74", "DOSBox Staging", "DOSBox-X" or "unknown", in the user's language.
    QString VariantText() const;
    // The variant with version and SDL flavour, and the reason when it is unknown.
    QString Description() const;
    // The configuration the installation keeps for the user (home is the home folder with a
    // trailing delimiter; config the XDG configuration folder, likewise). Empty when unknown.
    QString PrimaryConfig(const QString& home, const QString& config) const;
    QString PrimaryConfig() const;
    // The key mapper file DOSBox uses when its configuration names none.
    QString DefaultMapperFile() const;
    // The name of an entry's own key mapper file for this installation: 0.74's keeps the
    // name it always had; the others carry the variant (and the SDL flavour), since their
    // files hold other key numbers.
    QString EntryMapperName() const;
};

// Runs "<program> -version -noprimaryconf" (stdout and stderr together, exit code ignored,
// at most timeoutMs) and classifies the answer. None of the three variants writes a file on
// that call. A program that is not executable, does not end or answers something else is
// Unknown with the reason.
TDosBoxInstallation ProbeDosBox(const QString& program, int timeoutMs = 5000);

// The probe answers, stored in an INI file by program, with its size and modification time.
class TDosBoxProbeCache {
public:
    // The default file lives in the user's cache folder.
    explicit TDosBoxProbeCache(const QString& fileName = DefaultFileName());
    static QString DefaultFileName();

    // The stored answer while the program is unchanged.
    std::optional<TDosBoxInstallation> Find(const QString& program) const;
    // Keeps the answer (Unknown ones too: a program that hangs is not asked at every start).
    void Store(const TDosBoxInstallation& installation) const;
    // Find, else ProbeDosBox and Store.
    TDosBoxInstallation Detect(const QString& program) const;

private:
    QString FFileName;
};

// Where detection looks; every folder with a trailing delimiter. Defaults are this system's.
struct TDosBoxSearchPlaces {
    QStringList PathFolders;      // PATH
    QString ProgPath;             // /opt/: folders dosbox-* in it
    QString StagingDesktopFile;   // Staging's installed desktop file (its Exec=)
    QStringList FlatpakExportBins;// system and per-user exports/bin
    QStringList UserFolders;      // folders the user added

    static TDosBoxSearchPlaces System(const QStringList& userFolders = {});
};

// The programs that may be DOSBox installations, each once (by canonical path), in search
// order: PATH (every dosbox, dosbox-x, dosbox-staging on it, not only the first of a name),
// /opt/dosbox-*, Staging's desktop file, the Flatpak wrappers, the user's folders. Nothing is
// started.
QStringList DosBoxCandidates(const TDosBoxSearchPlaces& places);

// The first executable of dosbox, dosbox-x and dosbox-staging in a folder; empty when the
// folder holds none (or is empty).
QString DosBoxProgramInFolder(const QString& folder);

// The Flatpak applications of the variants.
inline constexpr QLatin1String StagingFlatpakId("io.github.dosbox-staging");
inline constexpr QLatin1String DosBoxXFlatpakId("com.dosbox_x.DOSBox-X");

class TIniDocument;

// The installations listed in the global settings, kept in the catalogue's section "DOSBox"
// as Program1 … ProgramN (older catalogues have none: the list is then empty).
QStringList ReadDosBoxList(const TIniDocument& ini);
void WriteDosBoxList(TIniDocument& ini, const QStringList& programs);
