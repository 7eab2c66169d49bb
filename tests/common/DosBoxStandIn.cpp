/*
 * Lets tests start this same test executable in place of a DOSBox program. WriteDosBoxStandIn
 * writes a shell script that re-executes the test binary with a marker, a kind string, the
 * script's own path and its arguments. RunDosBoxStandInIfAsked recognises that marker, decodes the
 * kind and walks the Rules table in order for that kind until a rule marks the run Done. It then
 * appends one compact JSON record per start to the script's .log file and writes the collected
 * stdout and stderr text. StandInStarts reads those records back for assertions.
 */
#include "DosBoxStandIn.h"

#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QCoreApplication>

#include <cstdio>
#include <functional>
#include <map>

namespace TestEnv {

namespace {

// Must stay the first argument the script passes, because RunDosBoxStandInIfAsked compares argv[1]
// against it.
const char* const StandInMarker = "--dosbox-stand-in";

// A loaded configuration file with its path as given and its text, reported in the log's confs
// array in load order.
struct TConfFile {
    QString Path;
    QString Text;
};

// One start of a stand-in, as the rules see and change it.
struct TRun {
    // Kind, version and SDL text, decoded from the script's kind argument.
    TStandIn Self;
    QString Script;
    QStringList Args;
    // Always ends with '/', so file names are joined by plain concatenation.
    QString ConfigHome;
    QList<TConfFile> Confs;
    std::map<QString, QString> Values; // "section/key" → value, later files win
    // Non-empty trimmed lines from the [autoexec] sections of all loaded files, in load order.
    QStringList Autoexec;
    // Refused keys, or whole MIXER lines, in the order the rules found them.
    QStringList Rejected;
    QStringList Warnings;
    bool Prompted = false;
    // Collected here and written to stdout and stderr only after the rule loop ends.
    QByteArray Out;
    QByteArray Err;
    int ExitCode = 0;
    // Set by a rule to stop the loop before the remaining rules run.
    bool Done = false;
};

bool IsStaging(const TRun& run) { return run.Self.Kind == TStandInKind::Staging; }
bool IsX(const TRun& run) { return run.Self.Kind == TStandInKind::DosBoxX; }

// Compares only the first two dotted parts, and a missing part reads as 0. For example, "0.83.1"
// gives 0 and 83, so true; "0.82" is false; "1.0" is true through its major part.
bool StagingAtLeast083(const TRun& run)
{
    const QStringList parts = run.Self.Version.split(QLatin1Char('.'));
    return parts.value(0).toInt() > 0 || parts.value(1).toInt() >= 83;
}

// The option's name without its dashes (or DOSBox-X's slash); empty for a plain word.
QString OptionName(const TRun& run, const QString& arg)
{
    // Double dashes are checked first, so "--conf" gives "conf" rather than "-conf". The DosBoxX
    // kind also accepts "/conf". Names are lowercased, so "-CONF" matches as well.
    if (arg.startsWith(QLatin1String("--")))
        return arg.mid(2).toLower();
    if (arg.startsWith(QLatin1Char('-')) || (IsX(run) && arg.startsWith(QLatin1Char('/'))))
        return arg.mid(1).toLower();
    return {};
}

// Options that take the next argument as their value. Every scanner here skips that argument, so a
// value such as "-x" is never read as an option.
const QStringList& ValueOptions()
{
    static const QStringList names{"conf", "lang", "langcp", "set", "working-dir", "machine",
                                   "c", "o", "time-limit"};
    return names;
}

bool HasOption(const TRun& run, const QString& name)
{
    // For example, in "-conf -version" the "-version" is conf's value, so asking for version gives
    // false.
    for (qsizetype i = 0; i < run.Args.size(); ++i) {
        const QString option = OptionName(run, run.Args[i]);
        if (option == name)
            return true;
        if (ValueOptions().contains(option))
            ++i;
    }
    return false;
}

// The values of an option in command-line order; dashStyle "--" or "-" picks one style only.
QStringList OptionValues(const TRun& run, const QString& name, const QString& dashStyle = {})
{
    QStringList values;
    // Stopping at i + 1 drops a value option in last place, since it has no value.
    for (qsizetype i = 0; i + 1 < run.Args.size(); ++i) {
        const QString option = OptionName(run, run.Args[i]);
        if (ValueOptions().contains(option)) {
            // With "--" only double-dash spellings count; with "-" only the others, including
            // DosBoxX's slash form. The value argument is skipped even when the option doesn't
            // match.
            const bool style = dashStyle.isEmpty()
                               || (dashStyle == QLatin1String("--")
                                       ? run.Args[i].startsWith(QLatin1String("--"))
                                       : !run.Args[i].startsWith(QLatin1String("--")));
            if (option == name && style)
                values << run.Args[i + 1];
            ++i;
        }
    }
    return values;
}

QString StagingPrimary(const TRun& run)
{
    return run.ConfigHome + QStringLiteral("dosbox/dosbox-staging.conf");
}

QString XUserConf(const TRun& run)
{
    return run.ConfigHome + QStringLiteral("dosbox-x/dosbox-x-") + run.Self.Version
           + QStringLiteral(".conf");
}

// Text written when the primary file is missing or empty. The Staging kind's mapperfile name
// carries the version. Its tandy = auto leaves TANDY inactive for the mixer rule.
QByteArray DefaultPrimary(const TRun& run)
{
    if (IsStaging(run))
        return "[sdl]\nfullscreen = false\nmapperfile = mapper-sdl2-" + run.Self.Version.toUtf8()
               + ".map\n\n[dosbox]\nmemsize = 16\n\n[cpu]\ncpu_cycles = 3000\n"
                 "cpu_cycles_protected = 60000\n\n[gus]\ngus = false\n\n[speaker]\n"
                 "tandy = auto\nlpt_dac = none\n\n[autoexec]\n";
    return "[sdl]\nfullscreen=false\nmapperfile=mapper-dosbox-x.map\n\n[dosbox]\nmemsize=16\n\n"
           "[cpu]\ncycles=auto\n\n[gus]\ngus=false\n\n[speaker]\ndisney=false\ntandy=auto\n";
}

void MakePrimary(TRun& run, const QString& file)
{
    // QFileInfo gives size 0 for a missing file, so both missing and empty files are rewritten,
    // while a file with content is left as it is.
    if (QFileInfo(file).size() > 0)
        return;
    QDir().mkpath(QFileInfo(file).absolutePath());
    WriteFile(file, DefaultPrimary(run));
}

void Load(TRun& run, const QString& file)
{
    // The canonical path is empty for a file that doesn't exist, so missing files are skipped
    // silently. Comparing canonical paths also catches the same file reached through another path
    // or a symlink.
    const QString canonical = QFileInfo(file).canonicalFilePath();
    if (canonical.isEmpty())
        return;
    for (const TConfFile& loaded : run.Confs)
        if (QFileInfo(loaded.Path).canonicalFilePath() == canonical)
            return; // the same file twice is read once
    const QString text = QString::fromUtf8(ReadFile(file));
    run.Confs << TConfFile{file, text};
    QString section;
    // Section names are lowercased. In [autoexec], every non-empty line is kept, '#' lines
    // included. Elsewhere "key = value" is stored under "section/key", with the key lowercased and
    // everything after the first '=' trimmed. For example, "[CPU]" then "Cycles = auto" gives
    // "cpu/cycles" → "auto". Lines before any section land under "/key".
    for (QString line : text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).toLower();
        } else if (section == QLatin1String("autoexec")) {
            if (!line.isEmpty())
                run.Autoexec << line;
        } else if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))
                   && line.contains(QLatin1Char('='))) {
            run.Values[section + QLatin1Char('/') + line.section(QLatin1Char('='), 0, 0)
                                                        .trimmed()
                                                        .toLower()] =
                line.section(QLatin1Char('='), 1).trimmed();
        }
    }
}

