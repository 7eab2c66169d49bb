/*
 * Holds four constant rule rows (0.74, Staging before 0.83, Staging from 0.83, DOSBox-X) and picks
 * one per installation; the launcher reads these rows instead of testing the variant itself. The
 * remaining helpers read a parsed configuration to tell which mixer channels exist and which
 * cycles it sets. CreatePrimaryConfig starts the program without a window so that it writes its
 * primary configuration. InstallationUserFiles then reads the mapper file name from that
 * configuration, so for Staging and DOSBox-X the file must exist before it is called.
 */
#include "dosbox/DosBoxVariants.h"

#include "dosbox/DosBoxDiscovery.h"
#include "support/IniDocument.h"
#include "support/PathUtils.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// clang-format off
const TVariantRules ClassicRules{
    QLatin1String("-"), /*NoConsole*/ true, /*PassPrimaryConf*/ true, /*NoLocalConf*/ false,
    /*NoPrimaryWithOwnConf*/ false, /*UserConfWithoutOwn*/ false, /*NoPromptFolder*/ false,
    /*LangOption*/ true, TPrimaryConfigMaking::PrintConf,
    TMapperKeys::Plain, /*LanguagePath*/ true, /*MaxMemSize, 0.74 caps it at 63 itself*/ 0,
    TCyclesKeys::Classic,
    QLatin1String("keyboardlayout"), QLatin1String(""), /*MixerChecked*/ false};

// Staging 0.82 takes only its own channel names (SPKR and FM came back after 0.82.2); the
// layout key was renamed in 0.83, which rejects the old one.
const TVariantRules Staging082Rules{
    QLatin1String("--"), false, false, true, true, false, false, false,
    TPrimaryConfigMaking::OnStart,
    TMapperKeys::Plain, false, 3072, TCyclesKeys::Modern,
    QLatin1String("keyboardlayout"), QLatin1String("SPKR=PCSPEAKER FM=OPL"), true};

// Identical to the 0.82 row except for the keyboard layout key, "keyboard_layout".
const TVariantRules Staging083Rules{
    QLatin1String("--"), false, false, true, true, false, false, false,
    TPrimaryConfigMaking::OnStart,
    TMapperKeys::Plain, false, 3072, TCyclesKeys::Modern,
    QLatin1String("keyboard_layout"), QLatin1String("SPKR=PCSPEAKER FM=OPL"), true};

// Single dash, no -conf for the primary file, -userconf when the entry has no own file,
// -nopromptfolder on every start, a mapper key per SDL build, no memsize cap, and mixer lines
// checked but never renamed.
const TVariantRules DosBoxXRules{
    QLatin1String("-"), false, false, false, false, true, true, false,
    TPrimaryConfigMaking::UserConf,
    TMapperKeys::PerSdlToo, false, 0, TCyclesKeys::Classic,
    QLatin1String("keyboardlayout"), QLatin1String(""), true};
// clang-format on

bool IsOn(const QString& value)
{
    // "TRUE" and "On" count, but "yes" does not. An empty value, which is what a missing key reads
    // as, is off.
    return value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
           || value.compare(QLatin1String("on"), Qt::CaseInsensitive) == 0
           || value == QLatin1String("1");
}

} // namespace

const TVariantRules& VariantRules(const TDosBoxInstallation& installation)
{
    switch (installation.Variant) {
    case TDosBoxVariant::Staging:
        // Any Staging older than 0.83 gets the row with the old layout key.
        return installation.StagingAtLeast(0, 83) ? Staging083Rules : Staging082Rules;
    case TDosBoxVariant::DosBoxX:
        return DosBoxXRules;
    case TDosBoxVariant::Classic:
    case TDosBoxVariant::Unknown:
        break;
    }
    return ClassicRules;
}

QString MixerChannelName(const TVariantRules& rules, const QString& channel)
{
    // Each blank-separated pair is "ours=theirs", matched without regard to case. With the Staging
    // rows, "spkr" finds "SPKR=PCSPEAKER" and gives "PCSPEAKER". With empty renames the loop never
    // runs and the channel comes back unchanged, in its original case.
    for (const QString& pair : QString(rules.MixerRenames).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString ours = pair.section(QLatin1Char('='), 0, 0);
        if (ours.compare(channel, Qt::CaseInsensitive) == 0)
            return pair.section(QLatin1Char('='), 1);
    }
    return channel;
}

bool MixerChannelEnabled(const TIniDocument& config, const QString& channel)
{
    const auto read = [&](const char* section, const char* key) {
        return config.ReadString(QLatin1String(section), QLatin1String(key), QString()).trimmed();
    };
    // Upper-cased so that "gus" and "Gus" take the same branch.
    const QString name = channel.toUpper();
    if (name == QLatin1String("GUS"))
        return IsOn(read("gus", "gus"));
    // Either the on/off key or an lpt_dac of "disney" switches the channel on.
    if (name == QLatin1String("DISNEY"))
        return IsOn(read("speaker", "disney"))
               || read("speaker", "lpt_dac").compare(QLatin1String("disney"), Qt::CaseInsensitive)
                      == 0;
    // "auto" counts only on a Tandy machine. For example, tandy=auto with machine=svga_s3 gives
    // false.
    if (name == QLatin1String("TANDY")) {
        const QString tandy = read("speaker", "tandy");
        return IsOn(tandy)
               || (tandy.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0
                   && read("dosbox", "machine").compare(QLatin1String("tandy"), Qt::CaseInsensitive)
                          == 0);
    }
    // Every other name, unknown ones included, is treated as present.
    return true;
}

