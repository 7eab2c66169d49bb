/*
 * Keeps the program's translation state: which gettext-style catalogue domains are loaded, where
 * the data folder is, and which translators are installed in the application. At start,
 * InitTranslation resolves the configuration file and picks a language, in this order: the command
 * line first, then the [Language] LangID setting, then the system locale. UseLanguage then
 * installs a Qt translator for Qt's own texts and a TMoTranslator that looks keys up in the .mo
 * catalogues of each domain. ChangeLanguage switches at run time and stores the choice through a
 * TIniDocument. TLanguageEntries builds the menu's language list from a list file, keeping only
 * languages that have catalogues.
 */
#include "support/LangUtils.h"

#include "support/IniDocument.h"
#include "support/StringUtils.h"
#include "support/TextEncoding.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QSet>

#include <algorithm>

namespace {

// The configuration file holds the choice as [Language] LangID=code. ReadLanguageSetting reads
// this key and SaveLanguageSetting writes it.
const QString LanguageSection = QStringLiteral("Language");
const QString LangIdKey = QStringLiteral("LangID");

// State shared by UseLanguage, the domain calls and DataFolder. Domains only grows, and
// AddTranslationDomain skips duplicates. The translators are parented to the application, and
// QPointer becomes null if Qt destroys them. Language is the normalized code last installed, after
// the fallback to the system language.
struct TTranslationState {
    QStringList Domains{QLatin1String(DefaultDomain), QLatin1String(DialogsDomain)};
    QString DataFolderOverride;
    QPointer<TMoTranslator> Translator;
    QPointer<QTranslator> QtTranslator;
    TLangCodeString Language;
};

// The function-local static is built on first use, so other files' static initializers can use it
// without depending on initialization order.
TTranslationState& State()
{
    static TTranslationState state;
    return state;
}

// The languages the program can name: the two-letter codes of the Windows primary languages it
// knows. Hebrew is not among them.
const QSet<QString>& KnownLanguageCodes()
{
    // The lambda builds the set once, on the first call.
    static const QSet<QString> codes = [] {
        const char* const list[] = {
            "ar", "bg", "ca", "zh", "cs", "da", "de", "el", "en", "es", "fi", "fr", "hu", "is",
            "it", "ja", "ko", "nl", "no", "pl", "pt", "rm", "ro", "ru", "hr", "sk", "sq", "sv",
            "th", "tr", "ur", "id", "uk", "be", "sl", "et", "lv", "lt", "fa", "vi", "hy", "mk",
            "st", "ve", "xh", "zu", "af", "ka", "fo", "hi", "mt", "se", "ga", "kk", "ky", "sw",
            "tk", "uz", "tt", "pa", "or", "ta", "sa", "mn", "bo", "cy", "lo", "gl", "ne", "fy",
            "ps", "yo", "lb", "om", "so", "ii", "ug", "mi", "co", "wo", "gd", "ku"};
        QSet<QString> set;
        for (const char* code : list)
            set.insert(QLatin1String(code));
        return set;
    }();
    return codes;
}

} // namespace

// Keeps the first two characters and does not change their case. For example "pt_BR" gives "pt"
// and "DE" gives "DE". Anything shorter than two characters gives the empty code, which callers
// read as "no language chosen".
TLangCodeString NormalizeLangCode(const QString& code)
{
    return code.size() < 2 ? QString() : code.first(2);
}

// --- Folders ---

QString DataFolder()
{
    // The order of checks: a folder set with SetDataFolder wins. Next comes the program folder
    // when it has a "locale" subfolder. Otherwise the result is "../share/tarvik" beside the
    // program, cleaned and with native separators.
    const QString& overridden = State().DataFolderOverride;
    if (!overridden.isEmpty())
        return overridden;
    if (QFileInfo(ProgramPath() + QStringLiteral("locale")).isDir())
        return ProgramPath();
    return AddTrailingDelimiter(QDir::toNativeSeparators(
        QDir::cleanPath(ProgramPath() + QStringLiteral("../share/tarvik"))));
}

void SetDataFolder(const QString& folder)
{
    // The delimiter is added so that callers can append "locale" straight to DataFolder().
    State().DataFolderOverride = AddTrailingDelimiter(folder);
}

