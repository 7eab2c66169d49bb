#pragma once
// Starting DOSBox: an entry (Run), DOSBox's key mapper for an entry, and DOSBox alone at the
// DOS prompt.
#include "catalogue/AppSettings.h"
#include "catalogue/Catalogue.h"
#include "dosbox/DosBoxInstall.h"
#include "launcher/ConfigWriter.h"
#include "launcher/ProcessStart.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// How the commands ask and report. The main window answers with its message dialogs; tests
// answer themselves.
class TLauncherUi {
public:
    virtual ~TLauncherUi() = default;
    // A Yes/No question with Yes as the default button; true for Yes.
    virtual bool Confirm(const QString& message) = 0;
    virtual void ShowError(const QString& message) = 0;
    // The command completed the global settings (DOSBox's own configuration was created and
    // named in them): they are to be saved now, whatever the start brings.
    virtual void SettingsChanged() = 0;
};

// How the commands start DOSBox. Failures are raised (EProcessError), never reported here.
class TProcessStarter {
public:
    virtual ~TProcessStarter() = default;
    virtual void Start(const TCommand& command, const QString& workFolder) = 0;
};

// The file DOSBox's console output goes to: dosbox.log in Tarvik's folder of the user's cache
// folder (~/.cache/tarvik/ on Linux); empty when the system has no cache folder. Each DOSBox appends to it; a file grown past a megabyte
// is begun anew at the next start.
QString DosBoxLogFile();

// Starts through StartProcess, DOSBox's output going to DosBoxLogFile() (the window's starts
// and --run alike: a DOSBox outlives the terminal it was started from, and would write into
// whatever runs there next), and keeps the id of the last process started.
class TSystemProcessStarter : public TProcessStarter {
public:
    void Start(const TCommand& command, const QString& workFolder) override;
    qint64 LastProcessId() const { return FLastProcessId; }

private:
    qint64 FLastProcessId = 0;
};

// File names the launcher writes or looks for in an entry's folder.
inline constexpr QLatin1String RunConfigName("tarvik.conf");
inline constexpr QLatin1String AppConfigName("dosbox.conf");
inline constexpr QLatin1String AppMapperName("appmapper.map");

// The items of an entry's Commands or MixerChannels by the launcher's own rule: leading blanks
// and control characters are skipped, an item in double quotes may hold ";" and doubled
// double quotes, an unquoted item runs to the next ";" as it stands. Empty items are kept.
QStringList SplitLauncherItems(const QString& text);
// The folder to mount for a physical CD: the text in the last pair of parentheses of the drive
// list's text ("GAMES (/media/cdrom/)"); a text without parentheses as it stands.
QString CdMountFolder(const QString& cdPath);
// The full name of the first of an entry's CD images that is not there (a relative name is
// taken from the entry's folder, as DOSBox does); empty when the entry mounts no images or all
// are there. Names on a DOS drive (C:\CD.ISO) are left to DOSBox.
QString MissingCdImage(const TDosBoxApp& app);

// Whether DOSBox can take the host folder in a MOUNT line: it reads no double quote inside a
// quoted name, and a line break would end the line.
bool DosBoxCanMount(const QString& folder);
// A host path as DOSBox reads it in its autoexec section: in double quotes when it holds a
// blank or a tab, each "%" doubled (the section is run as a batch file, where "%" starts a
// variable).
QString DosBoxPathText(const QString& path);

// The configuration the entry asks for: its own dosbox.conf with AppConfig, else the global one.
QString WantedConfigFile(const TDosBoxApp& app, const TBasicSettings& settings);
// The configuration passed to DOSBox before the run configuration: the entry's own when it
// asks for one and that file exists, else the global one.
QString BaseConfigFile(const TDosBoxApp& app, const TBasicSettings& settings);
// The run configuration in the entry's folder.
QString RunConfigFile(const TDosBoxApp& app);
// The DOSBox program in the DOSBox folder.
QString DosBoxProgramFile(const TBasicSettings& settings);
// The default installation's program: the DosBox setting, else the first of dosbox, dosbox-x
// and dosbox-staging in the DOSBox folder (DosBoxProgramFile when none is there).
QString DefaultDosBoxProgram(const TBasicSettings& settings);
// The installation an entry runs with: the one it names when that program is there, else the
// default one. gone receives the program the entry names when it is not there.
TDosBoxInstallation EntryInstallation(const TDosBoxApp& app, const TBasicSettings& settings,
                                      const TDosBoxProbeCache& cache, QString* gone = nullptr);
// The configuration a start of the installation builds on, read for the cycles keys and the
// enabled mixer channels: the entry's own when it has one, else the global one for 0.74 and
// the installation's primary configuration for the others.
QString InstallationBaseConfig(const TDosBoxApp& app, const TBasicSettings& settings,
                               const TDosBoxInstallation& dosBox);
// The first of the entry's folder, its own configuration, CD images or folder and mapper file
// that lies outside the home folder (a Flatpak sees nothing else); empty when all are inside.
QString FirstOutsideHome(const TDosBoxApp& app, const QString& mapperFile);