bool ConfigSetsLegacyCycles(const TIniDocument& config)
{
    // A key holding only blanks counts as not set here, unlike in ConfigCycles, which goes by
    // whether the key exists.
    return !config.ReadString(QStringLiteral("cpu"), QStringLiteral("cycles"), QString())
                .trimmed()
                .isEmpty();
}

QString ConfigCycles(const TIniDocument& config)
{
    const QString cpu = QStringLiteral("cpu");
    // A cycles key counts even when empty: the entry then keeps the cycles it is given.
    if (config.ValueExists(cpu, QStringLiteral("cycles")))
        return config.ReadString(cpu, QStringLiteral("cycles"), QString()).trimmed();
    // Examples: "MAX" gives "max", "3000" gives "fixed 3000", and an empty or other value such as
    // "auto" gives "auto", because toLongLong fails on it.
    const QString modern = config.ReadString(cpu, QStringLiteral("cpu_cycles"), QString()).trimmed();
    if (modern.compare(QLatin1String("max"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("max");
    bool number = false;
    modern.toLongLong(&number);
    if (number)
        return QStringLiteral("fixed ") + modern;
    return QStringLiteral("auto");
}

QString CreatePrimaryConfig(const TDosBoxInstallation& installation, int timeoutMs)
{
    const QString file = installation.PrimaryConfig();
    // A file that already has content is returned without starting anything. An empty or missing
    // file goes on to be made, while an empty name gives an empty result.
    if (file.isEmpty() || QFileInfo(file).size() > 0)
        return file.isEmpty() || !QFileInfo::exists(file) ? QString() : file;
    if (!installation.Known() || !installation.FlatpakId().isEmpty())
        return {};
    const TVariantRules& rules = VariantRules(installation);
    QStringList args;
    switch (rules.PrimaryConfigMaking) {
    case TPrimaryConfigMaking::PrintConf:
        args << QStringLiteral("-printconf");
        break;
    case TPrimaryConfigMaking::OnStart:
        // Written before the version is printed; nothing else happens.
        args << rules.Dash + QLatin1String("version");
        break;
    case TPrimaryConfigMaking::UserConf:
        // -printconf would run before the sections exist and write a near-empty file.
        args << rules.Dash + QLatin1String("nopromptfolder") << rules.Dash + QLatin1String("userconf")
             << rules.Dash + QLatin1String("exit");
        break;
    }
    QProcess proc;
    MakeHeadless(proc);
    proc.start(installation.Program, args);
    // A program that started but does not finish within timeoutMs is killed and given one more
    // second. The whole call can therefore take up to twice timeoutMs plus one second.
    if (proc.waitForStarted(timeoutMs) && !proc.waitForFinished(timeoutMs)) {
        proc.kill();
        proc.waitForFinished(1000);
    }
    // Success is judged only by the file now having content, not by the exit code.
    return QFileInfo(file).size() > 0 ? file : QString();
}

TDosBoxUserFiles InstallationUserFiles(const TDosBoxInstallation& installation,
                                       const QString& language)
{
    const QString conf = installation.PrimaryConfig();
    if (conf.isEmpty())
        return {};
    // Only the classic path gets a language file; the other variants leave LangFile empty.
    if (installation.Variant == TDosBoxVariant::Classic)
        return DosBoxUserFiles(conf, language);
    TDosBoxUserFiles files;
    files.ConfFile = conf;
    const TIniDocument ini(conf);
    const QString sdl = QStringLiteral("sdl");
    QString mapper;
    // The key of the build's SDL version is read first; the plain mapperfile key is the fallback
    // when it is empty.
    if (VariantRules(installation).MapperKeys == TMapperKeys::PerSdlToo)
        mapper = ini.ReadString(sdl,
                                installation.Sdl == TSdlFlavour::Sdl1
                                    ? QStringLiteral("mapperfile_sdl1")
                                    : QStringLiteral("mapperfile_sdl2"),
                                QString())
                     .trimmed();
    if (mapper.isEmpty())
        mapper = ini.ReadString(sdl, QStringLiteral("mapperfile"), QString()).trimmed();
    // A relative name is taken from the configuration's folder, as in "keys.map" next to the
    // configuration.
    files.MapperFile = mapper.isEmpty() ? installation.DefaultMapperFile()
                                        : MakeAbsolutePath(ExtractFilePath(conf), mapper);
    // The global language file is 0.74's; the others take none from it.
    return files;
}
