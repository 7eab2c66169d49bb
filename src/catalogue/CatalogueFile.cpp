#include "catalogue/CatalogueFile.h"

#include "dosbox/DosBoxDiscovery.h"
#include "platform/Platform.h"
#include "platform/ShellUtils.h"
#include "support/IniDocument.h"
#include "support/PathUtils.h"
#include "support/StringUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <limits>
#include <map>

namespace {

const QString SecConfig = QStringLiteral("Config");
const QString AppCountKey = QStringLiteral("AppCount");
const QString AppNameKey = QStringLiteral("AppName");
const QString RootPathKey = QStringLiteral("RootPath");

// An entry section holds an entry when it names the entry or its folder, or holds both keys
// empty as a blank entry is saved; anything else is what is left of a damaged one.
bool HoldsEntry(const TIniDocument& ini, const QString& section)
{
    return !ini.ReadString(section, AppNameKey, QString()).isEmpty()
           || !ini.ReadString(section, RootPathKey, QString()).isEmpty()
           || (ini.ValueExists(section, AppNameKey) && ini.ValueExists(section, RootPathKey));
}

// Keeps the file as it is under the first free name of "<file>.damaged", "<file>.damaged-2" …
// and returns that name; empty, with the reason, when no copy could be made.
QString KeepDamagedCopy(const QString& fileName, QString& reason)
{
    for (int number = 1;; ++number) {
        QString copy = fileName + QStringLiteral(".damaged");
        if (number > 1)
            copy += QLatin1Char('-') + QString::number(number);
        const QFileInfo info(copy);
        if (info.exists() || info.isSymLink())
            continue;
        QFile file(fileName);
        if (file.copy(copy))
            return copy;
        reason = file.errorString();
        return {};
    }
}

// The one message about a damaged file: what is wrong, what was read, and where the file as
// it was is kept.
QString DamageMessage(const QString& fileName, bool textDamaged, const TEntrySections& entries,
                      const QString& copy, const QString& copyError)
{
    const auto tr = [](const char* text) {
        return QCoreApplication::translate("CatalogueFile", text);
    };
    QStringList lines;
    lines << tr(QT_TRANSLATE_NOOP("CatalogueFile", "The catalogue \"%1\" is damaged."))
                 .arg(QDir::toNativeSeparators(fileName));
    if (textDamaged)
        lines << tr(QT_TRANSLATE_NOOP("CatalogueFile", "Parts of it cannot be read as text."));
    if (entries.CountWrong)
        lines << tr(QT_TRANSLATE_NOOP("CatalogueFile",
                                      "Its entry count does not match the entries it holds."));
    if (entries.Unreadable > 0)
        lines << tr(QT_TRANSLATE_NOOP("CatalogueFile", "Entry sections that cannot be read: %1."))
                     .arg(entries.Unreadable);
    lines << tr(QT_TRANSLATE_NOOP("CatalogueFile", "Entries read: %1."))
                 .arg(entries.Sections.size());
    if (!copy.isEmpty())
        lines << tr(QT_TRANSLATE_NOOP("CatalogueFile", "The file as it was is kept as \"%1\"."))
                     .arg(QDir::toNativeSeparators(copy));
    else
        lines << tr(QT_TRANSLATE_NOOP("CatalogueFile", "No copy of the file could be kept: %1"))
                     .arg(copyError);
    return lines.join(QLatin1Char('\n'));
}

// A string setting whose empty value also takes the default.
QString ReadNonEmpty(const TIniDocument& ini, const QString& section, const QString& ident,
                     const QString& defaultValue)
{
    const QString value = ini.ReadString(section, ident, defaultValue);
    return value.isEmpty() ? defaultValue : value;
}

// A drive letter: the first character of the stored text, the default when there is none.
QChar ReadDrive(const TIniDocument& ini, const QString& section, const QString& ident,
                QChar defaultValue)
{
    const QString value = ini.ReadString(section, ident, QString(defaultValue));
    return value.isEmpty() ? defaultValue : value.at(0);
}

void ReadApp(const TIniDocument& ini, const QString& section, TDosBoxApp& app,
             const TBasicSettings& settings)
{
    app.AppName = ini.ReadString(section, QStringLiteral("AppName"), QString());
    app.Category = ini.ReadString(section, QStringLiteral("Category"), QString());
    app.AppPath = ini.ReadString(section, QStringLiteral("RootPath"), QString());
    app.MountCd = ini.ReadBool(section, QStringLiteral("MountCD"), true);
    app.CdPath = ini.ReadString(section, QStringLiteral("CdPath"), QString());
    app.IsoImage = ini.ReadBool(section, QStringLiteral("IsoImage"), true);
    app.HardDrv = ReadDrive(ini, section, QStringLiteral("HardDrive"), QLatin1Char('C'));
    app.CdDrv = ReadDrive(ini, section, QStringLiteral("CdRomDrive"), QLatin1Char('D'));
    // Earlier files may hold the program path with "/": DOS takes it with "\" only.
    app.AppFile = DosProgramPath(ini.ReadString(section, QStringLiteral("Executable"), QString()));
    app.Parameters = ini.ReadString(section, QStringLiteral("Parameters"), QString());
    app.Commands = UnwrapHash(ini.ReadString(section, QStringLiteral("Commands"),
                                             DefaultCommands(app.HardDrv.toUpper())));
    app.IconFile = ini.ReadString(section, QStringLiteral("IconFile"), QString());
    app.LoadIcons(app.IconFile);
    app.ManFile = ini.ReadString(section, QStringLiteral("Manual"), QString());
    app.CodePage = ini.ReadInteger(section, QStringLiteral("Codepage"), app.CodePage);
    app.Description = ini.ReadString(section, QStringLiteral("Description"), QString());
    app.MixerChannels = UnwrapHash(ini.ReadString(section, QStringLiteral("Mixer"), QString()));
    app.AppConfig = ini.ReadBool(section, QStringLiteral("AppConfig"), false);
    app.AppMapper = ini.ReadString(section, QStringLiteral("MapperFile"), QString());
    if (!app.AppMapper.isEmpty() && !FileExists(app.AppMapper))
        app.AppMapper = GlobalMapperFile(settings);
    app.FullScreen = ini.ReadBool(section, QStringLiteral("FullScreen"), app.FullScreen);
    app.AutoEnd = ini.ReadBool(section, QStringLiteral("AutoEnd"), true);
    app.AutoClose = ini.ReadBool(section, QStringLiteral("AutoClose"), false);
    app.MemSize = ini.ReadInteger(section, QStringLiteral("MemSize"), app.MemSize);
    app.Speed = ini.ReadInteger(section, QStringLiteral("Cycles"), app.Speed);
}

void WriteApp(TUnicodeIniFile& ini, const QString& section, const TDosBoxApp& app)
{
    ini.WriteString(section, QStringLiteral("AppName"), app.AppName);
    ini.WriteString(section, QStringLiteral("Category"), app.Category);
    ini.WriteString(section, QStringLiteral("RootPath"), app.AppPath);
    ini.WriteBool(section, QStringLiteral("MountCD"), app.MountCd);
    ini.WriteString(section, QStringLiteral("CdPath"), app.CdPath);
    ini.WriteString(section, QStringLiteral("HardDrive"), QString(app.HardDrv));
    ini.WriteString(section, QStringLiteral("CdRomDrive"), QString(app.CdDrv));
    ini.WriteBool(section, QStringLiteral("IsoImage"), app.IsoImage);
    ini.WriteString(section, QStringLiteral("Executable"), app.AppFile);
    ini.WriteString(section, QStringLiteral("Parameters"), app.Parameters);
    ini.WriteString(section, QStringLiteral("Commands"), WrapHash(app.Commands));
    ini.WriteString(section, QStringLiteral("IconFile"), app.IconFile);
    ini.WriteString(section, QStringLiteral("Manual"), app.ManFile);
    ini.WriteInteger(section, QStringLiteral("Codepage"), app.CodePage);
    ini.WriteString(section, QStringLiteral("Description"), app.Description);
    ini.WriteString(section, QStringLiteral("Mixer"), WrapHash(app.MixerChannels));
    ini.WriteBool(section, QStringLiteral("AppConfig"), app.AppConfig);
    ini.WriteString(section, QStringLiteral("MapperFile"), app.AppMapper);
    ini.WriteBool(section, QStringLiteral("FullScreen"), app.FullScreen);
    ini.WriteBool(section, QStringLiteral("AutoEnd"), app.AutoEnd);
    ini.WriteBool(section, QStringLiteral("AutoClose"), app.AutoClose);
    ini.WriteInteger(section, QStringLiteral("MemSize"), app.MemSize);
    ini.WriteInteger(section, QStringLiteral("Cycles"), app.Speed);
}

} // namespace

