#include "dosbox/DosBoxDiscovery.h"

#include "platform/Platform.h"
#include "support/IniDocument.h"
#include "support/PathUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

namespace {

// Bound for a query that opens no window; DOSBox answers within a fraction of it.
constexpr int QueryTimeout = 10000;

// Runs the program without a window, a sound device or input and returns what it printed on
// standard output; false when it did not start, did not end in time or ended with an error.
bool RunQuery(const QString& program, const QStringList& args, int timeout, QByteArray& output,
              QProcess::ProcessChannelMode channels)
{
    QProcess proc;
    MakeHeadless(proc);
    proc.setProcessChannelMode(channels);
    proc.start(program, args);
    if (!proc.waitForStarted(timeout))
        return false;
    if (!proc.waitForFinished(timeout)) {
        proc.kill();
        proc.waitForFinished(1000);
        return false;
    }
    output = proc.readAllStandardOutput();
    return proc.exitStatus() == QProcess::NormalExit && proc.exitCode() == 0;
}

} // namespace

QString TDosBoxInstall::Program() const
{
    return Folder.isEmpty() ? QString() : AddPath(Folder, Platform::DosBoxExeName());
}

TDosBoxUserFiles TDosBoxInstall::CreatePrimaryConfig() const
{
    // DOSBox 0.74 writes its configuration when it is missing and prints the file's name,
    // then ends without opening a window.
    QByteArray output;
    if (!IsExecutableFile(Program())
        || !RunQuery(Program(), {QStringLiteral("-printconf")}, QueryTimeout, output,
                     QProcess::SeparateChannels))
        return {};
    const QStringList lines =
        QString::fromLocal8Bit(output).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (auto line = lines.crbegin(); line != lines.crend(); ++line) {
        const QString name = line->trimmed();
        if (!name.isEmpty())
            return FileExists(name)
                       ? DosBoxUserFiles(name, QLocale::languageToString(
                                                   QLocale::system().language()).toLower())
                       : TDosBoxUserFiles();
    }
    return {};
}

TDosBoxUserFiles DosBoxUserFiles(const QString& confFile, const QString& language)
{
    TDosBoxUserFiles files;
    files.ConfFile = confFile;
    const QString folder = ExtractFilePath(confFile);
    const QString name = RemoveExtension(ExtractFileName(confFile));
    const QString prefix = QStringLiteral("dosbox-");
    const QString version = name.startsWith(prefix) ? name.mid(prefix.size()) : QString();
    const QString suffix = version.isEmpty() ? QString() : QLatin1Char('-') + version;

    const TIniDocument ini(confFile);
    QString mapper = ini.ReadString(QStringLiteral("sdl"), QStringLiteral("mapperfile"), QString());
    if (mapper.isEmpty())
        mapper = QStringLiteral("mapper") + suffix + QStringLiteral(".map");
    files.MapperFile = MakeAbsolutePath(folder, mapper);

    const QString named =
        ini.ReadString(QStringLiteral("dosbox"), QStringLiteral("language"), QString());
    if (!named.isEmpty()) {
        files.LangFile = MakeAbsolutePath(folder, named);
    } else if (!language.isEmpty()) {
        // Only a file that is there: a language the user cannot read helps nobody.
        const QString beside = folder + language + suffix + QStringLiteral(".lang");
        if (FileExists(beside))
            files.LangFile = beside;
    }
    return files;
}

TDosBoxInstall FindDosBox(const QString& progPath, const QString& locPath)
{
    const TDosBoxInstall inFolders = FindDosBoxInFolders(progPath);
    if (!inFolders.Folder.isEmpty())
        return inFolders;
    return FindDosBoxOnPath(locPath);
}

TDosBoxInstall FindDosBoxInFolders(const QString& progPath)
{
    TDosBoxInstall result;
    if (progPath.isEmpty())
        return result;
    const QString base = AddTrailingDelimiter(progPath);
    QStringList names =
        QDir(base).entryList({QStringLiteral("dosbox-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
    // Case is ignored for the order; the exact name only breaks ties, so the choice is stable.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    for (const QString& name : names) {
        const QString folder = base + name + PathDelimiter();
        if (!IsExecutableFile(folder + Platform::DosBoxExeName()))
            continue;
        result.Folder = folder;
        result.Version = name.mid(name.indexOf(QLatin1Char('-')) + 1);
        return result;
    }
    return result;
}

TDosBoxInstall FindDosBoxOnPath(const QString& locPath)
{
    TDosBoxInstall result;
    // DOSBox-X and an installed Staging may be there under their own names only.
    QString program;
    for (const QString& name :
         {Platform::DosBoxExeName(), QStringLiteral("dosbox-x"), QStringLiteral("dosbox-staging")}) {
        program = QStandardPaths::findExecutable(name);
        if (!program.isEmpty())
            break;
    }
    if (program.isEmpty())
        return result;
    result.Folder = AddTrailingDelimiter(QFileInfo(program).absolutePath());
    if (!locPath.isEmpty())
        result.Version = DosBoxVersionFromConfigFiles(AddTrailingDelimiter(locPath)
                                                      + Platform::DosBoxConfigSubFolder());
    if (result.Version.isEmpty())
        result.Version = QueryDosBoxVersion(program);
    return result;
}

QString DosBoxVersionFromConfigFiles(const QString& folder)
{
    const QFileInfoList files =
        QDir(folder).entryInfoList({QStringLiteral("dosbox-*.conf")}, QDir::Files, QDir::Time);
    for (const QFileInfo& file : files) {
        const QString name = file.fileName();
        const QString version = name.mid(7, name.size() - 7 - 5);
        if (!version.isEmpty())
            return version;
    }
    return {};
}

QString QueryDosBoxVersion(const QString& program)
{
    // The answer counts whatever the exit code: some DOSBox variants end a version query with 1.
    QByteArray output;
    // -noprimaryconf: Staging writes its configuration on every start, a version query too.
    RunQuery(program, {QStringLiteral("-version"), QStringLiteral("-noprimaryconf")}, 5000, output,
             QProcess::MergedChannels);
    return ParseDosBoxVersion(output);
}

QString ParseDosBoxVersion(const QByteArray& output)
{
    const QStringList lines = QString::fromLocal8Bit(output).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        static const QRegularExpression re(QStringLiteral("version\\s+([^\\s,]+)"),
                                           QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = re.match(line);
        return m.hasMatch() ? m.captured(1) : QString();
    }
    return {};
}

bool IsExecutableFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    return info.isFile() && info.isExecutable();
}

void MakeHeadless(QProcess& proc)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    proc.setProcessEnvironment(env);
    proc.setStandardInputFile(QProcess::nullDevice());
}