// A missing key gives an empty string, which equals none of the values the rules test for, so a
// missing key counts as off.
QString Value(const TRun& run, const char* key)
{
    const auto found = run.Values.find(QString::fromLatin1(key));
    return found == run.Values.end() ? QString() : found->second;
}

// --- the rules, each as the reference describes the real program --------------------------

void StagingWritesPrimary(TRun& run)
{
    if (!HasOption(run, QStringLiteral("noprimaryconf")))
        MakePrimary(run, StagingPrimary(run));
}

void WarnUnknownOptions(TRun& run)
{
    static const QStringList staging{
        "version", "v", "help", "h", "printconf", "noprimaryconf", "nolocalconf", "conf", "lang",
        "set", "working-dir", "machine", "startmapper", "fullscreen", "exit", "c", "noconsole"};
    static const QStringList x{"v", "ver", "version", "help", "conf", "userconf", "lang",
                               "langcp", "printconf", "nopromptfolder", "fastlaunch",
                               "defaultconf", "silent", "time-limit", "c", "o", "exit", "fs",
                               "fullscreen", "startmapper", "noconsole", "set"};
    // Plain words such as file names are skipped. Staging's warning quotes the argument as typed,
    // DosBoxX's the lowercased name. A value option missing from the kind's list, such as
    // "working-dir" for DosBoxX, still warns and still has its value skipped.
    for (qsizetype i = 0; i < run.Args.size(); ++i) {
        const QString option = OptionName(run, run.Args[i]);
        if (option.isEmpty())
            continue;
        if (!(IsStaging(run) ? staging : x).contains(option)) {
            const QString warning =
                IsStaging(run)
                    ? QStringLiteral("CONFIG: Illegal command line switch '%1'").arg(run.Args[i])
                    : QStringLiteral("WARNING: Unknown option %1 (first parsing stage)").arg(option);
            run.Warnings << warning;
            run.Out += warning.toUtf8() + '\n';
        }
        if (ValueOptions().contains(option))
            ++i;
    }
}