QString WrapHash(const QString& value)
{
    QString result = value;
    result.replace(QLatin1Char('#'), QStringLiteral("##"));
    return QLatin1Char('#') + result + QLatin1Char('#');
}

QString UnwrapHash(const QString& value)
{
    if (value.size() < 2 || !value.startsWith(QLatin1Char('#'))
        || !value.endsWith(QLatin1Char('#')))
        return value;
    QString result = value.mid(1, value.size() - 2);
    result.replace(QStringLiteral("##"), QStringLiteral("#"));
    return result;
}

QString AppSectionName(qint32 number)
{
    return QStringLiteral("App") + ZeroPaddedInt(number, 3);
}

qint64 EntrySectionNumber(const QString& section)
{
    // "App" and 3 to 18 digits: no overflow, and no zero in front of a fourth digit.
    if (section.size() < 6 || section.size() > 21
        || !section.startsWith(QLatin1String("App"), Qt::CaseInsensitive))
        return 0;
    const QStringView digits = QStringView(section).sliced(3);
    if (digits.size() > 3 && digits.front() == u'0')
        return 0;
    qint64 number = 0;
    for (const QChar ch : digits) {
        if (ch < u'0' || ch > u'9')
            return 0;
        number = number * 10 + (ch.unicode() - u'0');
    }
    return number;
}

