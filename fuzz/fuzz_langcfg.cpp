// Arbitrary bytes as the language list file, as the language configuration file and as a
// command line: nothing may crash, and what comes out keeps the shape the program relies on.
#include "support/IniDocument.h"
#include "support/LangUtils.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// On a failed condition, prints the message with the fuzzer's name on stderr and aborts, so
// libFuzzer keeps the input as a crashing case; a passing check does nothing.
void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_langcfg: %s\n", what);
        std::abort();
    }
}

void CheckOptions(const QStringList& params, const QString& cfgFile, const QString& programPath,
                  const QString& currentDir, TPathStyle style)
{
    // Parses the lines as a command line against the given default language file, program folder
    // and working folder for one path style, then checks the shape of the result.
    const TLanguageOptions options =
        ParseLanguageOptions(params, cfgFile, programPath, currentDir, style);
    Check(options.LangCode.isEmpty() || options.LangCode.size() == 2, "lang code not two characters");
    Check(options.CfgFile.endsWith(QLatin1String(".cfg")), "language file lost its extension");
    // With no ini path in the options, the language file must be exactly the one passed in.
    if (options.IniPath.isEmpty())
        Check(options.CfgFile == cfgFile, "language file moved without an ini path");
    // The folder test needs IniPath to end with the delimiter: without it, an IniPath of "C:\a"
    // would count "C:\ab\x.cfg" as inside.
    if (options.Portable && options.IniPath.endsWith(PathDelimiter(style)))
        Check(options.CfgFile.startsWith(options.IniPath), "portable file outside the ini folder");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    // The language list file: plausible codes and names only, every other line counted.
    int skipped = -1;
    const std::vector<TLanguageListEntry> entries = ParseLanguageListData(bytes, &skipped);
    for (const TLanguageListEntry& entry : entries) {
        Check(entry.Code.size() == 2, "code not two characters");
        Check(entry.Code[0] >= u'a' && entry.Code[0] <= u'z' && entry.Code[1] >= u'a'
                  && entry.Code[1] <= u'z',
              "code not two small letters");
        Check(!entry.Name.isEmpty(), "empty name");
        Check(entry.Name.size() <= MaxLanguageNameLength, "name too long for a menu");
        Check(entry.Name == entry.Name.trimmed(), "name not trimmed");
        Check(!entry.Name.contains(u'#'), "comment in the name");
        for (const QChar ch : entry.Name)
            Check(ch.category() != QChar::Other_Control, "control character in the name");
    }
    // Taken and skipped lines together cannot exceed the newline count plus one: "de German\nxx"
    // has one newline, so at most two lines.
    Check(skipped >= 0 && qsizetype(entries.size()) + skipped <= bytes.count('\n') + 1,
          "more lines taken or skipped than there are");

    // The language configuration file.
    const auto ini = TIniDocument::FromBytes(bytes);
    // LangID from the [Language] section, empty when absent; the normalised code is empty or two
    // characters.
    const TLangCodeString code = NormalizeLangCode(
        ini->ReadString(QStringLiteral("Language"), QStringLiteral("LangID"), QString()));
    Check(code.isEmpty() || code.size() == 2, "LangID not cut to two characters");

    // The command line: one parameter per line.
    const QStringList params = QString::fromUtf8(bytes).split(u'\n');
    // The same parameters run under a Windows and a POSIX layout, so both delimiter styles are
    // exercised.
    CheckOptions(params, QStringLiteral("C:\\Users\\u\\AppData\\Roaming\\tarvik.cfg"),
                 QStringLiteral("C:\\Program Files\\Tarvik\\"), QStringLiteral("C:\\work"),
                 TPathStyle::Windows);
    CheckOptions(params, QStringLiteral("/home/u/.config/tarvik.cfg"),
                 QStringLiteral("/opt/tarvik/"), QStringLiteral("/work"), TPathStyle::Posix);
    for (const QString& param : params) {
        const QString expanded = ExpandEnvVars(param);
        // Only parameters without a '%' are held to a result: they must come back unchanged.
        if (!param.contains(u'%'))
            Check(expanded == param, "text without % changed");
    }
    return 0;
}
