#pragma once
// The language of the user interface: the translator that answers tr() from the ".mo"
// catalogues of the active language, the start-up choice of the language (command line and
// language configuration file), the switch while the program runs, and the list of languages
// behind the language menu.
//
// Text domains: every window's tr() texts are looked up in all loaded catalogues of the active
// language, "default" first, then "dialogs", then the domains InitTranslation adds ("qt", the
// runtime domain with Qt's own texts, and "units"). The key is the one lupdate writes into the
// templates: context, "|", disambiguation, the byte 0x04, the text.
#include "support/MoReader.h"
#include "support/PathUtils.h"

#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTranslator>

#include <vector>

inline constexpr char DefaultDomain[] = "default";
inline constexpr char DialogsDomain[] = "dialogs";
inline constexpr char UnitsDomain[] = "units";
inline constexpr char RuntimeDomain[] = "qt";

// A language code such as "de": at most two characters; fewer than two count as the empty code,
// which stands for the system's language.
using TLangCodeString = QString;
// The first two characters of a code, or the empty code.
TLangCodeString NormalizeLangCode(const QString& code);

// --- Folders ---

// The folder holding locale/, Language.cfg and help/, with a trailing delimiter: the program's
// folder when it has a locale/ folder (the build tree, a portable copy), else
// <prefix>/share/tarvik/ beside the <prefix>/bin/ the program lies in (an installed copy).
QString DataFolder();
// Makes DataFolder() answer the given folder; an empty folder restores the rule. For tests and
// tools that run from elsewhere than the program's folder.
void SetDataFolder(const QString& folder);
// <data folder>locale/<code>/LC_MESSAGES/<domain>.mo
QString CatalogueFileName(const QString& code, const QString& domain);

// --- The translator ---

// Holds the catalogues of one language. A language is switched by installing a new translator:
// Qt then sends QEvent::LanguageChange to every window (see ui/Retranslate.h).
class TMoTranslator : public QTranslator {
public:
    explicit TMoTranslator(const TLangCodeString& langCode, QObject* parent = nullptr);

    // Loads <localeFolder>/<code>/LC_MESSAGES/<domain>.mo for each domain, in search order; a
    // missing or malformed catalogue is left out and its texts stay English.
    void LoadDomains(const QString& localeFolder, const QStringList& domains);
    // The domains whose catalogues were loaded.
    QStringList LoadedDomains() const;

    QString translate(const char* context, const char* sourceText,
                      const char* disambiguation = nullptr, int n = -1) const override;
    // Never empty for Qt: installing the translator of a language without catalogues (English)
    // must still send LanguageChange, so that the windows return to their English texts.
    bool isEmpty() const override { return false; }
    const TLangCodeString& LangCode() const { return FLangCode; }

    // The look-up key of a text, as lupdate and msgfmt write it.
    static QByteArray MakeKey(const char* context, const char* sourceText,
                              const char* disambiguation);

private:
    struct TDomainCatalogue {
        QString Domain;
        TMoCatalogue Catalogue;
    };
    TLangCodeString FLangCode;
    std::vector<TDomainCatalogue> FCatalogues;
};

// Adds a domain to the search list (after "default", "dialogs" and the domains added before);
// a domain already in the list is not added again. Takes effect with the next UseLanguage.
void AddTranslationDomain(const QString& domain);
QStringList TranslationDomains();
// Installs a translator with the catalogues of a language (the empty code: the system's
// language, GetSystemLanguageCode) and removes the previous one. Needs the QApplication.
void UseLanguage(const TLangCodeString& code);
// The language whose catalogues are active; empty before the first UseLanguage.
TLangCodeString ActiveLanguage();
// The translator UseLanguage installed last; null before the first.
const TMoTranslator* ActiveTranslator();
// Qt's own catalogue of the active language (qtbase_<code>.qm in Qt's translations folder),
// installed beside the program's translator, which is asked first; null for English and where
// the system has no such catalogue.
const QTranslator* ActiveQtTranslator();
// The locale of the active language, for dates, numbers and sorting: the system's locale when
// it has the same language (it keeps the user's region), else the language's own; the default
// locale before the first UseLanguage.
QLocale LanguageLocale();

// --- Program-wide values ---

// Full path of the language configuration file; empty until InitTranslation.
QString& LanguageCfgFile();
// Code of the active interface language; empty until InitTranslation, empty again after the
// user chose the system's language.
TLangCodeString& CurrentLangCode();
// True when a language choice is written to the language configuration file; false when the
// command line named the language.
bool& StoreLanguage();

// --- Start ---

// Sets up translation once at start: locates the language configuration file (the file name
// is configFileName, else ProgramName() + ".cfg"; the folder is basePath when absolute, else
// the application-data folder joined with basePath, which then becomes AppSubFolder()), adds
// the domains, reads the start language from the command line (params without the program
// name) or the file, and activates it.
void InitTranslation(const QString& basePath, const QString& configFileName,
                     const QStringList& domains, const QStringList& params);
// The same with the program's own command line.
void InitTranslation(const QString& basePath, const QString& configFileName,
                     const QStringList& domains);

// What the command line says about the language and the language configuration file.
struct TLanguageOptions {
    TLangCodeString LangCode; // from the last lang option; empty when none gave a code
    QString IniPath;          // the last ini option, environment variables expanded
    bool Portable = false;
    QString CfgFile;          // the language configuration file after the options
};
// Options begin with "/" or "-", their words may be abbreviated and ignore case: lang:<code>,
// ini:<file>, portable. The ini option (or portable mode, which without an ini option means
// the program folder) moves cfgFile. currentDir completes a relative ini path that names a
// folder.
TLanguageOptions ParseLanguageOptions(const QStringList& params, const QString& cfgFile,
                                      const QString& programPath, const QString& currentDir,
                                      TPathStyle style = NativePathStyle);