TEntrySections FindEntrySections(const TIniDocument& ini)
{
    TEntrySections result;
    std::map<qint64, QString> numbered; // each entry section once, by number
    std::vector<qint64> repeated;
    for (const QString& section : ini.ReadSections()) {
        const qint64 number = EntrySectionNumber(section);
        if (number > 0 && !numbered.try_emplace(number, section).second)
            repeated.push_back(number);
    }

    const bool hasCount = ini.ValueExists(SecConfig, AppCountKey);
    const std::optional<qint64> stored =
        hasCount ? ParseWholeNumber(ini.ReadString(SecConfig, AppCountKey, QString()), 32,
                                    TZeroXRule::zxAtStart)
                 : std::nullopt;
    const bool countValid = stored && *stored >= 0;
    const qint64 count = countValid ? *stored : std::numeric_limits<qint64>::max();
    result.CountWrong = !countValid && (hasCount || !numbered.empty());

    qint64 counted = 0;
    for (const auto& [number, section] : numbered) {
        if (number > count)
            break;
        ++counted;
        if (number > MaxAppCount || !HoldsEntry(ini, section))
            ++result.Unreadable;
        else
            result.Sections.append(section);
    }
    if (countValid && counted < count)
        result.CountWrong = true;
    for (const qint64 number : repeated)
        result.Unreadable += number <= count ? 1 : 0;
    return result;
}

QString GetIniName(const QStringList& params, const QString& appDataPath)
{
    QString name = ProgramName();
    for (const QString& param : params) {
        if (param.size() < 2 || (!param.startsWith(QLatin1Char('/'))
                                 && !param.startsWith(QLatin1Char('-'))))
            continue;
        QString option = param.mid(1);
        if (option.contains(QLatin1Char(':')) && MatchOptionValue(option, QStringLiteral("ini")))
            name = option;
    }
    return MakeFileName(appDataPath, name, QStringLiteral("ini"));
}

TProgramFolders GetProgramFolders(const QStringList& params)
{
    TProgramFolders folders;
    const QStringList paths = GetProgramPaths(true);
    folders.AppDataPath = paths.value(0);
    folders.UserPath = paths.value(1);
    folders.ProgPath = paths.value(2);
    folders.LocPath = AddTrailingDelimiter(Platform::LocalAppDataFolder());
    folders.IniName = GetIniName(params, folders.AppDataPath);
    return folders;
}