// For example code "de" and domain "app" give DataFolder() + "locale/de/LC_MESSAGES/app.mo", with
// the platform's delimiter.
QString CatalogueFileName(const QString& code, const QString& domain)
{
    const QChar d = PathDelimiter();
    return DataFolder() + QStringLiteral("locale") + d + code + d + QStringLiteral("LC_MESSAGES")
        + d + domain + QStringLiteral(".mo");
}

// --- TMoTranslator ---

TMoTranslator::TMoTranslator(const TLangCodeString& langCode, QObject* parent)
    : QTranslator(parent)
    , FLangCode(langCode)
{
}

void TMoTranslator::LoadDomains(const QString& localeFolder, const QStringList& domains)
{
    // The call replaces any catalogues loaded before. With an empty code nothing is loaded, so
    // translate returns nothing and the source texts show.
    FCatalogues.clear();
    if (FLangCode.isEmpty())
        return;
    const QChar d = PathDelimiter();
    for (const QString& domain : domains) {
        TDomainCatalogue entry{domain, {}};
        const QString file = AddTrailingDelimiter(localeFolder) + FLangCode + d
            + QStringLiteral("LC_MESSAGES") + d + domain + QStringLiteral(".mo");
        // A domain whose catalogue is missing, unreadable or empty is skipped. FCatalogues
        // therefore follows the order of domains without the gaps, and translate searches it in
        // that order.
        if (entry.Catalogue.LoadFromFile(file) && !entry.Catalogue.IsEmpty())
            FCatalogues.push_back(std::move(entry));
    }
}

QStringList TMoTranslator::LoadedDomains() const
{
    QStringList domains;
    for (const TDomainCatalogue& entry : FCatalogues)
        domains.append(entry.Domain);
    return domains;
}

QByteArray TMoTranslator::MakeKey(const char* context, const char* sourceText,
                                  const char* disambiguation)
{
    // The key is context, "|", the disambiguation, the byte 0x04, then the source text. For
    // example context "TMain" and source "Open" with no disambiguation give "TMain|" 0x04 "Open".
    // TranslationsInAllLanguages builds the same key to look up one text in every catalogue.
    QByteArray key(context ? context : "");
    key += '|';
    if (disambiguation)
        key += disambiguation;
    key += '\x04';
    if (sourceText)
        key += sourceText;
    return key;
}

QString TMoTranslator::translate(const char* context, const char* sourceText,
                                 const char* disambiguation, int n) const
{
    // An empty result tells Qt this translator has no text. Qt then asks the next installed
    // translator, or uses the source text.
    if (FCatalogues.empty() || !sourceText || !*sourceText)
        return {};
    const QByteArray key = MakeKey(context, sourceText, disambiguation);
    // The first catalogue with a non-null entry wins, so a domain listed earlier overrides later
    // ones for the same key.
    for (const TDomainCatalogue& entry : FCatalogues) {
        QString text = entry.Catalogue.Lookup(key, n);
        if (!text.isNull())
            return text;
    }
    return {};
}

void AddTranslationDomain(const QString& domain)
{
    // A domain added here is loaded only by the next UseLanguage. The installed translator is not
    // reloaded.
    QStringList& domains = State().Domains;
    if (!domains.contains(domain))
        domains.append(domain);
}

QStringList TranslationDomains()
{
    return State().Domains;
}

