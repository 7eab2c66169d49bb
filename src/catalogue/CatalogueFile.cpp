#include "catalogue/CatalogueFile.h"

#include "catalogue/CodePageDefaults.h"
#include "dosbox/DosBoxDiscovery.h"
#include "dosbox/DosBoxInstall.h"
#include "dosbox/DosBoxVariants.h"
#include "platform/FileStamp.h"
#include "platform/MemoryPages.h"
#include "platform/Platform.h"
#include "platform/ShellUtils.h"
#include "support/IniDocument.h"
#include "support/PathUtils.h"
#include "support/StringUtils.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_set>
#include <utility>


namespace {

const QString SecConfig = QStringLiteral("Config");
const QString AppCountKey = QStringLiteral("AppCount");
const QString AppNameKey = QStringLiteral("AppName");
const QString RootPathKey = QStringLiteral("RootPath");
const QString ManualSection = QStringLiteral("HtmlManual");

// The sections the program writes, whose every line it knows: a line of another form in them
// is what is left of damage. Other sections may hold anything and are kept as they were read.
bool OwnedSection(const QString& name)
{
    return name.compare(SecConfig, Qt::CaseInsensitive) == 0
           || name.compare(ManualSection, Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("Unicode"), Qt::CaseInsensitive) == 0
           || name.compare(QLatin1String("DOSBox"), Qt::CaseInsensitive) == 0
           || EntrySectionNumber(name) > 0;
}

// Text that is no catalogue text: what the document could not read, and stray lines in the
// sections the program owns.
bool TextDamaged(const TIniDocument& ini)
{
    return ini.DamageCount() > 0 || ini.StrayLineCount(OwnedSection) > 0;
}

} // namespace

// The catalogue's document, as the file named in the catalogue's stamp holds it: each entry
// that has not changed since is in its section there.
struct TLoadedCatalogueFile {
    std::unique_ptr<TUnicodeIniFile> Ini; // empty while a save uses it, and after one failed
};