qint32 CodePageForLanguage(int primaryLanguage)
{
    switch (primaryLanguage) {
    case 2: case 25:
        return 866;
    case 5: case 14: case 21: case 26: case 27:
        return 852;
    case 7: case 10: case 11: case 12: case 16: case 19:
        return 858;
    case 8:
        return 869;
    case 20:
        return 865;
    case 29:
        return 850;
    default:
        return 437;
    }
}

qint32 DetectCodePage()
{
    return CodePageForLanguage(Platform::KeyboardPrimaryLanguage());
}

void FindTextEditor(QString& editor)
{
    if (FileExists(editor))
        return;
    const QString found = Platform::DefaultTextEditor();
    if (FileExists(found))
        editor = found;
}

void LoadSettings(TCatalogue& catalogue, const TDefaultPictures* defaults)
{
    TProgramFolders& folders = catalogue.Folders;
    TBasicSettings& settings = catalogue.BasicSettings;

    const TDosBoxInstall dosBox = FindDosBox(folders.ProgPath, folders.LocPath);
    catalogue.Apps.clear();
    catalogue.LoadMessage.clear();
    RemoveStaleTemporaryFiles(folders.IniName);

    QString fileName = folders.IniName;
    if (!FileExists(fileName)) {
        const QString portable = ProgramPath() + ExtractFileName(fileName);
        if (FileExists(portable))
            fileName = portable;
    }
    const auto ini = TUnicodeIniFile::CreateForRead(fileName);

    TWindowPlacement& placement = catalogue.Placement;
    placement.Left = ini->ReadInteger(SecConfig, QStringLiteral("Left"), DefaultWindowPos);
    placement.Top = ini->ReadInteger(SecConfig, QStringLiteral("Top"), DefaultWindowPos);
    placement.Height = ini->ReadInteger(SecConfig, QStringLiteral("Height"), DefaultWindowHeight);
    placement.Width = ini->ReadInteger(SecConfig, QStringLiteral("Width"), DefaultWindowWidth);
    placement.ViewStyle = std::clamp(ini->ReadInteger(SecConfig, QStringLiteral("ViewStyle"), 0), 0, 3);

    settings.DosBoxPath = ReadNonEmpty(*ini, SecConfig, QStringLiteral("DosBoxPath"), dosBox.Folder);
    if (DirectoryExists(settings.DosBoxPath)) {
        folders.LocPath += Platform::DosBoxConfigSubFolder();
        const QString& loc = folders.LocPath;
        settings.ConfFile = ReadNonEmpty(*ini, SecConfig, QStringLiteral("ConfFile"),
                                         loc + QStringLiteral("dosbox-") + dosBox.Version
                                             + QStringLiteral(".conf"));
        // Without a stored language file: the user's language's file beside the
        // configuration, and only when it is there.
        settings.LangFile = ReadNonEmpty(*ini, SecConfig, QStringLiteral("LangFile"), QString());
        if (settings.LangFile.isEmpty())
            settings.LangFile =
                DosBoxUserFiles(settings.ConfFile,
                                QLocale::languageToString(QLocale::system().language()).toLower())
                    .LangFile;
        settings.MapperFile = ReadNonEmpty(*ini, SecConfig, QStringLiteral("MapperFile"),
                                           loc + QStringLiteral("mapper-") + dosBox.Version
                                               + QStringLiteral(".map"));
    } else {
        settings.ConfFile.clear();
        settings.LangFile.clear();
        settings.MapperFile.clear();
    }

    settings.TextEditor = ini->ReadString(SecConfig, QStringLiteral("Editor"), QString());
    FindTextEditor(settings.TextEditor);

    // A missing folder (no documents folder, a removed root) would be the plain start's
    // working folder: the documents folder, else the home folder, takes its place.
    settings.RootPath = ExistingRootPath(
        ini->ReadString(SecConfig, QStringLiteral("RootPath"), folders.UserPath), folders.UserPath);
    settings.KeyLayout = ini->ReadString(SecConfig, QStringLiteral("KeyboardLayout"), QString());
    settings.Codepage = ini->ReadInteger(SecConfig, QStringLiteral("Codepage"), 0);
    if (settings.Codepage == 0)
        settings.Codepage = DetectCodePage();
    settings.HideCon = ini->ReadBool(SecConfig, QStringLiteral("HideConsole"), false);
    settings.AutoStart = ini->ReadBool(SecConfig, QStringLiteral("AutoStart"), false);
    catalogue.CurApp = ini->ReadString(SecConfig, QStringLiteral("LastApp"), QString());

    const TEntrySections entries = FindEntrySections(*ini);
    // Every entry takes its defaults from the same global configuration: read it once.
    const TDosBoxConfigValues config = TDosBoxConfigValues::Read(settings.ConfFile);
    catalogue.Apps.reserve(size_t(entries.Sections.size()));
    for (const QString& section : entries.Sections) {
        auto app = std::make_unique<TDosBoxApp>(config, defaults, settings.Codepage);
        ReadApp(*ini, section, *app, settings);
        catalogue.Apps.push_back(std::move(app));
    }

    if (ini->LoadFailed()) {
        catalogue.LoadMessage =
            QCoreApplication::translate("CatalogueFile", "The catalogue \"%1\" cannot be read: %2")
                .arg(QDir::toNativeSeparators(fileName), ini->LoadError());
    } else if (ini->DamageCount() > 0 || entries.Damaged()) {
        // Before anything can write over it: what could not be read stays at hand.
        QString reason;
        const QString copy = KeepDamagedCopy(fileName, reason);
        catalogue.LoadMessage =
            DamageMessage(fileName, ini->DamageCount() > 0, entries, copy, reason);
    }
}