void UseLanguage(const TLangCodeString& code)
{
    TTranslationState& state = State();
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application no translator can be installed, and the state stays as it was.
    if (!app)
        return;
    // An empty or one-character code means the system's language.
    TLangCodeString language = NormalizeLangCode(code);
    if (language.isEmpty())
        language = GetSystemLanguageCode();
    // Qt's own texts (file dialogs, context menus, print dialogs) from Qt's catalogue of the
    // language. Installed before ours, so that ours is asked first: the texts written for
    // Tarvik win over Qt's.
    QTranslator* qtTranslator = nullptr;
    // English needs no Qt catalogue. If loading fails, the translator is deleted and QtTranslator
    // becomes null, so the old Qt translator is removed further down all the same.
    if (language != QLatin1String("en")) {
        qtTranslator = new QTranslator(app);
        if (qtTranslator->load(QStringLiteral("qtbase_") + language,
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qtTranslator);
        else {
            delete qtTranslator;
            qtTranslator = nullptr;
        }
    }
    // Parented to the application, so it lives until it is replaced here or the application ends.
    auto* translator = new TMoTranslator(language, app);
    translator->LoadDomains(DataFolder() + QStringLiteral("locale"), state.Domains);
    // The new ones first, then the old ones away: Qt sends LanguageChange for each, and
    // QApplication folds them into one per window.
    QCoreApplication::installTranslator(translator);
    // The old pointers are copied before the state is overwritten, so they can be deleted once the
    // new translators are in place. On the first call they are null, and deleting null does
    // nothing.
    const QPointer<TMoTranslator> old = state.Translator;
    const QPointer<QTranslator> oldQt = state.QtTranslator;
    state.Translator = translator;
    state.QtTranslator = qtTranslator;
    state.Language = language;
    delete old.data();
    delete oldQt.data();
}

TLangCodeString ActiveLanguage()
{
    return State().Language;
}

const TMoTranslator* ActiveTranslator()
{
    return State().Translator.data();
}

const QTranslator* ActiveQtTranslator()
{
    return State().QtTranslator.data();
}

QLocale LanguageLocale()
{
    // Before UseLanguage has run, Language is empty and the default locale is used.
    const TLangCodeString& language = State().Language;
    if (language.isEmpty())
        return QLocale();
    const QLocale locale(language);
    const QLocale system = QLocale::system();
    // The system locale is kept when it has the same language, so the user's regional formats
    // stay. For example a de_AT system with language "de" gives de_AT, while an fr_FR system with
    // language "de" gives QLocale("de").
    return system.language() == locale.language() ? system : locale;
}

// --- Program-wide values ---

QString& LanguageCfgFile()
{
    static QString file;
    return file;
}

TLangCodeString& CurrentLangCode()
{
    static TLangCodeString code;
    return code;
}

bool& StoreLanguage()
{
    // Starts true. ReadLanguageSetting sets it to false when -lang was given, so that a choice
    // made on the command line is never written to the configuration.
    static bool store = true;
    return store;
}

// --- Start ---

void InitTranslation(const QString& basePath, const QString& configFileName,
                     const QStringList& domains, const QStringList& params)
{
    // A relative basePath names a subfolder of the application data folder and is remembered in
    // AppSubFolder. An absolute one is used as it is.
    const QString name = configFileName.isEmpty() ? ProgramName() + QStringLiteral(".cfg")
                                                  : configFileName;
    QString folder;
    if (IsAbsolutePath(basePath)) {
        folder = basePath;
    } else {
        folder = GetAppDataPath(basePath, false);
        AppSubFolder() = basePath;
    }
    // The configuration path must be set before GetStartLanguage, which reads that file and may
    // redirect it. The domains are added first so that UseLanguage loads them.
    LanguageCfgFile() = AddTrailingDelimiter(folder) + name;
    for (const QString& domain : domains)
        AddTranslationDomain(domain);
    CurrentLangCode() = GetStartLanguage(params);
    UseLanguage(CurrentLangCode());
}

void InitTranslation(const QString& basePath, const QString& configFileName,
                     const QStringList& domains)
{
    // mid(1) drops the program path from the arguments.
    InitTranslation(basePath, configFileName, domains, QCoreApplication::arguments().mid(1));
}

TLanguageOptions ParseLanguageOptions(const QStringList& params, const QString& cfgFile,
                                      const QString& programPath, const QString& currentDir,
                                      TPathStyle style)
{
    TLanguageOptions result;
    result.CfgFile = cfgFile;
    bool haveIni = false;
    // Only words starting with "/" or "-" are options. When an option repeats, the last one wins.
    // -portable points IniPath at the program folder only if no -ini came before it, while a later
    // -ini replaces IniPath anyway.
    for (const QString& param : params) {
        if (param.isEmpty() || (param[0] != u'/' && param[0] != u'-'))
            continue;
        QString option = param.sliced(1);
        if (MatchOptionValue(option, QStringLiteral("lang"))) {
            result.LangCode = NormalizeLangCode(option);
        } else if (MatchOptionValue(option, QStringLiteral("ini"))) {
            result.IniPath = ExpandEnvVars(option);
            haveIni = true;
        } else if (IsAbbrevOf(option, QStringLiteral("portable"))) {
            result.Portable = true;
            if (!haveIni) {
                result.IniPath = programPath;
                haveIni = true;
            }
        }
    }

    const QString& ini = result.IniPath;
    if (ini.isEmpty())
        return result;
    const QChar delimiter = PathDelimiter(style);
    // An -ini value ending in a delimiter names a folder, and the configuration file keeps its
    // name there. For example "D:\cfg\" with cfgFile "C:\U\tarvik.cfg" gives "D:\cfg\tarvik.cfg".
    if (ini.endsWith(delimiter)) {
        result.CfgFile = ini + ExtractFileName(cfgFile, style);
        return result;
    }
    // In portable mode the file is named after the -ini value with a ".cfg" extension. Otherwise
    // the -ini value gives only the folder, and the file keeps cfgFile's name.
    const QString name = result.Portable
        ? RemoveExtension(ExtractFileName(ini, style), style) + QStringLiteral(".cfg")
        : ExtractFileName(cfgFile, style);
    QString folder;
    // A relative path is resolved against the program folder in portable mode and against the
    // current folder otherwise. A bare file name without portable mode keeps cfgFile's own folder.
    if (IsAbsolutePath(ini, style))
        folder = ExtractFilePath(ini, style);
    else if (result.Portable)
        folder = ini.contains(delimiter) ? ExtractFilePath(programPath + ini, style) : programPath;
    else if (ini.contains(delimiter))
        folder = ExtractFilePath(AddTrailingDelimiter(currentDir, style) + ini, style);
    else
        folder = ExtractFilePath(cfgFile, style);
    result.CfgFile = AddTrailingDelimiter(folder, style) + name;
    return result;
}

TLangCodeString ReadLanguageSetting(const QStringList& params)
{
    const TLanguageOptions options = ParseLanguageOptions(
        params, LanguageCfgFile(), ProgramPath(), QDir::toNativeSeparators(QDir::currentPath()));
    // The resolved path replaces LanguageCfgFile, so SaveLanguageSetting later writes to the same
    // file that was read.
    LanguageCfgFile() = options.CfgFile;
    StoreLanguage() = options.LangCode.isEmpty();
    if (!options.LangCode.isEmpty())
        return options.LangCode;
    // A missing or unreadable file gives an empty document, so the read yields the empty default
    // and the caller falls back to the system language.
    const TIniDocument ini(LanguageCfgFile());
    return NormalizeLangCode(ini.ReadString(LanguageSection, LangIdKey, QString()));
}

TLangCodeString GetStartLanguage(const QStringList& params)
{
    const TLangCodeString code = ReadLanguageSetting(params);
    return code.isEmpty() ? GetSystemLanguageCode() : code;
}

QString ExpandEnvVars(const QString& text)
{
    QString result = text;
    qsizetype pos = 0;
    // The names come from the original text; the replacements go into the result.
    for (;;) {
        // Names are taken from the original text, in pairs of "%". For example "a%X%b%Y%" expands
        // X and Y, and the "b" between them is not read as a name. An unset variable and "%%" both
        // become empty, and a lone "%" at the end is left alone.
        const qsizetype open = text.indexOf(u'%', pos);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u'%', open + 1);
        if (close < 0)
            break;
        const QString name = text.sliced(open + 1, close - open - 1);
        const QString value = name.isEmpty() ? QString() : qEnvironmentVariable(name.toLocal8Bit().constData());
        // Every occurrence of that "%name%" is replaced, whatever its case.
        result.replace(u'%' + name + u'%', value, Qt::CaseInsensitive);
        pos = close + 1;
    }
    return result;
}