namespace {

// Keeps the file as it is under the first free name of "<file>.damaged", "<file>.damaged-2" …
// and returns that name; empty, with the reason, when no copy could be made. A copy kept
// before with the very same bytes (the damage was reported while the program ran) serves again.
QString KeepDamagedCopy(const QString& fileName, QString& reason)
{
    QByteArray bytes;
    bool read = false;
    for (int number = 1;; ++number) {
        QString copy = fileName + QStringLiteral(".damaged");
        if (number > 1)
            copy += QLatin1Char('-') + QString::number(number);
        const QFileInfo info(copy);
        if (info.exists() || info.isSymLink()) {
            if (!info.isSymLink() && info.isFile() && info.size() == QFileInfo(fileName).size()) {
                if (!read) {
                    QFile file(fileName);
                    read = true;
                    if (file.open(QIODevice::ReadOnly))
                        bytes = file.readAll();
                }
                QFile kept(copy);
                if (!bytes.isEmpty() && kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes)
                    return copy;
            }
            continue;
        }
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

// The keys of an entry section, in the order WriteApp writes them.
enum TEntryKey {
    ekAppName, ekCategory, ekRootPath, ekMountCd, ekCdPath, ekHardDrive, ekCdRomDrive,
    ekIsoImage, ekExecutable, ekParameters, ekCommands, ekIconFile, ekManual, ekCodepage,
    ekDescription, ekMixer, ekDosBox, ekAppConfig, ekMapperFile, ekFullScreen, ekAutoEnd,
    ekAutoClose, ekMemSize, ekCycles, ekId, ekEntryKeyCount
};

constexpr const char* EntryKeyNames[] = {
    "AppName", "Category", "RootPath", "MountCD", "CdPath", "HardDrive", "CdRomDrive",
    "IsoImage", "Executable", "Parameters", "Commands", "IconFile", "Manual", "Codepage",
    "Description", "Mixer", "DosBox", "AppConfig", "MapperFile", "FullScreen", "AutoEnd",
    "AutoClose", "MemSize", "Cycles", "Id"};
static_assert(std::size(EntryKeyNames) == ekEntryKeyCount, "one name for each entry key");

const TIniKeys& EntryKeys()
{
    static const TIniKeys keys = [] {
        QStringList names;
        for (const char* name : EntryKeyNames)
            names << QLatin1String(name);
        return TIniKeys(names);
    }();
    return keys;
}

// The values of one entry section, read in one pass, with the rules of ReadString,
// ReadInteger and ReadBool.
class TEntryValues {
public:
    TEntryValues(const TIniDocument& ini, const QString& section)
    {
        ini.ReadValues(section, EntryKeys(), FValues, &FKeysAsWritten);
    }
    // The value as stored, empty when the key is missing.
    QStringView View(TEntryKey key) const { return FValues[key].value_or(QStringView()); }
    // Every key found is spelled as WriteApp writes it.
    bool KeysAsWritten() const { return FKeysAsWritten; }
    QString Text(TEntryKey key) const { return FValues[key] ? FValues[key]->toString() : QString(); }
    qint32 Number(TEntryKey key, qint32 defaultValue) const
    {
        if (!FValues[key])
            return defaultValue;
        return qint32(ParseWholeNumber(*FValues[key], 32, TZeroXRule::zxAtStart).value_or(defaultValue));
    }
    bool Flag(TEntryKey key, bool defaultValue) const { return Number(key, defaultValue ? 1 : 0) != 0; }
    // A drive letter: the first character of the stored text, the default when there is none.
    QChar Drive(TEntryKey key, QChar defaultValue) const
    {
        return FValues[key] && !FValues[key]->isEmpty() ? FValues[key]->front() : defaultValue;
    }
    bool Has(TEntryKey key) const { return FValues[key].has_value(); }
    // The section holds an entry when it names the entry or its folder, or holds both keys
    // empty as a blank entry is saved; anything else is what is left of a damaged one.
    bool HoldsEntry() const
    {
        const auto& name = FValues[ekAppName];
        const auto& folder = FValues[ekRootPath];
        return (name && !name->isEmpty()) || (folder && !folder->isEmpty()) || (name && folder);
    }

private:
    std::array<std::optional<QStringView>, ekEntryKeyCount> FValues;
    bool FKeysAsWritten = true;
};

QStringView FlagText(bool value)
{
    return QStringView(value ? u"1" : u"0");
}

// stored is the text WrapHash writes for the text read from it.
bool WrappedAsWritten(QStringView stored)
{
    if (stored.size() < 2 || stored.front() != u'#' || stored.back() != u'#')
        return false;
    // Nearly no text holds a "#" of its own.
    const QStringView inner = stored.sliced(1, stored.size() - 2);
    return !inner.contains(u'#') || SameChars(WrapHash(UnwrapHash(stored.toString())), stored);
}

// stored is a number as QString::number writes it (no blanks, sign, zeros or "0x" of its own).
bool DecimalAsWritten(QStringView stored)
{
    const QStringView digits = stored.startsWith(u'-') ? stored.sliced(1) : stored;
    if (digits.isEmpty() || digits.size() > 10 || (digits.front() == u'0' && stored.size() > 1))
        return false;
    for (const QChar ch : digits)
        if (ch < u'0' || ch > u'9')
            return false;
    return ParseWholeNumber(stored, 32, TZeroXRule::zxAtStart).has_value();
}

// Texts that many entries of a catalogue hold alike (a category, the start commands, the
// mixer settings), stored once while loading and shared by the entries.
class TSharedTexts {
public:
    QString Get(QStringView text)
    {
        if (text.isEmpty())
            return {};
        // The texts met last, by length and last character: nearly every text asked for is
        // one of a few, found there without hashing it whole.
        QString& recent = FRecent[size_t(text.size() * 31 + text.back().unicode()) % FRecent.size()];
        if (SameChars(recent, text))
            return recent;
        const auto found = FTexts.find(text);
        recent = found != FTexts.end() ? *found : *FTexts.insert(text.toString()).first;
        return recent;
    }
    // The text UnwrapHash gives.
    QString Unwrapped(QStringView stored)
    {
        if (stored.size() < 2 || stored.front() != u'#' || stored.back() != u'#')
            return Get(stored);
        const QStringView inner = stored.sliced(1, stored.size() - 2);
        // One character looked for first: nearly no text holds a "#".
        return inner.contains(u'#') && inner.contains(u"##") ? Get(UnwrapHash(stored.toString()))
                                                             : Get(inner);
    }

private:
    struct THash {
        using is_transparent = void;
        size_t operator()(QStringView text) const noexcept { return qHash(text); }
    };
    struct TEqual {
        using is_transparent = void;
        bool operator()(QStringView a, QStringView b) const noexcept { return SameChars(a, b); }
    };
    std::unordered_set<QString, THash, TEqual> FTexts;
    std::array<QString, 64> FRecent;
};

// stored is an id as WriteApp writes it: in braces, lower-case.
bool IdAsWritten(QStringView stored, const QUuid& id)
{
    return !id.isNull() && stored.size() == 38 && stored.front() == u'{'
           && std::none_of(stored.begin(), stored.end(),
                           [](QChar ch) { return ch >= u'A' && ch <= u'F'; });
}

// Reads the entry; true when writing it back would change nothing in its section (the load
// then knows the section holds it).
bool ReadApp(const TEntryValues& values, TDosBoxApp& app, const TBasicSettings& settings,
             TSharedTexts& shared)
{
    app.AppName = values.Text(ekAppName);
    app.Category = shared.Get(values.View(ekCategory));
    app.AppPath = values.Text(ekRootPath);
    app.MountCd = values.Flag(ekMountCd, true);
    app.CdPath = values.Text(ekCdPath);
    app.IsoImage = values.Flag(ekIsoImage, true);
    app.HardDrv = values.Drive(ekHardDrive, QLatin1Char('C'));
    app.CdDrv = values.Drive(ekCdRomDrive, QLatin1Char('D'));
    // Earlier files may hold the program path with "/": DOS takes it with "\" only.
    app.AppFile = DosProgramPath(values.Text(ekExecutable));
    app.Parameters = shared.Get(values.View(ekParameters));
    app.Commands = values.Has(ekCommands) ? shared.Unwrapped(values.View(ekCommands))
                                          : shared.Get(DefaultCommands(app.HardDrv.toUpper()));
    app.IconFile = values.Text(ekIconFile);
    app.ManFile = values.Text(ekManual);
    app.CodePage = values.Number(ekCodepage, app.CodePage);
    app.Description = values.Text(ekDescription);
    app.MixerChannels = shared.Unwrapped(values.View(ekMixer));
    app.DosBox = shared.Get(values.View(ekDosBox));
    app.AppConfig = values.Flag(ekAppConfig, false);
    app.AppMapper = shared.Get(values.View(ekMapperFile));
    if (!app.AppMapper.isEmpty() && !FileExists(app.AppMapper))
        app.AppMapper = shared.Get(GlobalMapperFile(settings));
    app.FullScreen = values.Flag(ekFullScreen, app.FullScreen);
    app.AutoEnd = values.Flag(ekAutoEnd, true);
    app.AutoClose = values.Flag(ekAutoClose, false);
    app.MemSize = values.Number(ekMemSize, app.MemSize);
    app.Speed = values.Number(ekCycles, app.Speed);
    app.Id = UuidFromText(values.View(ekId));

    // The texts taken as they stand are the same by themselves; the others, and every key
    // but DosBox (written only when set or there), must be there as WriteApp writes them.
    if (!values.KeysAsWritten())
        return false;
    for (int key = 0; key < ekEntryKeyCount; ++key) {
        if (key != ekDosBox && !values.Has(TEntryKey(key)))
            return false;
    }
    const auto flagAsIs = [&values](TEntryKey key, bool value) {
        return SameChars(values.View(key), FlagText(value));
    };
    return SameChars(values.View(ekExecutable), app.AppFile)
           && SameChars(values.View(ekMapperFile), app.AppMapper)
           && WrappedAsWritten(values.View(ekCommands))
           && WrappedAsWritten(values.View(ekMixer))
           && values.View(ekHardDrive).size() == 1 && values.View(ekCdRomDrive).size() == 1
           && flagAsIs(ekMountCd, app.MountCd) && flagAsIs(ekIsoImage, app.IsoImage)
           && flagAsIs(ekAppConfig, app.AppConfig) && flagAsIs(ekFullScreen, app.FullScreen)
           && flagAsIs(ekAutoEnd, app.AutoEnd) && flagAsIs(ekAutoClose, app.AutoClose)
           && DecimalAsWritten(values.View(ekCodepage)) && DecimalAsWritten(values.View(ekMemSize))
           && DecimalAsWritten(values.View(ekCycles)) && IdAsWritten(values.View(ekId), app.Id);
}

// The placement the manual window stored: each key's number, or none.
TManualPlacement ReadManualPlacement(const TIniDocument& ini)
{
    const auto number = [&ini](const char* key) -> std::optional<qint32> {
        if (!ini.ValueExists(ManualSection, QLatin1String(key)))
            return std::nullopt;
        const std::optional<qint64> value = ParseWholeNumber(
            ini.ReadString(ManualSection, QLatin1String(key), QString()), 32, TZeroXRule::zxAtStart);
        return value ? std::optional<qint32>(qint32(*value)) : std::nullopt;
    };
    TManualPlacement placement;
    placement.Left = number("Left");
    placement.Top = number("Top");
    placement.Width = number("Width");
    placement.Height = number("Height");
    placement.State = number("State");
    return placement;
}

void WriteManualPlacement(TIniDocument& ini, const TManualPlacement& placement)
{
    const std::pair<const char*, const std::optional<qint32>*> keys[] = {
        {"Left", &placement.Left}, {"Top", &placement.Top}, {"Width", &placement.Width},
        {"Height", &placement.Height}, {"State", &placement.State}};
    for (const auto& [key, value] : keys) {
        if (*value)
            ini.WriteInteger(ManualSection, QLatin1String(key), **value);
    }
}

void WriteApp(TUnicodeIniFile& ini, const QString& section, const TDosBoxApp& app)
{
    const QString commands = WrapHash(app.Commands);
    const QString mixer = WrapHash(app.MixerChannels);
    const QString codePage = QString::number(app.CodePage);
    const QString memSize = QString::number(app.MemSize);
    const QString cycles = QString::number(app.Speed);
    const QString id = app.Id.toString(QUuid::WithBraces);
    std::array<std::optional<QStringView>, ekEntryKeyCount> values;
    values[ekAppName] = app.AppName;
    values[ekCategory] = app.Category;
    values[ekRootPath] = app.AppPath;
    values[ekMountCd] = FlagText(app.MountCd);
    values[ekCdPath] = app.CdPath;
    values[ekHardDrive] = QStringView(&app.HardDrv, 1);
    values[ekCdRomDrive] = QStringView(&app.CdDrv, 1);
    values[ekIsoImage] = FlagText(app.IsoImage);
    values[ekExecutable] = app.AppFile;
    values[ekParameters] = app.Parameters;
    values[ekCommands] = commands;
    values[ekIconFile] = app.IconFile;
    values[ekManual] = app.ManFile;
    values[ekCodepage] = codePage;
    values[ekDescription] = app.Description;
    values[ekMixer] = mixer;
    // Only entries that name their own DOSBox carry the key, or ones that did before.
    if (!app.DosBox.isEmpty() || ini.ValueExists(section, QStringLiteral("DosBox")))
        values[ekDosBox] = app.DosBox;
    values[ekAppConfig] = FlagText(app.AppConfig);
    values[ekMapperFile] = app.AppMapper;
    values[ekFullScreen] = FlagText(app.FullScreen);
    values[ekAutoEnd] = FlagText(app.AutoEnd);
    values[ekAutoClose] = FlagText(app.AutoClose);
    values[ekMemSize] = memSize;
    values[ekCycles] = cycles;
    values[ekId] = id;
    ini.WriteValues(section, EntryKeys(), values);
}

} // namespace

QString WrapHash(const QString& value)
{
    // Twice for every entry on every save: built in one allocation.
    QString result(value.size() + value.count(u'#') + 2, Qt::Uninitialized);
    QChar* out = result.data();
    *out++ = u'#';
    for (const QChar ch : value) {
        *out++ = ch;
        if (ch == u'#')
            *out++ = u'#';
    }
    *out = u'#';
    return result;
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
    if (number < 0)
        return QStringLiteral("App") + ZeroPaddedInt(number, 3);
    // Called for every entry on every save: built directly, without the format engine.
    char digits[16];
    int length = 0;
    for (quint32 rest = quint32(number); rest > 0 || length < 3; rest /= 10)
        digits[length++] = char('0' + rest % 10);
    QString name(3 + length, Qt::Uninitialized);
    QChar* out = name.data();
    *out++ = u'A';
    *out++ = u'p';
    *out++ = u'p';
    while (length > 0)
        *out++ = QLatin1Char(digits[--length]);
    return name;
}

qint64 EntrySectionNumber(const QString& section)
{
    // "App" and 3 to 18 digits: no overflow, and no zero in front of a fourth digit.
    // Letter by letter: asked for every section of the file at each load.
    if (section.size() < 6 || section.size() > 21 || (section[0].unicode() | 0x20) != u'a'
        || (section[1].unicode() | 0x20) != u'p' || (section[2].unicode() | 0x20) != u'p')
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

namespace {

// The entry sections that AppCount counts, in entry order, without looking into them: what
// FindEntrySections gives before it drops those that hold no entry.
TEntrySections CountedEntrySections(const TIniDocument& ini)
{
    TEntrySections result;
    // Each entry section once, by number, the first of a repeated one; the file's order is
    // nearly always the entry order already.
    std::vector<std::pair<qint64, qsizetype>> numbered; // number, place in the document
    numbered.reserve(size_t(ini.SectionCount()));
    for (qsizetype i = 0; i < ini.SectionCount(); ++i) {
        if (const qint64 number = EntrySectionNumber(ini.SectionName(i)); number > 0)
            numbered.emplace_back(number, i);
    }
    if (!std::is_sorted(numbered.begin(), numbered.end(),
                        [](const auto& a, const auto& b) { return a.first < b.first; }))
        std::stable_sort(numbered.begin(), numbered.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });

    const bool hasCount = ini.ValueExists(SecConfig, AppCountKey);
    const std::optional<qint64> stored =
        hasCount ? ParseWholeNumber(ini.ReadString(SecConfig, AppCountKey, QString()), 32,
                                    TZeroXRule::zxAtStart)
                 : std::nullopt;
    const bool countValid = stored && *stored >= 0;
    const qint64 count = countValid ? *stored : std::numeric_limits<qint64>::max();
    result.CountWrong = !countValid && (hasCount || !numbered.empty());

    qint64 counted = 0;
    qint64 previous = 0;
    result.Sections.reserve(qsizetype(numbered.size()));
    for (const auto& [number, section] : numbered) {
        if (number > count)
            break;
        if (number == previous) {
            ++result.Unreadable; // a repeated section: the first one hides it
            continue;
        }
        previous = number;
        ++counted;
        if (number > MaxAppCount)
            ++result.Unreadable;
        else
            result.Sections.append(ini.SectionName(section));
    }
    if (countValid && counted < count)
        result.CountWrong = true;
    return result;
}

// The entry sections as FindEntrySections gives them, each looked into once: read(section,
// values) is called for each that holds an entry, in entry order.
template <typename TRead>
TEntrySections ReadEntrySections(const TIniDocument& ini, TRead&& read)
{
    TEntrySections result = CountedEntrySections(ini);
    const QStringList counted = std::exchange(result.Sections, {});
    result.Sections.reserve(counted.size());
    for (const QString& section : counted) {
        const TEntryValues values(ini, section);
        if (!values.HoldsEntry()) {
            ++result.Unreadable;
            continue;
        }
        result.Sections.append(section);
        read(section, values);
    }
    return result;
}

} // namespace

TEntrySections FindEntrySections(const TIniDocument& ini)
{
    return ReadEntrySections(ini, [](const QString&, const TEntryValues&) {});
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

void FindTextEditor(QString& editor)
{
    if (FileExists(editor))
        return;
    const QString found = Platform::DefaultTextEditor();
    if (FileExists(found))
        editor = found;
}

namespace {

// Where a copy of the catalogue is kept while it is written in place (its folder takes no
// temporary file): in Tarvik's own folder, named after the catalogue's whole path. None
// without such a folder.
QString InPlaceBackupName(const QString& fileName, const QString& appDataPath)
{
    if (appDataPath.isEmpty())
        return {};
    const QByteArray path = QFileInfo(fileName).absoluteFilePath().toUtf8();
    const QByteArray digest =
        QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(12);
    return AddTrailingDelimiter(appDataPath) + ExtractFileName(fileName) + QLatin1Char('.')
           + QLatin1String(digest) + QStringLiteral(".before-save");
}

// A copy kept for a write in place is still there when that write did not end: a catalogue
// that reads as cut is put back from it (written in place, as its folder may take no other
// file); one that reads whole was written after all. True when the catalogue was put back.
bool PutBackCutCatalogue(const QString& fileName, const QString& backup)
{
    bool cut = false;
    {
        const auto ini = TUnicodeIniFile::CreateForRead(fileName);
        cut = ini->LoadFailed() || TextDamaged(*ini) || FindEntrySections(*ini).Damaged();
    }
    if (!cut) {
        QFile::remove(backup);
        return false;
    }
    QFile copy(backup);
    QFile target(fileName);
    if (!copy.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = copy.readAll();
    const bool ok = target.write(bytes) == bytes.size() && target.flush();
    target.close();
    if (ok)
        QFile::remove(backup);
    return ok;
}

} // namespace

QString CatalogueDamage(const QString& fileName)
{
    if (!FileExists(fileName))
        return {};
    const auto ini = TUnicodeIniFile::CreateForRead(fileName);
    if (ini->LoadFailed())
        return {};
    const TEntrySections entries = FindEntrySections(*ini);
    const bool textDamaged = TextDamaged(*ini);
    if (!textDamaged && !entries.Damaged())
        return {};
    QString reason;
    const QString copy = KeepDamagedCopy(fileName, reason);
    return DamageMessage(fileName, textDamaged, entries, copy, reason);
}

void LoadSettings(TCatalogue& catalogue)
{
    TProgramFolders& folders = catalogue.Folders;
    TBasicSettings& settings = catalogue.BasicSettings;

    catalogue.LoadMessage.clear();
    RemoveStaleTemporaryFiles(folders.IniName);

    QString fileName = folders.IniName;
    if (!FileExists(fileName)) {
        const QString portable = ProgramPath() + ExtractFileName(fileName);
        if (FileExists(portable))
            fileName = portable;
    }
    const QString backup = InPlaceBackupName(fileName, folders.AppDataPath);
    const bool putBack = !backup.isEmpty() && FileExists(backup) && FileExists(fileName)
                         && PutBackCutCatalogue(fileName, backup);
    const TFileStamp stamp = TFileStamp::Of(fileName);
    // At start the program's memory is new: the text's and the lines' pages are set up at once.
    std::unique_ptr<TUnicodeIniFile> ini = TUnicodeIniFile::CreateForRead(fileName, PrefaultMemory);
    // Looking for DOSBox may ask the program its version: only when the file names no
    // DOSBox, configuration or mapper file of its own, so a start with them known waits for
    // no program.
    std::optional<TDosBoxInstall> found;
    const QString locPath = folders.LocPath; // before the configuration folder is added
    const auto dosBox = [&]() -> const TDosBoxInstall& {
        if (!found)
            found = FindDosBox(folders.ProgPath, locPath);
        return *found;
    };
    const auto readOrFound = [&](const QString& key, const auto& fallback) {
        const QString value = ini->ReadString(SecConfig, key, QString());
        return value.isEmpty() ? fallback() : value;
    };

    TWindowPlacement& placement = catalogue.Placement;
    placement.Left = ini->ReadInteger(SecConfig, QStringLiteral("Left"), DefaultWindowPos);
    placement.Top = ini->ReadInteger(SecConfig, QStringLiteral("Top"), DefaultWindowPos);
    placement.Height = ini->ReadInteger(SecConfig, QStringLiteral("Height"), DefaultWindowHeight);
    placement.Width = ini->ReadInteger(SecConfig, QStringLiteral("Width"), DefaultWindowWidth);
    placement.ViewStyle = std::clamp(ini->ReadInteger(SecConfig, QStringLiteral("ViewStyle"), 0), 0, 3);
    placement.SortColumn = std::clamp(ini->ReadInteger(SecConfig, QStringLiteral("SortColumn"), -1), -1, 6);
    placement.SortDescending = ini->ReadBool(SecConfig, QStringLiteral("SortDescending"), false);
    placement.Maximized = ini->ReadBool(SecConfig, QStringLiteral("Maximized"), false);

    settings.DosBoxPath =
        readOrFound(QStringLiteral("DosBoxPath"), [&] { return dosBox().Folder; });
    if (DirectoryExists(settings.DosBoxPath)) {
        folders.LocPath += Platform::DosBoxConfigSubFolder();
        const QString& loc = folders.LocPath;
        // Unnamed files are those the default installation keeps by its variant's rules;
        // 0.74's (and those of a program that does not say what it is) in its folder, with
        // the version found with it.
        std::optional<TDosBoxUserFiles> own;
        bool keptByVariant = false; // Staging's or DOSBox-X's files
        const auto ownFiles = [&]() -> const TDosBoxUserFiles& {
            if (own)
                return *own;
            QString program = ini->ReadString(SecConfig, QStringLiteral("DosBox"), QString());
            if (program.isEmpty())
                program = DosBoxProgramInFolder(settings.DosBoxPath);
            TDosBoxInstallation installed;
            if (FileExists(program))
                installed = TDosBoxProbeCache().Detect(program);
            keptByVariant = installed.Known() && installed.Variant != TDosBoxVariant::Classic;
            if (keptByVariant)
                own = InstallationUserFiles(installed, QString());
            else
                own = TDosBoxUserFiles{
                    loc + QStringLiteral("dosbox-") + dosBox().Version + QStringLiteral(".conf"),
                    loc + QStringLiteral("mapper-") + dosBox().Version + QStringLiteral(".map"),
                    QString()};
            return *own;
        };
        settings.ConfFile =
            readOrFound(QStringLiteral("ConfFile"), [&] { return ownFiles().ConfFile; });
        // Without a stored language file: the user's language's file beside 0.74's
        // configuration, and only when it is there; the other variants take none from here.
        settings.LangFile = ReadNonEmpty(*ini, SecConfig, QStringLiteral("LangFile"), QString());
        if (settings.LangFile.isEmpty() && !keptByVariant)
            settings.LangFile =
                DosBoxUserFiles(settings.ConfFile,
                                QLocale::languageToString(QLocale::system().language()).toLower())
                    .LangFile;
        settings.MapperFile =
            readOrFound(QStringLiteral("MapperFile"), [&] { return ownFiles().MapperFile; });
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
    settings.DosBox = ini->ReadString(SecConfig, QStringLiteral("DosBox"), QString());
    settings.DosBoxList = ReadDosBoxList(*ini);
    settings.AutoStart = ini->ReadBool(SecConfig, QStringLiteral("AutoStart"), false);
    catalogue.CurApp = ini->ReadString(SecConfig, QStringLiteral("LastApp"), QString());

    // Every entry takes its defaults from the same global configuration: read it once.
    const TDosBoxConfigValues config = TDosBoxConfigValues::Read(settings.ConfFile);
    TAppList apps;
    apps.reserve(size_t(ini->SectionCount()));
    TSharedTexts shared;
    // Ids read so far: a hand-made copy of an entry's section must not share its id.
    QSet<QUuid> ids;
    ids.reserve(ini->SectionCount());
    const auto keepId = [&ids](const QUuid& id) {
        const qsizetype before = ids.size();
        ids.insert(id);
        return ids.size() != before;
    };
    const TEntrySections entries =
        ReadEntrySections(*ini, [&](const QString& section, const TEntryValues& values) {
            auto app = std::make_unique<TDosBoxApp>(config, settings.Codepage);
            const bool asWritten = ReadApp(values, *app, settings, shared);
            const bool inPlace = EntrySectionNumber(section) == qint64(apps.size()) + 1;
            bool idKept = !app->Id.isNull() && keepId(app->Id);
            while (!idKept) {
                app->Id = QUuid::createUuid();
                idKept = keepId(app->Id);
            }
            // Saving writes the entries whose sections do not hold them as they are.
            app->SetChanged(!(asWritten && inPlace));
            apps.push_back(std::move(app));
        });
    // A file that saving changes otherwise too (damage to drop, sections to renumber) gets
    // every entry written.
    const bool textDamaged = TextDamaged(*ini);
    if (textDamaged || entries.Damaged() || ini->LoadFailed())
        for (const auto& app : apps)
            app->SetChanged(true);

    if (ini->LoadFailed()) {
        catalogue.LoadMessage =
            QCoreApplication::translate("CatalogueFile", "The catalogue \"%1\" cannot be read: %2")
                .arg(QDir::toNativeSeparators(fileName), ini->LoadError());
    } else if (textDamaged || entries.Damaged()) {
        // Before anything can write over it: what could not be read stays at hand.
        QString reason;
        const QString copy = KeepDamagedCopy(fileName, reason);
        catalogue.LoadMessage = DamageMessage(fileName, textDamaged, entries, copy, reason);
    }

    if (putBack) {
        const QString said = QCoreApplication::translate(
            "CatalogueFile",
            "The catalogue \"%1\" was cut short by a save that did not end. It was put back "
            "from the copy kept before that save.")
                                 .arg(QDir::toNativeSeparators(fileName));
        catalogue.LoadMessage = catalogue.LoadMessage.isEmpty()
                                    ? said
                                    : said + QStringLiteral("\n\n") + catalogue.LoadMessage;
    }

    catalogue.Manual = ReadManualPlacement(*ini);
    // Saving writes from the document just read, unless the file changes meanwhile. A file
    // that could not be read is read again then.
    catalogue.FStampFile = fileName;
    catalogue.FStamp = stamp;
    catalogue.FLoaded = std::make_shared<TLoadedCatalogueFile>();
    if (!ini->LoadFailed() && stamp.Exists)
        catalogue.FLoaded->Ini = std::move(ini);
    catalogue.ResetEntries(std::move(apps), std::move(ids));
}

void SaveSettings(TCatalogue& catalogue)
{
    const TBasicSettings& settings = catalogue.BasicSettings;
    const TWindowPlacement& placement = catalogue.Placement;
    const QString& fileName = catalogue.Folders.IniName;
    TLoadedCatalogueFile* const loaded = catalogue.FLoaded.get();
    std::unique_ptr<TUnicodeIniFile> ini;
    // The document read or last written holds every unchanged entry in its section; a file
    // read anew may hold anything.
    // The file as this save finds it: only this save may change it until it is replaced.
    const TFileStamp atStart = TFileStamp::Of(fileName);
    const bool asLeft = loaded && loaded->Ini && catalogue.FStampFile == fileName
                        && catalogue.FStamp == atStart;
    if (asLeft) {
        ini = std::move(loaded->Ini);
        ini->PrepareForWrite();
    } else {
        ini = TUnicodeIniFile::CreateForWrite(fileName, false);
    }
    // LoadSettings reported the damage and kept the file as it was: the file written reads as
    // sound, and says nothing twice.
    ini->DropDamagedLines();
    ini->DropStrayLines(OwnedSection);
    // Entry sections past the entries were left by removed ones, whose keys must not turn up
    // in a later entry; repeated ones cannot be read. Other sections stay as they are.
    const qint64 count = qint64(catalogue.Count());
    ini->EraseSections([count](const QString& name, bool shadowed) {
        const qint64 number = EntrySectionNumber(name);
        return number > 0 && (shadowed || number > count);
    });

    ini->WriteInteger(SecConfig, QStringLiteral("Left"), placement.Left);
    ini->WriteInteger(SecConfig, QStringLiteral("Top"), placement.Top);
    ini->WriteInteger(SecConfig, QStringLiteral("Height"), placement.Height);
    ini->WriteInteger(SecConfig, QStringLiteral("Width"), placement.Width);
    ini->WriteInteger(SecConfig, QStringLiteral("ViewStyle"), placement.ViewStyle);
    ini->WriteInteger(SecConfig, QStringLiteral("SortColumn"), placement.SortColumn);
    ini->WriteBool(SecConfig, QStringLiteral("SortDescending"), placement.SortDescending);
    // Only once a window was maximised: a catalogue of a window never maximised stays as it is.
    if (placement.Maximized || ini->ValueExists(SecConfig, QStringLiteral("Maximized")))
        ini->WriteBool(SecConfig, QStringLiteral("Maximized"), placement.Maximized);
    ini->WriteString(SecConfig, QStringLiteral("DosBoxPath"), settings.DosBoxPath);
    ini->WriteString(SecConfig, QStringLiteral("RootPath"), settings.RootPath);
    ini->WriteString(SecConfig, QStringLiteral("ConfFile"), settings.ConfFile);
    ini->WriteString(SecConfig, QStringLiteral("LangFile"), settings.LangFile);
    ini->WriteString(SecConfig, QStringLiteral("MapperFile"), settings.MapperFile);
    ini->WriteString(SecConfig, QStringLiteral("KeyboardLayout"), settings.KeyLayout);
    ini->WriteInteger(SecConfig, QStringLiteral("Codepage"), settings.Codepage);
    ini->WriteBool(SecConfig, QStringLiteral("HideConsole"), settings.HideCon);
    if (!settings.DosBox.isEmpty() || ini->ValueExists(SecConfig, QStringLiteral("DosBox")))
        ini->WriteString(SecConfig, QStringLiteral("DosBox"), settings.DosBox);
    if (!settings.DosBoxList.isEmpty() || ini->SectionExists(QStringLiteral("DOSBox")))
        WriteDosBoxList(*ini, settings.DosBoxList);
    ini->WriteBool(SecConfig, QStringLiteral("AutoStart"), settings.AutoStart);
    ini->WriteString(SecConfig, QStringLiteral("LastApp"), catalogue.CurApp);
    ini->WriteInteger(SecConfig, AppCountKey, static_cast<qint32>(catalogue.Count()));
    ini->WriteString(SecConfig, QStringLiteral("Editor"), settings.TextEditor);

    for (int i = 0; i < catalogue.Count(); ++i) {
        const TDosBoxApp& app = catalogue.App(i);
        if (app.Changed() || !asLeft)
            WriteApp(*ini, AppSectionName(qint32(i) + 1), app);
    }
    // The manual window's keys in the same write, after the entries as the window adds them.
    if (catalogue.Manual.Write)
        WriteManualPlacement(*ini, catalogue.Manual);
    // A catalogue that nothing changed is not written again: the file holds it already.
    TFileStamp written;
    if (!ini->FileUpToDate()) {
        TAtomicWrite how;
        how.InPlaceBackup = InPlaceBackupName(fileName, catalogue.Folders.AppDataPath);
        how.Written = [&written](QFileDevice& file) { written = TFileStamp::Of(file); };
        // Another program's write that lands while this one runs is not written over.
        how.MayReplace = [&fileName, &atStart] { return TFileStamp::Of(fileName) == atStart; };
        try {
            ini->Save(how);
        } catch (const EFileChanged&) {
            throw;
        } catch (const EFileError&) {
            // The entries stay the truth: the file as the failed write left it is not taken for
            // a change made elsewhere (nor read again), and the next save, without the document
            // it read, writes every entry.
            catalogue.FStampFile = fileName;
            catalogue.FStamp = TFileStamp::Of(fileName);
            throw;
        }
    }
    for (const auto& app : catalogue.Apps())
        app->SetChanged(false);
    catalogue.FStampFile = fileName;
    // What was written, taken from the written file itself: a write by another program just
    // after it is a change made elsewhere.
    catalogue.FStamp = written.Exists ? written : TFileStamp::Of(fileName);
    if (!catalogue.FLoaded)
        catalogue.FLoaded = std::make_shared<TLoadedCatalogueFile>();
    catalogue.FLoaded->Ini = std::move(ini);
}
