#pragma once
// Starting DOSBox: an entry (Run), DOSBox's key mapper for an entry, and DOSBox alone at the
// DOS prompt.
#include "catalogue/AppSettings.h"
#include "launcher/ConfigWriter.h"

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
};

// How the commands start DOSBox. Failures are raised (EProcessError), never reported here.
class TProcessStarter {
public:
    virtual ~TProcessStarter() = default;
    virtual void Start(const QString& commandLine, const QString& workFolder) = 0;
};

// Starts through StartProcess and keeps the id of the last process started.
class TSystemProcessStarter : public TProcessStarter {
public:
    void Start(const QString& commandLine, const QString& workFolder) override;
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

// The entry's own dosbox.conf when it asks for one, else the global configuration.
QString BaseConfigFile(const TDosBoxApp& app, const TBasicSettings& settings);
// The run configuration in the entry's folder.
QString RunConfigFile(const TDosBoxApp& app);
// The DOSBox program in the DOSBox folder.
QString DosBoxProgramFile(const TBasicSettings& settings);
// The global mapper file, relative names taken from the folder of the global configuration.
QString GlobalMapperFile(const TBasicSettings& settings);

// The run configuration of an entry with the mapper file chosen for it (empty: none).
TConfigList MakeRunConfig(const TDosBoxApp& app, const TBasicSettings& settings,
                          const QString& mapperFile);
// The run configuration for the key mapper (the entry's AppMapper already chosen).
TConfigList MakeMapperConfig(const TDosBoxApp& app, const TBasicSettings& settings);

QString RunCommandLine(const TDosBoxApp& app, const TBasicSettings& settings);
QString MapperCommandLine(const TDosBoxApp& app, const TBasicSettings& settings);
QString DosBoxCommandLine(const TBasicSettings& settings);

// The three ways of starting DOSBox. Expected conditions end a command with a question or an
// error message through the UI; unexpected failures (EFileWriteError, ECopyError,
// EProcessError) propagate to the caller, and nothing is started after them.
class TLauncher {
    Q_DECLARE_TR_FUNCTIONS(TLauncher)

public:
    TLauncher(TLauncherUi& ui, TProcessStarter& starter);

    // Writes the run configuration and starts the entry. May clear an AppMapper that names no
    // existing file. Returns true when the caller has to close the main window (AutoClose).
    bool Run(TDosBoxApp& app, const TBasicSettings& settings);
    // Gives the entry a mapper file of its own where it has none and starts DOSBox's key
    // mapper for it.
    void StartMapper(TDosBoxApp& app, const TBasicSettings& settings);
    // DOSBox at the DOS prompt with the global settings only.
    void StartDosBox(const TBasicSettings& settings);

private:
    bool ConfirmMissingBaseConfig();
    // False (after the error message) when the DOSBox program is missing.
    bool CheckDosBoxProgram(const TBasicSettings& settings);

    TLauncherUi& FUi;
    TProcessStarter& FStarter;
};