void AnswerVersion(TRun& run)
{
    const bool asked = HasOption(run, QStringLiteral("version"))
                       || HasOption(run, QStringLiteral("v"))
                       || (IsX(run) && HasOption(run, QStringLiteral("ver")));
    if (!asked)
        return;
    if (IsStaging(run)) {
        run.Out += "dosbox-staging, version " + run.Self.Version.toUtf8()
                   + " (5f3e2a1)\n\nCopyright (C) 2020-2025 The DOSBox Staging Team\n";
        run.ExitCode = 0;
    } else {
        run.Err += "\nDOSBox-X version " + run.Self.Version.toUtf8() + ' ' + run.Self.Sdl.toUtf8()
                   + ", copyright 2011-2026 The DOSBox-X Team.\n";
        run.ExitCode = 1;
    }
    // Stopping here means nothing is loaded after a version answer, but Staging's primary file was
    // already written by the first rule.
    run.Done = true;
}

void XAsksForFolder(TRun& run)
{
    // Any -conf value in any spelling avoids the prompt. A trailing -conf with no file gives no
    // value, so that case still prompts.
    if (HasOption(run, QStringLiteral("nopromptfolder"))
        || !OptionValues(run, QStringLiteral("conf")).isEmpty())
        return;
    // Without a terminal the real program opens a window asking for a folder.
    run.Prompted = true;
    run.ExitCode = 1;
    run.Done = true;
}

void StagingLoadOrder(TRun& run)
{
    if (!HasOption(run, QStringLiteral("noprimaryconf")))
        Load(run, StagingPrimary(run));
    if (!HasOption(run, QStringLiteral("nolocalconf")))
        Load(run, QDir::currentPath() + QStringLiteral("/dosbox.conf"));
    // All --conf before all -conf.
    for (const QString& file : OptionValues(run, QStringLiteral("conf"), QStringLiteral("--")))
        Load(run, file);
    for (const QString& file : OptionValues(run, QStringLiteral("conf"), QStringLiteral("-")))
        Load(run, file);
}

void XLoadOrder(TRun& run)
{
    if (HasOption(run, QStringLiteral("userconf"))) {
        MakePrimary(run, XUserConf(run));
        Load(run, XUserConf(run));
    }
    for (const QString& file : OptionValues(run, QStringLiteral("conf")))
        Load(run, file);
    // A file made for -userconf counts as loaded, so with -userconf the ./ files are never tried.
    // Named -conf files that don't exist don't count as loaded.
    if (!run.Confs.isEmpty())
        return;
    for (const char* name : {"/dosbox-x.conf", "/dosbox.conf"}) {
        Load(run, QDir::currentPath() + QLatin1String(name));
        if (!run.Confs.isEmpty())
            return;
    }
    MakePrimary(run, XUserConf(run));
    Load(run, XUserConf(run));
}