TLangCodeString LanguageCodeOfUiLanguage(const QString& uiLanguage)
{
    // The language subtag: up to the first "-", "_", "." or "@". Three-letter languages (fil,
    // haw …) are no two-letter ones cut short.
    qsizetype end = 0;
    // For example "de-AT" gives "de" and "fil-PH" gives "fil". The three letters of "fil" fail the
    // size check, so the result is "en". An unknown two-letter code also gives "en".
    while (end < uiLanguage.size() && uiLanguage[end] != u'-' && uiLanguage[end] != u'_'
           && uiLanguage[end] != u'.' && uiLanguage[end] != u'@')
        ++end;
    const QString language = uiLanguage.first(end).toLower();
    if (language.size() == 2 && KnownLanguageCodes().contains(language))
        return language;
    return QStringLiteral("en");
}

TLangCodeString GetSystemLanguageCode()
{
    const QLocale system = QLocale::system();
    const QStringList languages = system.uiLanguages();
    // The first UI language is preferred because it follows the user's chosen order.
    // system.name(), such as "de_DE", is used only when that list is empty.
    return LanguageCodeOfUiLanguage(languages.isEmpty() ? system.name() : languages.first());
}

// --- Switching ---

void SaveLanguageSetting(const TLangCodeString& code)
{
    // CurrentLangCode is updated even when nothing is stored.
    CurrentLangCode() = NormalizeLangCode(code);
    if (!StoreLanguage() || LanguageCfgFile().isEmpty())
        return;
    // The whole existing file is loaded, so its other sections and keys are written back
    // unchanged. If the file exists but could not be read, UpdateFile raises EFileError rather
    // than replacing it.
    TIniDocument ini(LanguageCfgFile());
    ini.WriteString(LanguageSection, LangIdKey, CurrentLangCode());
    // A fresh account may not have its configuration folder yet.
    QDir().mkpath(QFileInfo(LanguageCfgFile()).absolutePath());
    // UpdateFile raises EFileError on failure, which reaches the caller.
    ini.UpdateFile();
}

