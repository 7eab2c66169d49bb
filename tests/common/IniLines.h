#pragma once
// What an INI document holds, seen through the text it writes: the document has no call that
// lists its lines, and what it writes is what counts.
#include "support/IniDocument.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtEndian>

namespace IniLines {

// Section names in document order.
inline QStringList Sections(const TIniDocument& doc)
{
    QStringList names;
    for (qsizetype i = 0; i < doc.SectionCount(); ++i)
        names.append(doc.SectionName(i));
    return names;
}

// The text ToBytes gives, decoded.
inline QString WrittenText(const TIniDocument& doc)
{
    const QByteArray bytes = doc.ToBytes();
    if (doc.Encoding() == TIniEncoding::Utf16LE || doc.Encoding() == TIniEncoding::Utf16BE) {
        const bool little = doc.Encoding() == TIniEncoding::Utf16LE;
        QString text((bytes.size() - 2) / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char* at = bytes.constData() + 2 + 2 * i;
            text[i] = QChar(little ? qFromLittleEndian<quint16>(at) : qFromBigEndian<quint16>(at));
        }
        return text;
    }
    return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes);
}

// The stored lines of each section, in document order: a section is written as its header,
// its lines (never empty) and a blank line.
inline QList<QStringList> AllLines(const TIniDocument& doc)
{
    QList<QStringList> sections;
    bool header = true;
    for (const QString& line : WrittenText(doc).split(QStringLiteral("\r\n"))) {
        if (header) {
            if (!line.isEmpty())
                sections.append(QStringList());
            header = false;
        } else if (line.isEmpty()) {
            header = true;
        } else {
            sections.last().append(line);
        }
    }
    return sections;
}

// The stored lines of the section readers find by that name (the first of that name).
inline QStringList Lines(const TIniDocument& doc, const QString& section)
{
    const QStringList names = Sections(doc);
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (names[i].compare(section, Qt::CaseInsensitive) == 0)
            return AllLines(doc).at(i);
    }
    return {};
}

} // namespace IniLines