// Whether a missing global configuration named may give way to an installation's own
// (ownConf): no name, or a name in that installation's folder or in 0.74's (~/.dosbox/, where
// earlier versions named the file for every variant). One the user keeps elsewhere stays.
bool MayNameOwnConfig(const QString& named, const QString& ownConf);
// Where the global configuration is missing and the default installation is there, has it
// create its own configuration the way its variant does (0.74 with -printconf, Staging and
// DOSBox-X where they keep theirs) and names it in the settings, with the key mapper and
// language files its variant gives. A missing configuration the user named elsewhere stays
// named. True when the settings changed.
bool CompleteDosBoxConfig(TBasicSettings& settings,
                          const TDosBoxProbeCache& cache = TDosBoxProbeCache());

// The run configuration of an entry with the mapper file chosen for it (empty: none), in the
// keys of the installation (without one: DOSBox 0.74 in the DOSBox folder).
TConfigList MakeRunConfig(const TDosBoxApp& app, const TBasicSettings& settings,
                          const QString& mapperFile);
// leftOutChannels receives the entry's MIXER channels the installation cannot take with its
// configuration (a device that is off there), which the file leaves out.
TConfigList MakeRunConfig(const TDosBoxApp& app, const TBasicSettings& settings,
                          const QString& mapperFile, const TDosBoxInstallation& dosBox,
                          QStringList* leftOutChannels = nullptr);
// The run configuration for the key mapper (the entry's AppMapper already chosen), and the
// same for an installation with the mapper file given.
TConfigList MakeMapperConfig(const TDosBoxApp& app, const TBasicSettings& settings);
TConfigList MakeMapperConfig(const TDosBoxApp& app, const TBasicSettings& settings,
                             const TDosBoxInstallation& dosBox, const QString& mapperFile);

// The command lines of the three starts, with the options of the installation's variant
// (without one: DOSBox 0.74 in the DOSBox folder).
TCommand RunCommand(const TDosBoxApp& app, const TBasicSettings& settings);
TCommand RunCommand(const TDosBoxApp& app, const TBasicSettings& settings,
                    const TDosBoxInstallation& dosBox);
TCommand MapperCommand(const TDosBoxApp& app, const TBasicSettings& settings);
TCommand MapperCommand(const TDosBoxApp& app, const TBasicSettings& settings,
                       const TDosBoxInstallation& dosBox);
TCommand DosBoxCommand(const TBasicSettings& settings);
TCommand DosBoxCommand(const TBasicSettings& settings, const TDosBoxInstallation& dosBox);

// The three ways of starting DOSBox. Expected conditions end a command with a question or an
// error message through the UI; unexpected failures (EFileError, EProcessError) propagate to
// the caller, and nothing is started after them.
class TLauncher {
    Q_DECLARE_TR_FUNCTIONS(TLauncher)

public:
    // The installations' variants are looked up in cache (and asked for on a miss).
    TLauncher(TLauncherUi& ui, TProcessStarter& starter,
              const TDosBoxProbeCache& cache = TDosBoxProbeCache());

    // Writes the run configuration and starts the entry. May clear an AppMapper that names no
    // existing file, and may complete the global settings (CompleteDosBoxConfig). Mixer
    // channels the installation cannot take are reported (ShowError) and the start goes on.
    // Returns true when the caller has to close the main window (AutoClose).
    bool Run(TDosBoxApp& app, TBasicSettings& settings);
    // Gives the entry a mapper file of its own where it has none and starts DOSBox's key
    // mapper for it.
    void StartMapper(TDosBoxApp& app, TBasicSettings& settings);
    // The same for the catalogue's entry at index, with the catalogue's global settings: what
    // starting changes of the entry is a change of that entry in the catalogue.
    bool Run(TCatalogue& catalogue, int index);
    void StartMapper(TCatalogue& catalogue, int index);
    // DOSBox at the DOS prompt with the global settings only.
    void StartDosBox(TBasicSettings& settings);

private:
    void CompleteSettings(TBasicSettings& settings);
    // True when the configuration exists or the user goes on without it.
    bool ConfirmConfig(const QString& configFile);
    // False (after the error message) when the entry's folder is missing or cannot be mounted.
    bool CheckAppFolder(const TDosBoxApp& app);
    // False (after the error message) when the DOSBox program is missing.
    bool CheckDosBoxProgram(const TDosBoxInstallation& dosBox);
    // What a start of the entry (game or key mapper) needs first: the global settings
    // completed, the configuration there or the user going on without it, the folder there.
    bool PrepareStart(const TDosBoxApp& app, TBasicSettings& settings,
                      const TDosBoxInstallation& dosBox);
    // The entry's installation; says so when the one it names is gone.
    TDosBoxInstallation Installation(const TDosBoxApp& app, const TBasicSettings& settings);
    // True when the installation is no Flatpak, or sees every file, or the user goes on.
    bool ConfirmFlatpakFiles(const TDosBoxApp& app, const TDosBoxInstallation& dosBox,
                             const QString& mapperFile);

    TLauncherUi& FUi;
    TProcessStarter& FStarter;
    TDosBoxProbeCache FCache;
};