void SaveSettings(const TCatalogue& catalogue)
{
    const TBasicSettings& settings = catalogue.BasicSettings;
    const TWindowPlacement& placement = catalogue.Placement;
    const auto ini = TUnicodeIniFile::CreateForWrite(catalogue.Folders.IniName, false);
    // LoadSettings reported the damage and kept the file as it was: the file written reads as
    // sound, and says nothing twice.
    ini->DropDamagedLines();
    // Entry sections past the entries were left by removed ones, whose keys must not turn up
    // in a later entry; repeated ones cannot be read. Other sections stay as they are.
    const qint64 count = qint64(catalogue.Apps.size());
    ini->EraseSections([count](const QString& name, bool shadowed) {
        const qint64 number = EntrySectionNumber(name);
        return number > 0 && (shadowed || number > count);
    });

    ini->WriteInteger(SecConfig, QStringLiteral("Left"), placement.Left);
    ini->WriteInteger(SecConfig, QStringLiteral("Top"), placement.Top);
    ini->WriteInteger(SecConfig, QStringLiteral("Height"), placement.Height);
    ini->WriteInteger(SecConfig, QStringLiteral("Width"), placement.Width);
    ini->WriteInteger(SecConfig, QStringLiteral("ViewStyle"), placement.ViewStyle);
    ini->WriteString(SecConfig, QStringLiteral("DosBoxPath"), settings.DosBoxPath);
    ini->WriteString(SecConfig, QStringLiteral("RootPath"), settings.RootPath);
    ini->WriteString(SecConfig, QStringLiteral("ConfFile"), settings.ConfFile);
    ini->WriteString(SecConfig, QStringLiteral("LangFile"), settings.LangFile);
    ini->WriteString(SecConfig, QStringLiteral("MapperFile"), settings.MapperFile);
    ini->WriteString(SecConfig, QStringLiteral("KeyboardLayout"), settings.KeyLayout);
    ini->WriteInteger(SecConfig, QStringLiteral("Codepage"), settings.Codepage);
    ini->WriteBool(SecConfig, QStringLiteral("HideConsole"), settings.HideCon);
    ini->WriteBool(SecConfig, QStringLiteral("AutoStart"), settings.AutoStart);
    ini->WriteString(SecConfig, QStringLiteral("LastApp"), catalogue.CurApp);
    ini->WriteInteger(SecConfig, AppCountKey, static_cast<qint32>(catalogue.Apps.size()));
    ini->WriteString(SecConfig, QStringLiteral("Editor"), settings.TextEditor);

    qint32 n = 0;
    for (const auto& app : catalogue.Apps)
        WriteApp(*ini, AppSectionName(++n), *app);
    ini->Close();
}
