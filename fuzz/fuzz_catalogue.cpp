// Arbitrary bytes as the catalogue file: LoadSettings must not crash or hang. A damaged file is
// reported once, with its bytes kept in a copy beside it; a sound one is not. Saved, the file
// reads back as sound, with the same entries, the count and no entry section past it, and a
// second save writes the same bytes.
#include "catalogue/CatalogueFile.h"
#include "support/IniDocument.h"

#include <QDir>
#include <QFile>
#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_catalogue: %s\n", what);
        std::abort();
    }
}

QTemporaryDir* Scratch = nullptr;

QByteArray ReadAll(const QString& fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A value as the file can hold it: control characters but tabs become blanks, lone surrogates
// U+FFFD (what writing does to the damaged values that loading keeps).
QString AsWritten(const QString& value)
{
    QString result = value;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar ch = result.at(i);
        if (ch.unicode() < 0x20 && ch != u'\t')
            result[i] = u' ';
        else if (ch.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate())
            ++i;
        else if (ch.isSurrogate())
            result[i] = QChar::ReplacementCharacter;
    }
    return result;
}

struct TEntry {
    QString Name;
    QString Path;
    QUuid Id;
    bool operator==(const TEntry&) const = default;
};

std::vector<TEntry> Entries(const TCatalogue& catalogue)
{
    std::vector<TEntry> entries;
    for (const auto& app : catalogue.Apps())
        entries.push_back({AsWritten(app->AppName), AsWritten(app->AppPath), app->Id});
    return entries;
}

std::unique_ptr<TCatalogue> Load(const TProgramFolders& folders)
{
    auto catalogue = std::make_unique<TCatalogue>();
    catalogue->Folders = folders;
    LoadSettings(*catalogue);
    return catalogue;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Scratch = new QTemporaryDir;
    // No DOSBox to find and no user files: each run reads only the catalogue.
    const QString home = Scratch->filePath(QStringLiteral("home"));
    QDir().mkpath(home + QStringLiteral("/bin"));
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + QStringLiteral("/.config")));
    qputenv("PATH", QFile::encodeName(home + QStringLiteral("/bin")));
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString folder = Scratch->filePath(QStringLiteral("config"));
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);

    TProgramFolders folders;
    folders.AppDataPath = folder + QLatin1Char('/');
    folders.UserPath = Scratch->filePath(QStringLiteral("home")) + QLatin1Char('/');
    folders.ProgPath = Scratch->filePath(QStringLiteral("opt")) + QLatin1Char('/');
    folders.LocPath = folders.UserPath;
    folders.IniName = folders.AppDataPath + QStringLiteral("tarvik.ini");
    {
        QFile file(folders.IniName);
        Check(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size(), "scratch file");
    }

    const auto loaded = Load(folders);
    TCatalogue& first = *loaded;
    const QString copy = folders.IniName + QStringLiteral(".damaged");
    Check(first.LoadMessage.isEmpty() != QFile::exists(copy),
          "a message without a copy, or a copy without a message");
    if (!first.LoadMessage.isEmpty())
        Check(ReadAll(copy) == bytes, "the copy is not the file as it was");
    Check(ReadAll(folders.IniName) == bytes, "loading changed the file");

    // At most one entry per entry section, each with a name or a folder unless saved blank.
    const auto doc = TIniDocument::FromBytes(bytes);
    qsizetype sections = 0;
    for (const QString& section : doc->ReadSections())
        sections += EntrySectionNumber(section) > 0 ? 1 : 0;
    Check(qsizetype(first.Apps().size()) <= sections, "more entries than entry sections");

    SaveSettings(first);
    const QByteArray saved = ReadAll(folders.IniName);
    const auto reread = Load(folders);
    TCatalogue& second = *reread;
    Check(second.LoadMessage.isEmpty(), "a saved file still reads as damaged");
    Check(Entries(second) == Entries(first), "the entries changed by saving");
    const auto written = TIniDocument::FromBytes(saved);
    Check(written->ReadInteger(QStringLiteral("Config"), QStringLiteral("AppCount"), -1)
              == qint32(first.Apps().size()),
          "AppCount is not the number of entries");
    for (const QString& section : written->ReadSections())
        Check(EntrySectionNumber(section) <= qint64(first.Apps().size()),
              "an entry section past the count");

    SaveSettings(second);
    Check(ReadAll(folders.IniName) == saved, "a second save writes other bytes");
    return 0;
}