void StagingRejectsOldLayoutKey(TRun& run)
{
    // Only the exact "dos/keyboardlayout" key counts; its value is not looked at.
    if (StagingAtLeast083(run) && run.Values.count(QStringLiteral("dos/keyboardlayout")))
        run.Rejected << QStringLiteral("keyboardlayout");
}

void StagingMixerChannels(TRun& run)
{
    QStringList known{"MASTER", "PCSPEAKER", "OPL", "SB", "GUS", "DISNEY", "TANDY",
                      "CDAUDIO", "MT32", "FSYNTH", "PS1", "INNOVA"};
    if (StagingAtLeast083(run))
        known << "FM" << "SPKR";
    const auto active = [&](const QString& channel) {
        if (channel == QLatin1String("GUS"))
            return Value(run, "gus/gus") == QLatin1String("true");
        if (channel == QLatin1String("DISNEY"))
            return Value(run, "speaker/lpt_dac") == QLatin1String("disney");
        if (channel == QLatin1String("TANDY"))
            return Value(run, "speaker/tandy") == QLatin1String("on");
        return true;
    };
    // After MIXER, words starting with '/' and words starting with a digit are passed over, and
    // every other word must name a known, active channel. For example, "mixer fm 50" is kept from
    // 0.83 on and rejected before it.
    for (const QString& line : std::as_const(run.Autoexec)) {
        const QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.value(0).compare(QLatin1String("MIXER"), Qt::CaseInsensitive) != 0)
            continue;
        for (const QString& word : words.mid(1)) {
            if (word.startsWith(QLatin1Char('/')) || word.front().isDigit())
                continue;
            const QString channel = word.toUpper();
            if (!known.contains(channel) || !active(channel)) {
                run.Rejected << line; // the whole line goes
                break;
            }
        }
    }
}

// Reached only when no earlier rule set Done, so every start that gets this far exits with 0.
void RunToExit(TRun& run)
{
    run.ExitCode = 0;
    run.Done = true;
}

// Bit flags: Both is Staging | X, and the rule loop tests each rule's Kinds against the run's own
// bit.
enum TKinds { Staging = 1, X = 2, Both = 3 };

// The stand-ins' behaviour, in the order the rules act; the source ids are those of
// dosbox-variants.md.
struct TRule {
    int Kinds;
    const char* Source;
    const char* What;
    void (*Apply)(TRun&);
};
// Order matters: Staging's primary is written before the version answer, warnings come before any
// early exit, and loading comes before the rules that read Values and Autoexec.
const TRule Rules[] = {
    {Staging, "S3 L4895-4935, S17",
     "every start writes a missing or empty primary configuration first, -version included, "
     "unless -noprimaryconf",
     StagingWritesPrimary},
    {Both, "S2, S6 L296-345; X1 L7370-7727",
     "an unknown option gives a warning on stdout and is ignored", WarnUnknownOptions},
    {Both, "S3, S4, S17; X1 L7370-7727, L8393, X9",
     "-version: Staging's banner on stdout, exit 0; DOSBox-X's on stderr after a blank line, "
     "with the SDL flavour, exit 1",
     AnswerVersion},
    {X, "X1 L8565-8640, X16 #6506",
     "without -nopromptfolder and without -conf it asks for a folder in a window",
     XAsksForFolder},
    {Staging, "S1 L1456-1566, L1810-1845, S20, S2",
     "loads the primary configuration (unless -noprimaryconf), ./dosbox.conf (unless "
     "-nolocalconf), then all --conf, then all -conf; a file loaded before is skipped",
     StagingLoadOrder},
    {X, "X1 L8806-8925, X3, X15",
     "loads the user configuration with -userconf (made when missing), then each -conf; with "
     "none loaded ./dosbox-x.conf, ./dosbox.conf, else the user configuration (made when "
     "missing)",
     XLoadOrder},
    {Staging, "S14, S16", "0.83 rejects [dos] keyboardlayout", StagingRejectsOldLayoutKey},
    {Staging, "S9, S10, S18",
     "a MIXER line naming a channel the version lacks (FM, SPKR before 0.83) or an inactive "
     "one (GUS, DISNEY, TANDY off) is rejected whole",
     StagingMixerChannels},
    {Both, "S6 L420-452; X1", "runs the autoexec section and ends at EXIT", RunToExit},
};

} // namespace