void ChangeLanguage(const TLangCodeString& code)
{
    // The windows follow the user's choice first: a setting that cannot be stored must not
    // leave the menu in one language and the windows in another.
    CurrentLangCode() = NormalizeLangCode(code);
    // UseLanguage normalizes the raw code itself. An empty code switches to the system language
    // now and stores an empty LangID, which at the next start also means the system language.
    UseLanguage(code);
    // Qt posts LanguageChange to the windows; delivered now, every window speaks the new
    // language when this returns, and its owner can rebuild what it fills in at run time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // If this raises, the windows have already switched; only the stored setting is missing.
    SaveLanguageSetting(code);
}

QStringList TranslationsInAllLanguages(const QString& domain, const char* context,
                                       const char* sourceText)
{
    QStringList texts;
    const QByteArray key = TMoTranslator::MakeKey(context, sourceText, nullptr);
    // Every subfolder of locale is tried as a language code, in name order. Codes without that
    // domain's catalogue are skipped, and empty or repeated texts are left out.
    const QStringList codes = QDir(DataFolder() + QStringLiteral("locale"))
                                  .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& code : codes) {
        TMoCatalogue catalogue;
        if (!catalogue.LoadFromFile(CatalogueFileName(code, domain)))
            continue;
        const QString text = catalogue.Lookup(key);
        if (!text.isEmpty() && !texts.contains(text))
            texts.append(text);
    }
    return texts;
}

// --- The language list ---

