#include "launcher/ConfigWriter.h"

#include <QCoreApplication>
#include <QFile>

EFileWriteError::EFileWriteError(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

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
    QFile file(FFilename);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw EFileWriteError(QCoreApplication::translate("TConfigList",
                                                          "Cannot create file \"%1\". %2")
                                  .arg(FFilename, file.errorString()));
    }
    if (file.write(data) != data.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.close();
        throw EFileWriteError(QCoreApplication::translate("TConfigList",
                                                          "Error writing to file \"%1\". %2")
                                  .arg(FFilename, reason));
    }
    file.close();
    if (file.error() != QFileDevice::NoError) {
        throw EFileWriteError(QCoreApplication::translate("TConfigList",
                                                          "Error writing to file \"%1\". %2")
                                  .arg(FFilename, file.errorString()));
    }
}