// Applies the options to LanguageCfgFile() and StoreLanguage() and returns the code of the
// lang option, else the "LangID" of section "Language" in the language configuration file.
TLangCodeString ReadLanguageSetting(const QStringList& params);
// ReadLanguageSetting, or the system's language when that gives none.
TLangCodeString GetStartLanguage(const QStringList& params);

// Replaces each %NAME% pair found scanning the text from left to right by the environment
// variable's value (empty when unset), every occurrence of it, ignoring case; a "%" without a
// closing partner ends the scan and stays.
QString ExpandEnvVars(const QString& text);

// The two-letter code of the user's interface language, "en" when the language is not one
// the program knows.
TLangCodeString GetSystemLanguageCode();
// The code of a BCP 47 / POSIX language name such as "de-DE" or "pt_BR.UTF-8": its two-letter
// language kept when the program's language table has it, else "en".
TLangCodeString LanguageCodeOfUiLanguage(const QString& uiLanguage);

// --- Switching ---

// Sets CurrentLangCode() and, when StoreLanguage() holds, writes it as "LangID" into the
// language configuration file, keeping everything else in it. Raises EFileError when the
// file cannot be written.
void SaveLanguageSetting(const TLangCodeString& code);
// Switches the interface language while the program runs: the language's catalogues, every
// window's retranslateUi() (done when this returns), then SaveLanguageSetting. When the
// setting cannot be written the windows have switched all the same, and the EFileError
// leaves afterwards for the caller to report.
void ChangeLanguage(const TLangCodeString& code);
// The translations of a text in every language whose catalogue of the domain the data
// folder holds (locale/<code>/LC_MESSAGES/<domain>.mo), each once; the English source is not
// among them.
QStringList TranslationsInAllLanguages(const QString& domain, const char* context,
                                       const char* sourceText);

// --- The language list ---

struct TLanguageListEntry {
    QString Name;         // display name; "&" marks the access key
    TLangCodeString Code; // empty for the system's language
};
// The entries of a language list file's text: lines "code=name # comment"; empty lines and
// lines beginning with "#" are skipped. A language line needs a plausible code (two or three
// letters, optionally "-" or "_" and a region or script of letters and digits; the code kept
// is its first two letters in lower case) and a name of at most MaxLanguageNameLength
// characters without control characters; other lines are skipped and counted in *skipped.
std::vector<TLanguageListEntry> ParseLanguageList(const QString& text, int* skipped = nullptr);
// The same for a file's bytes (a byte-order mark is honoured; without one UTF-8 when valid,
// else the ANSI code page).
std::vector<TLanguageListEntry> ParseLanguageListData(const QByteArray& data,
                                                      int* skipped = nullptr);
inline constexpr int MaxLanguageNameLength = 60;

// The languages of the list file (Language.cfg in the data folder), with the entry for the
// system's language first. Only languages that have catalogues (a ".mo" file in
// locale/<code>/LC_MESSAGES/ beside the list file) are taken, and English, the language of the
// texts themselves; each code once. Lines of the file that are no language lines are counted in
// one warning on stderr. The language menu (ui/LanguageMenu.h) shows these entries; it learns of
// changes through the two hooks.
class TLanguageEntries {
public:
    TLanguageEntries(const QString& path, const QString& fileName);
    virtual ~TLanguageEntries();
    TLanguageEntries(const TLanguageEntries&) = delete;
    TLanguageEntries& operator=(const TLanguageEntries&) = delete;

    // Reloads the list, which names each language in that language ("Deutsch", "English",
    // whatever the interface language; only the system's entry is translated), then selects
    // langCode. False for the empty code (nothing changes).
    bool LoadLanguageNames(const TLangCodeString& langCode);
    // Reads the list file; false (and nothing changed) when it does not exist.
    bool LoadLanguageList();

    int Count() const { return int(FEntries.size()); }
    QString Name(int index) const;
    TLangCodeString GetLangCode(int index) const;
    // Index of the first entry with exactly this code (the empty code finds the system's
    // entry); -1 when there is none.
    int IndexOfLangCode(const TLangCodeString& code) const;

    QString CurrentLanguage() const { return FCurrentLanguage; }
    TLangCodeString SelectedLanguageCode() const { return FLangCode; }
    // Selects the entry of the code; a code not in the list changes nothing.
    void SetSelectedLanguageCode(const TLangCodeString& code);

protected:
    // The entries were read again (their names or order may have changed).
    virtual void EntriesChanged() {}
    // The entry at index is about to become the selected one.
    virtual void SelectionChanging(int /*index*/) {}

private:
    void SortEntries();
    bool HasCatalogues(const TLangCodeString& code) const;

    std::vector<TLanguageListEntry> FEntries;
    TLangCodeString FLangCode;
    QString FCurrentLanguage;
    QString FPath;
    QString FName;
};

// --- A language the program does not have ---

// The code of the command line's lang option (params as InitTranslation takes them) when the
// language list of the data folder (TLanguageEntries over Language.cfg) has no such language;
// empty when it has, and when there is no lang option.
TLangCodeString UnknownLanguageOption(const QStringList& params);
// params without their lang options: the start then goes on as without one.
QStringList WithoutLanguageOptions(const QStringList& params);
// One line saying that there is no such language, with the codes and names of those there
// are, in the current language.
QString UnknownLanguageText(const TLangCodeString& code);
