// Arbitrary bytes as an INI file: loading must not crash, look-ups must agree with a plain scan
// of the stored lines, and what the document writes must read back as the same document.
#include "support/IniDocument.h"
#include "support/TextEncoding.h"

#include "../tests/common/IniLines.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>

namespace {

void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_inifile: %s\n", what);
        std::abort();
    }
}

QString TrimmedValue(const QString& value)
{
    qsizetype first = 0;
    qsizetype last = value.size();
    while (first < last && value[first].unicode() <= 0x20)
        ++first;
    while (last > first && value[last - 1].unicode() <= 0x20)
        --last;
    return value.sliced(first, last - first);
}

QString KeyOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? QString() : line.first(eq);
}

// The value of the first line whose key matches, found the slow way.
bool ScanValue(const QStringList& lines, const QString& key, QString& value)
{
    const QString folded = key.toCaseFolded();
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq >= 0 && line.first(eq).toCaseFolded() == folded) {
            value = line.sliced(eq + 1);
            return true;
        }
    }
    return false;
}

// Writing makes such a name another one: its control characters become blanks.
bool HasControl(const QString& name)
{
    return std::any_of(name.begin(), name.end(),
                       [](QChar ch) { return ch.unicode() < 0x20 && ch != u'\t'; });
}

bool IsDecimal(const QString& text)
{
    return !text.contains(u'$') && !text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
}

const QString& ScratchFile()
{
    static QTemporaryDir dir;
    static const QString file = dir.filePath(QStringLiteral("fuzz.ini"));
    return file;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto doc = TIniDocument::FromBytes(bytes);

    // The same bytes through a real file and the catalogue's reader.
    {
        QFile file(ScratchFile());
        Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size(),
              "scratch file");
        file.close();
    }
    const auto fromFile = TUnicodeIniFile::CreateForRead(ScratchFile());
    Check(IniLines::Sections(*fromFile) == IniLines::Sections(*doc), "file and memory differ");

    const QStringList sections = IniLines::Sections(*doc);
    int examined = 0;
    QString someSection;
    QString someKey;
    for (const QString& section : sections) {
        Check(doc->SectionExists(section), "listed section not found");
        const QStringList lines = IniLines::Lines(*doc, section);
        for (const QString& line : lines) {
            if (++examined > 400)
                break;
            if (!line.contains(u'=') || line.startsWith(u';'))
                continue;
            const QString key = KeyOf(line);
            QString expected;
            Check(ScanValue(lines, key, expected), "scan lost a key");
            Check(doc->ValueExists(section, key), "key not found");
            Check(doc->ReadString(section, key, QStringLiteral("\x01missing")) == expected,
                  "index and scan disagree");

            const qint32 int32A = doc->ReadInteger(section, key, 0);
            const qint32 int32B = doc->ReadInteger(section, key, 1);
            const qint64 int64A = fromFile->ReadInt64(section, key, 0);
            const qint64 int64B = fromFile->ReadInt64(section, key, 1);
            const bool isInt32 = int32A == int32B;
            const bool isInt64 = int64A == int64B;
            Check(!isInt32 || isInt64, "a 32-bit number that is no 64-bit number");
            if (isInt32 && IsDecimal(expected))
                Check(int32A == int64A, "32 and 64-bit readings differ");
            Check(doc->ReadBool(section, key, false) == (int32A != 0), "ReadBool disagrees");
            if (someKey.isNull() && !key.startsWith(u'[') && !HasControl(section)
                && !HasControl(key)) {
                someSection = section;
                someKey = key;
            }
        }
    }

    // What is written reads back as the same document, and writes the same bytes again.
    const QByteArray written = doc->ToBytes();
    const auto again = TIniDocument::FromBytes(written);
    Check(again->Encoding() == doc->Encoding(), "encoding changed");
    Check(IniLines::Sections(*again) == sections, "sections changed");
    for (const QString& section : sections)
        Check(IniLines::Lines(*again, section) == IniLines::Lines(*doc, section), "lines changed");
    Check(again->ToBytes() == written, "second writing differs");

    // A write with a value taken from the input survives as far as the format allows: line
    // breaks and the other control characters but tabs become blanks in memory, the ends are
    // trimmed on reading. A key beginning with "[" is left out: with a value ending in "]" its
    // line reads back as a section; so are names with control characters (see HasControl).
    if (someKey.isNull()) {
        someSection = QStringLiteral("Fuzz");
        for (const QString& section : sections) {
            if (!HasControl(section)) {
                someSection = section;
                break;
            }
        }
        someKey = QStringLiteral("FuzzKey");
    }
    QString value = QString::fromLatin1(bytes.right(24));
    doc->WriteString(someSection, someKey, value);
    for (QChar& ch : value) {
        if (ch.unicode() < 0x20 && ch != u'\t')
            ch = u' ';
    }
    Check(doc->ReadString(someSection, someKey, QString()) == value, "written value not read");
    const auto rewritten = TIniDocument::FromBytes(doc->ToBytes());
    Check(IniLines::Sections(*rewritten) == IniLines::Sections(*doc), "sections changed by a write");
    Check(rewritten->ReadString(someSection, someKey, QString()) == TrimmedValue(value),
          "written value lost");
    for (const QString& section : sections) {
        if (section.toCaseFolded() != someSection.toCaseFolded())
            Check(IniLines::Lines(*rewritten, section) == IniLines::Lines(*doc, section),
                  "a write changed another section");
    }

    // Dropping what was counted as damage leaves a document that writes a sound file.
    {
        const auto dropped = TIniDocument::FromBytes(bytes);
        dropped->DropDamagedLines();
        Check(dropped->DamageCount() == 0, "damage left after dropping it");
        Check(TIniDocument::FromBytes(dropped->ToBytes())->DamageCount() == 0,
              "a file written without damage reads as damaged");
    }

    // The same bytes through a code page; the DOS pages map every byte, so they come back.
    const int pages[] = {437, 866, 932, 950, 1252};
    const int page = pages[size % 5];
    const QString decoded = DecodeCodePage(bytes, page);
    Check(bytes.isEmpty() == decoded.isEmpty(), "bytes lost in decoding");
    const QByteArray encoded = EncodeCodePage(decoded, page);
    if (page == 437 || page == 866)
        Check(encoded == bytes, "DOS code page round trip");

    // Erasing keeps the index right for the rest.
    if (!sections.isEmpty()) {
        again->EraseSection(sections.first());
        Check(qsizetype(IniLines::Sections(*again).size()) == sections.size() - 1, "erase count");
        for (const QString& section : IniLines::Sections(*again)) {
            Check(again->SectionExists(section), "section lost after erase");
            for (const QString& line : IniLines::Lines(*again, section)) {
                if (line.contains(u'=') && !line.startsWith(u';'))
                    Check(again->ValueExists(section, KeyOf(line)), "key lost after erase");
            }
        }
    }
    return 0;
}
