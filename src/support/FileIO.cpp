#include "support/FileIO.h"

#include <QSaveFile>

EFileError::EFileError(const QString& message, const QString& fileName, const QString& reason)
    : std::runtime_error(message.toStdString())
    , FFileName(fileName)
    , FReason(reason)
{
}

bool TryWriteFileAtomic(const QString& fileName, const QByteArray& bytes, QString* reason)
{
    QSaveFile file(fileName);
    file.setDirectWriteFallback(true);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok && file.write(bytes) != bytes.size()) {
        ok = false;
        if (reason)
            *reason = file.errorString();
        file.cancelWriting();
    } else if (ok) {
        ok = file.commit();
    }
    if (!ok && reason && reason->isEmpty())
        *reason = file.errorString();
    return ok;
}

void WriteFileAtomic(const QString& fileName, const QByteArray& bytes,
                     const QString& messageFormat)
{
    QString reason;
    if (TryWriteFileAtomic(fileName, bytes, &reason))
        return;
    // Both at once: a file name holding "%2" must not take the reason's place.
    const QString message = messageFormat.contains(QLatin1String("%2"))
                                ? messageFormat.arg(fileName, reason)
                                : messageFormat.arg(fileName);
    throw EFileError(message, fileName, reason);
}
