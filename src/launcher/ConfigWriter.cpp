#include "launcher/ConfigWriter.h"

#include <QCoreApplication>
#include <QFile>

namespace {

// The message names the file and gives the system's reason after it.
[[noreturn]] void Fail(const char* text, const QString& fileName, const QString& reason)
{
    throw EFileError(QCoreApplication::translate("TConfigList", text).arg(fileName, reason),
                     fileName, reason);
}

} // namespace

TConfigList::TConfigList(const QString& fileName) : FFilename(fileName) {}

void TConfigList::AddSection(const QString& section)
{
    append(QLatin1Char('[') + section + QLatin1Char(']'));
}

void TConfigList::AddValue(const QString& key, const QString& value)
{
    append(key + QLatin1Char('=') + value);
}

void TConfigList::AddValue(const QString& key, qint64 value)
{
    append(key + QLatin1Char('=') + QString::number(value));
}

QByteArray TConfigList::ToBytes() const
{
    QByteArray data;
    for (const QString& line : *this) {
        // A line break inside a value (a folder name may hold one) would start a line of its
        // own that DOSBox reads as a setting or runs as a DOS command.
        QString text = line;
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        data += text.toUtf8();
        data += "\r\n";
    }
    return data;
}

void TConfigList::Save() const
{
    const QByteArray data = ToBytes();
    // Written in place, not through a temporary file: the run configuration is made anew for
    // every start, so a broken one never outlives the failed start that reported it.
    QFile file(FFilename);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Fail(QT_TRANSLATE_NOOP("TConfigList", "Cannot create file \"%1\". %2"), FFilename,
             file.errorString());
    if (file.write(data) != data.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        Fail(QT_TRANSLATE_NOOP("TConfigList", "Error writing to file \"%1\". %2"), FFilename,
             reason);
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        Fail(QT_TRANSLATE_NOOP("TConfigList", "Error writing to file \"%1\". %2"), FFilename,
             file.errorString());
}
