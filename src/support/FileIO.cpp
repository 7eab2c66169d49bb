#include "support/FileIO.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

#include <algorithm>

namespace {

// Beside the file itself: a write through a symbolic link goes to the file it names.
QString WriteLockName(const QString& fileName)
{
    const QString real = QFileInfo(fileName).canonicalFilePath();
    return (real.isEmpty() ? fileName : real) + QStringLiteral(".save-lock");
}

// The name of a temporary file the atomic write makes beside a file: the file's name, a dot
// and six letters.
bool IsTemporaryName(const QString& name, const QString& fileName)
{
    constexpr qsizetype Letters = 6;
    if (name.size() != fileName.size() + 1 + Letters || !name.startsWith(fileName)
        || name.at(fileName.size()) != u'.')
        return false;
    for (qsizetype i = name.size() - Letters; i < name.size(); ++i) {
        const char16_t ch = name.at(i).unicode();
        if (!((ch >= u'A' && ch <= u'Z') || (ch >= u'a' && ch <= u'z')))
            return false;
    }
    return true;
}

} // namespace

EFileError::EFileError(const QString& message, const QString& fileName, const QString& reason)
    : std::runtime_error(message.toStdString())
    , FFileName(fileName)
    , FReason(reason)
{
}

bool TryWriteFileAtomic(const QString& fileName, const QByteArray& bytes, QString* reason)
{
    return TryWriteFileAtomic(
        fileName, [&bytes](const TPutBytes& put) { put(bytes.constData(), bytes.size()); }, reason);
}

bool TryWriteFileAtomic(const QString& fileName, const std::function<void(const TPutBytes& put)>& produce,
                        QString* reason)
{
    QSaveFile file(fileName);
    file.setDirectWriteFallback(true);
    // Unbuffered, and the rest written again after a short write: a short write leaves no
    // error behind, the write of the rest fails with the system's reason (a full disk, the
    // file-size limit). Through a buffer the failure would come with the commit, whose closing
    // replaces the reason by "Unknown error".
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (ok) {
        produce([&file, &ok](const char* data, qint64 size) {
            for (qint64 done = 0; ok && done < size;) {
                const qint64 written = file.write(data + done, size - done);
                ok = written > 0;
                done += std::max<qint64>(written, 0);
            }
            return ok;
        });
    }
    if (!ok && file.isOpen()) {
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

TWriteLock::TWriteLock(const QString& fileName)
    : FLock(std::make_unique<QLockFile>(WriteLockName(fileName)))
{
    // Only a process that is gone leaves a stale lock, however long a write takes.
    FLock->setStaleLockTime(0);
    FLock->tryLock(0);
}

TWriteLock::~TWriteLock() = default;

bool TWriteLock::Locked() const
{
    return FLock->isLocked();
}

int RemoveStaleTemporaryFiles(const QString& fileName)
{
    const QFileInfo target(QFileInfo(fileName).canonicalFilePath());
    if (!target.isFile())
        return 0;
    const QDir folder = target.absoluteDir();
    const QString name = target.fileName();
    QStringList candidates =
        folder.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    candidates.removeIf([&name](const QString& entry) { return !IsTemporaryName(entry, name); });
    // Nearly always none: the lock (a file written and synced) only when there is work.
    if (candidates.isEmpty())
        return 0;
    QLockFile lock(WriteLockName(target.filePath()));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0))
        return 0;
    // A temporary file newer than the file may hold a write that has not been renamed yet.
    const QDateTime written = target.lastModified();
    int removed = 0;
    for (const QString& entry : std::as_const(candidates)) {
        const QFileInfo info(folder.filePath(entry));
        if (info.isSymLink() || !info.isFile() || info.lastModified() >= written)
            continue;
        if (QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
}