namespace {

bool IsAsciiLetter(QChar ch)
{
    // Only ASCII letters are accepted, so letters from other scripts cannot form a code.
    return (ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z');
}

// "de", "deu", "pt_BR", "sr-Latn": two or three letters, then optionally "-" or "_" and two to
// eight letters and digits.
bool IsPlausibleLangCode(QStringView code)
{
    // For example "de", "deu", "pt_BR" and "sr-Latn" pass. "german" fails with six letters, "en-"
    // has an empty rest, and "x-y" has only one letter before the separator.
    qsizetype letters = 0;
    while (letters < code.size() && IsAsciiLetter(code[letters]))
        ++letters;
    if (letters < 2 || letters > 3)
        return false;
    if (letters == code.size())
        return true;
    if (code[letters] != u'-' && code[letters] != u'_')
        return false;
    const QStringView rest = code.sliced(letters + 1);
    if (rest.size() < 2 || rest.size() > 8)
        return false;
    return std::all_of(rest.begin(), rest.end(),
                       [](QChar ch) { return IsAsciiLetter(ch) || (ch >= u'0' && ch <= u'9'); });
}

// A name a menu can show: not too long, no control characters, nothing the decoder replaced.
bool IsPlausibleLangName(QStringView name)
{
    if (name.isEmpty() || name.size() > MaxLanguageNameLength)
        return false;
    // Code units are checked one by one, so any surrogate is rejected, including the surrogate
    // pairs of characters outside the Basic Multilingual Plane.
    return std::none_of(name.begin(), name.end(), [](QChar ch) {
        return ch.category() == QChar::Other_Control || ch.isSurrogate()
               || ch == QChar::ReplacementCharacter;
    });
}

} // namespace

// Each line reads "code = name", optionally followed by "# comment". trimmed() also removes a CR
// left by CRLF lines. For example "pt_BR = Português # note" gives the name "Português" and the
// code "pt". Lines without "=" count as skipped, and repeated codes are kept here. skipped may be
// null.
std::vector<TLanguageListEntry> ParseLanguageList(const QString& text, int* skipped)
{
    std::vector<TLanguageListEntry> entries;
    int bad = 0;
    const QStringList lines = text.split(u'\n');
    for (const QString& rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype eq = line.indexOf(u'=');
        const QString code = eq < 0 ? QString() : line.first(eq).trimmed();
        QString name = eq < 0 ? QString() : line.sliced(eq + 1);
        const qsizetype hash = name.indexOf(u'#');
        if (hash >= 0)
            name.truncate(hash);
        name = name.trimmed();
        if (IsPlausibleLangCode(code) && IsPlausibleLangName(name))
            entries.push_back({name, NormalizeLangCode(code).toLower()});
        else
            ++bad;
    }
    if (skipped)
        *skipped = bad;
    return entries;
}

std::vector<TLanguageListEntry> ParseLanguageListData(const QByteArray& data, int* skipped)
{
    return ParseLanguageList(DecodeTextWithBom(data), skipped);
}

namespace {

std::vector<TLanguageListEntry> ReadLanguageListFile(const QString& fileName, bool& exists)
{
    QFile file(fileName);
    // A path that is not a file, or cannot be opened, gives exists false and an empty list.
    exists = QFileInfo(fileName).isFile() && file.open(QIODevice::ReadOnly);
    if (!exists)
        return {};
    int skipped = 0;
    std::vector<TLanguageListEntry> entries = ParseLanguageListData(file.readAll(), &skipped);
    // A damaged list is worth a word to whoever looks, once, without a screenful of its junk.
    if (skipped > 0)
        qWarning("%s: %d line(s) that name no language skipped",
                 qUtf8Printable(QDir::toNativeSeparators(fileName)), skipped);
    return entries;
}

} // namespace

TLanguageEntries::TLanguageEntries(const QString& path, const QString& fileName)
    : FPath(AddTrailingDelimiter(path))
    , FName(fileName)
{
    // The list is loaded at once, so a new object is ready to use.
    LoadLanguageList();
}

TLanguageEntries::~TLanguageEntries() = default;

QString TLanguageEntries::Name(int index) const
{
    // An index out of range gives an empty string, like the system entry's code.
    return index >= 0 && index < Count() ? FEntries[size_t(index)].Name : QString();
}

TLangCodeString TLanguageEntries::GetLangCode(int index) const
{
    return index >= 0 && index < Count() ? FEntries[size_t(index)].Code : QString();
}

int TLanguageEntries::IndexOfLangCode(const TLangCodeString& code) const
{
    for (int i = 0; i < Count(); ++i) {
        if (FEntries[size_t(i)].Code == code)
            return i;
    }
    return -1;
}

void TLanguageEntries::SortEntries()
{
    // The sort includes the system entry under its translated name, so it is not kept first.
    // Because the sort is stable, equal names keep their file order.
    std::stable_sort(FEntries.begin(), FEntries.end(),
                     [](const TLanguageListEntry& a, const TLanguageListEntry& b) {
                         return a.Name.compare(b.Name, Qt::CaseInsensitive) < 0;
                     });
}

bool TLanguageEntries::LoadLanguageList()
{
    bool exists = false;
    std::vector<TLanguageListEntry> entries = ReadLanguageListFile(FPath + FName, exists);
    // A missing list file leaves the entries as they were, and nothing is signalled.
    if (!exists)
        return false;
    FEntries.clear();
    // The system-default entry has an empty code, so it matches SetSelectedLanguageCode with an
    // empty code.
    FEntries.push_back({QCoreApplication::translate("TLanguageList", "&System default"), QString()});
    QSet<QString> codes;
    for (TLanguageListEntry& entry : entries) {
        // Only languages with catalogues are offered, and only the first line of each code is
        // kept. For example both "deu" and "de_CH" become "de", and only the first one stays.
        if (HasCatalogues(entry.Code) && !codes.contains(entry.Code)) {
            codes.insert(entry.Code);
            FEntries.push_back(std::move(entry));
        }
    }
    SortEntries();
    // Called after the sort, so it sees the final order.
    EntriesChanged();
    return true;
}

bool TLanguageEntries::HasCatalogues(const TLangCodeString& code) const
{
    // The texts are English themselves.
    if (code == QLatin1String("en"))
        return true;
    const QChar d = PathDelimiter();
    const QDir folder(FPath + QStringLiteral("locale") + d + code + d
                      + QStringLiteral("LC_MESSAGES"));
    // Any .mo file in that folder counts. The folder is searched under FPath, not under
    // DataFolder().
    return !folder.entryList({QStringLiteral("*.mo")}, QDir::Files).isEmpty();
}

bool TLanguageEntries::LoadLanguageNames(const TLangCodeString& langCode)
{
    // An empty code changes nothing. Any other code returns true, even one the list does not hold,
    // which SetSelectedLanguageCode then ignores.
    if (langCode.isEmpty())
        return false;
    // Each language keeps the name the list gives it, its own: a user who cannot read the
    // current language still finds theirs. Only the system's entry follows the language.
    LoadLanguageList();
    SetSelectedLanguageCode(langCode);
    return true;
}

void TLanguageEntries::SetSelectedLanguageCode(const TLangCodeString& code)
{
    const int index = IndexOfLangCode(code);
    if (index < 0)
        return;
    // SelectionChanging is called before FLangCode changes, so it still sees the previous
    // selection. An unknown code returns first and leaves the selection as it was.
    SelectionChanging(index);
    FLangCode = code;
    FCurrentLanguage = FEntries[size_t(index)].Name;
}

// --- A language the program does not have ---

namespace {

// The languages the menu offers, without the system's entry.
std::vector<TLanguageListEntry> ProgramLanguages()
{
    // The list file is read again and checked against the catalogues on every call.
    const TLanguageEntries list(DataFolder(), QStringLiteral("Language.cfg"));
    std::vector<TLanguageListEntry> languages;
    for (int i = 0; i < list.Count(); ++i)
        if (!list.GetLangCode(i).isEmpty())
            languages.push_back({list.Name(i), list.GetLangCode(i)});
    return languages;
}

} // namespace

TLangCodeString UnknownLanguageOption(const QStringList& params)
{
    // Empty paths are passed because only the -lang value is needed here.
    const TLangCodeString code =
        ParseLanguageOptions(params, QString(), QString(), QString()).LangCode;
    if (code.isEmpty())
        return {};
    // The codes are compared in lower case. For example "-lang=DE" is known when "de" is offered,
    // while "-lang=xx" returns "xx", as typed.
    for (const TLanguageListEntry& language : ProgramLanguages())
        if (language.Code == code.toLower())
            return {};
    return code;
}

QStringList WithoutLanguageOptions(const QStringList& params)
{
    QStringList kept;
    for (const QString& param : params) {
        // Every /lang or -lang option is dropped, and all other words, empty ones included, are
        // kept in order.
        QString option = param.isEmpty() ? QString() : param.sliced(1);
        if ((param.startsWith(u'/') || param.startsWith(u'-'))
            && MatchOptionValue(option, QStringLiteral("lang")))
            continue;
        kept << param;
    }
    return kept;
}

QString UnknownLanguageText(const TLangCodeString& code)
{
    QStringList languages;
    // The list gives "de (Deutsch), fr (Français)" and so on, in the menu's sorted order.
    for (const TLanguageListEntry& language : ProgramLanguages())
        languages << language.Code + QStringLiteral(" (") + language.Name + QLatin1Char(')');
    return QCoreApplication::translate("TLanguageList",
                                       "tarvik: there is no language \"%1\"; the languages are: %2")
        .arg(code, languages.join(QStringLiteral(", ")));
}
