/*
 * Environment and file helpers for tests. TSandboxHome and TEnvVar change process environment
 * variables for an object's life and restore them in their destructors. The file helpers write and
 * read whole files. The rest configure offscreen monitors, check a process through /proc, and
 * produce a DOSBox configuration with sound off.
 */
#include "TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace TestEnv {

namespace {
const char* const SandboxVars[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME",
                                   "XDG_STATE_HOME", "XDG_RUNTIME_DIR"};
}

// Each variable's value, or its absence, is saved before anything changes, so the destructor can
// restore exactly. XDG_STATE_HOME points at .local/state, which is not created here. The runtime
// folder is owner-only, as XDG requires. Test mode is switched off so that QStandardPaths follows
// these variables.
TSandboxHome::TSandboxHome()
{
    for (const char* var : SandboxVars) {
        if (qEnvironmentVariableIsSet(var))
            FSaved.append({var, qgetenv(var)});
        else
            FUnset.append(var);
    }
    const QString root = FDir.path();
    QDir(root).mkpath(QStringLiteral(".config"));
    QDir(root).mkpath(QStringLiteral(".local/share"));
    QDir(root).mkpath(QStringLiteral(".cache"));
    QDir(root).mkpath(QStringLiteral("Documents"));
    QDir(root).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(root));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/.config")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(root + QStringLiteral("/.cache")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(root + QStringLiteral("/.local/state")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(root + QStringLiteral("/runtime")));
    QStandardPaths::setTestModeEnabled(false);
}

// Variables that were absent before are unset rather than left pointing into the temporary folder.
TSandboxHome::~TSandboxHome()
{
    for (const auto& [name, value] : FSaved)
        qputenv(name.constData(), value);
    for (const QByteArray& name : FUnset)
        qunsetenv(name.constData());
}

// Only the pointer to the name is kept, so the name must outlive the object; a string literal
// does.
TEnvVar::TEnvVar(const char* name, const QString& value) : FName(name)
{
    FWasSet = qEnvironmentVariableIsSet(name);
    FOld = qgetenv(name);
    qputenv(name, QFile::encodeName(value));
}

TEnvVar::~TEnvVar()
{
    if (FWasSet)
        qputenv(FName, FOld);
    else
        qunsetenv(FName);
}

// Truncates any earlier content. Returns true only when every byte was written, so a short write,
// for example under a file size limit, gives false.
bool WriteFile(const QString& fileName, const QByteArray& data)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(data) == data.size();
}

bool WriteExecutable(const QString& fileName, const QByteArray& data)
{
    return WriteFile(fileName, data)
           && QFile::setPermissions(fileName, QFile::ReadOwner | QFile::WriteOwner
                                                  | QFile::ExeOwner);
}

// Empty both on failure and for an empty file.
QByteArray ReadFile(const QString& fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool UseOffscreenMonitors(const QTemporaryDir& dir, const QByteArray& screensJson)
{
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    if (!WriteFile(config, screensJson))
        return false;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config));
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    return true;
}

// The state letter follows the command name, which is in parentheses and may itself contain ')';
// hence the last ')' is used. For "42 (a)b) S 1", the state is 'S', found two characters after it.
// A missing file or a pid of 0 or less gives false; a truncated line counts as 'X'.
bool ProcessAlive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    const char state = close >= 0 && close + 2 < text.size() ? text.at(close + 2) : 'X';
    return state != 'Z' && state != 'X';
}

// Relies on -printconf printing the configuration file's path. The replacements change only the
// exact texts shown; when they are absent, the file is rewritten unchanged and still returned.
QString WriteSilentDosBoxConfig(const QString& dosbox)
{
    QProcess printConf;
    printConf.start(dosbox, {QStringLiteral("-printconf")});
    if (!printConf.waitForFinished(30000))
        return {};
    const QString confFile = QString::fromLocal8Bit(printConf.readAllStandardOutput()).trimmed();
    QString conf = QString::fromUtf8(ReadFile(confFile));
    if (conf.isEmpty())
        return {};
    conf.replace(QStringLiteral("nosound=false"), QStringLiteral("nosound=true"));
    conf.replace(QStringLiteral("mpu401=intelligent"), QStringLiteral("mpu401=none"));
    return WriteFile(confFile, conf.toUtf8()) ? confFile : QString();
}

} // namespace TestEnv
