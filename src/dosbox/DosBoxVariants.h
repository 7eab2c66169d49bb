#pragma once
// What differs between DOSBox 0.74, DOSBox Staging and DOSBox-X for the run configuration and
// the command line, as data: one row per variant (and Staging's key set per version). The
// writer and the command builders read these rows; nothing else decides by variant.
#include "dosbox/DosBoxDiscovery.h"
#include "dosbox/DosBoxInstall.h"

#include <QLatin1String>
#include <QString>

class TIniDocument;

// How cycles are written.
enum class TCyclesKeys {
    Classic, // [cpu] cycles = auto | max | fixed N
    Modern   // [cpu] cpu_cycles (+ cpu_cycles_protected, cpu_throttle); auto writes nothing
};

// How the key mapper file is named.
enum class TMapperKeys {
    Plain,     // [sdl] mapperfile
    PerSdlToo  // [sdl] mapperfile_sdl1 or mapperfile_sdl2 for the build, and mapperfile
};

// How a primary configuration that is missing comes about.
enum class TPrimaryConfigMaking {
    PrintConf, // the program writes it on -printconf and names it
    OnStart,   // every start writes it (-version included, unless -noprimaryconf)
    UserConf   // a start with -userconf writes it
};

struct TVariantRules {
    // Command line: every option name is written with this dash ("-" or "--").
    QLatin1String Dash;
    bool NoConsole;            // -noconsole is passed when the settings ask for it
    bool PassPrimaryConf;      // the global configuration goes first as -conf
    bool NoLocalConf;          // -nolocalconf on every start (./dosbox.conf is read otherwise)
    bool NoPrimaryWithOwnConf; // -noprimaryconf when the entry brings its own configuration
    bool UserConfWithoutOwn;   // -userconf when the entry has no configuration of its own
    bool NoPromptFolder;       // -nopromptfolder on every start
    bool LangOption;           // the plain start passes the language file with -lang
    TPrimaryConfigMaking PrimaryConfigMaking;

    // Run configuration.
    TMapperKeys MapperKeys;
    bool LanguagePath;         // [dosbox] language names the global language file
    qint32 MaxMemSize;         // memsize is capped here; 0: written as given
    TCyclesKeys Cycles;
    QLatin1String KeyboardLayoutKey; // in [dos]
    // MIXER lines: channel names the variant takes instead of ours (ours=theirs pairs, empty
    // when none), and whether each line names one enabled channel and ends with /NOSHOW.
    QLatin1String MixerRenames;
    bool MixerChecked;
};

// The row of an installation; an unknown one is started as 0.74 is.
const TVariantRules& VariantRules(const TDosBoxInstallation& installation);

// The channel name a variant takes for one of ours ("SPKR" gives "PCSPEAKER" for Staging).
QString MixerChannelName(const TVariantRules& rules, const QString& channel);
// Whether a configuration enables a MIXER channel: GUS, DISNEY and TANDY exist only when
// their device is on; every other channel always.
bool MixerChannelEnabled(const TIniDocument& config, const QString& channel);

// The cycles of a configuration in 0.74's words (auto, max, fixed N, N), whichever keys it
// uses: [cpu] cycles when the key is there (even empty), else Staging's cpu_cycles ("max" or a
// number), else "auto".
QString ConfigCycles(const TIniDocument& config);
// True when a configuration sets [cpu] cycles: Staging then ignores cpu_cycles.
bool ConfigSetsLegacyCycles(const TIniDocument& config);

// Has the installation write its primary configuration where that is missing, the way the
// variant makes it (TPrimaryConfigMaking), without a window, and returns its name; empty when
// none is there afterwards. A Flatpak or an unknown program is not started.
QString CreatePrimaryConfig(const TDosBoxInstallation& installation, int timeoutMs = 10000);

// The files an installation keeps for the user, by its variant's rules: its primary
// configuration (PrimaryConfig), the key mapper file that configuration names (DOSBox-X's key
// of its SDL build before the plain one; the variant's default name when it names none;
// relative names from the configuration's folder) and, for 0.74, the language file as
// DosBoxUserFiles finds it. All empty for an unknown program.
TDosBoxUserFiles InstallationUserFiles(const TDosBoxInstallation& installation,
                                       const QString& language);