bool WriteDosBoxStandIn(const QString& fileName, const TStandIn& standIn)
{
    const QString kind = standIn.Kind == TStandInKind::Staging
                             ? QStringLiteral("staging:") + standIn.Version
                             : QStringLiteral("x:") + standIn.Version + QLatin1Char(':')
                                   + standIn.Sdl;
    const QString program = QCoreApplication::applicationFilePath();
    // The script execs this test binary with the marker, the quoted kind, "$0" and all its own
    // arguments. "$0" is the script's path, which later names the .log file.
    const QByteArray script = "#!/bin/sh\nexec '" + program.toUtf8() + "' " + StandInMarker
                              + " '" + kind.toUtf8() + "' \"$0\" \"$@\"\n";
    return WriteExecutable(fileName, script);
}

QList<QJsonObject> StandInStarts(const QString& fileName)
{
    QList<QJsonObject> starts;
    // Each start appends one JSON object per line, so the list is in start order, oldest first.
    // Empty lines are skipped.
    for (const QByteArray& line : ReadFile(fileName + QStringLiteral(".log")).split('\n'))
        if (!line.isEmpty())
            starts << QJsonDocument::fromJson(line).object();
    return starts;
}

// Turns a JSON array of strings, such as a start's args, rejected or warnings, into a QStringList.
// A non-array value gives an empty list.
QStringList Strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << item.toString();
    return list;
}

QString StandInPrimaryConfig(const TStandIn& standIn, const QString& configHome)
{
    // A TRun filled only as far as the path helpers need, so tests get the same path a start would
    // use under configHome. configHome must end with '/'.
    TRun run;
    run.Self = standIn;
    run.ConfigHome = configHome;
    return standIn.Kind == TStandInKind::Staging ? StagingPrimary(run) : XUserConf(run);
}

bool RunDosBoxStandInIfAsked(int argc, char** argv, int& exitCode)
{
    // Returns false and leaves exitCode untouched unless argv[1] is the marker and the kind and
    // script path follow it.
    if (argc < 4 || qstrcmp(argv[1], StandInMarker) != 0)
        return false;
    TRun run;
    const QStringList kind = QString::fromUtf8(argv[2]).split(QLatin1Char(':'));
    // Any kind other than "x" is treated as Staging.
    run.Self.Kind = kind.value(0) == QLatin1String("x") ? TStandInKind::DosBoxX
                                                        : TStandInKind::Staging;
    run.Self.Version = kind.value(1);
    run.Self.Sdl = kind.value(2);
    run.Script = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i)
        run.Args << QString::fromLocal8Bit(argv[i]);
    const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
    // XDG_CONFIG_HOME wins when it is set; otherwise ~/.config is used. A '/' is appended in
    // either case.
    run.ConfigHome = (xdg.isEmpty() ? QDir::homePath() + QStringLiteral("/.config") : xdg)
                     + QLatin1Char('/');

    const int self = IsStaging(run) ? Staging : X;
    for (const TRule& rule : Rules) {
        if ((rule.Kinds & self) != 0)
            rule.Apply(run);
        if (run.Done)
            break;
    }

    QJsonArray confs;
    for (const TConfFile& conf : std::as_const(run.Confs))
        confs.append(QJsonObject{{"file", conf.Path}, {"text", conf.Text}});
    const QJsonObject record{{"args", QJsonArray::fromStringList(run.Args)},
                             {"cwd", QDir::currentPath()},
                             {"confs", confs},
                             {"rejected", QJsonArray::fromStringList(run.Rejected)},
                             {"warnings", QJsonArray::fromStringList(run.Warnings)},
                             {"prompted", run.Prompted},
                             {"exitCode", run.ExitCode}};
    // The record is appended before stdout and stderr are written. If the log can't be opened, the
    // record is dropped without changing the exit code.
    QFile log(run.Script + QStringLiteral(".log"));
    if (log.open(QIODevice::Append))
        log.write(QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n');
    std::fwrite(run.Out.constData(), 1, size_t(run.Out.size()), stdout);
    std::fwrite(run.Err.constData(), 1, size_t(run.Err.size()), stderr);
    exitCode = run.ExitCode;
    return true;
}

} // namespace TestEnv
