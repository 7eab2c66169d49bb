#include "support/FileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// Beside the file itself: a write through a symbolic link goes to the file it names.
QString WriteLockName(const QString& fileName)
{
    const QString real = QFileInfo(fileName).canonicalFilePath();
    return (real.isEmpty() ? fileName : real) + QStringLiteral(".save-lock");
}

// A write goes to "<name>.tarvik-save-" and six letters or digits beside the file first
// (and, while that file is written, to the same with "." and six more): names no user picks,
// so that only what a write of ours left behind is ever removed.
const QString TemporaryMark = QStringLiteral(".tarvik-save-");
constexpr qsizetype TemporaryLetters = 6;

bool IsLetterOrDigit(QChar ch)
{
    const char16_t c = ch.unicode();
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
}

bool AreLettersOrDigits(QStringView text)
{
    return text.size() == TemporaryLetters && std::all_of(text.begin(), text.end(), IsLetterOrDigit);
}

bool IsTemporaryName(const QString& name, const QString& fileName)
{
    const qsizetype at = fileName.size() + TemporaryMark.size();
    if (!name.startsWith(fileName + TemporaryMark))
        return false;
    const QStringView rest = QStringView(name).sliced(at);
    return AreLettersOrDigits(rest)
           || (rest.size() == 2 * TemporaryLetters + 1 && rest[TemporaryLetters] == u'.'
               && AreLettersOrDigits(rest.first(TemporaryLetters))
               && AreLettersOrDigits(rest.last(TemporaryLetters)));
}

QString TemporaryName(const QString& fileName)
{
    static constexpr char Letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = fileName + TemporaryMark;
    for (qsizetype i = 0; i < TemporaryLetters; ++i)
        name += QLatin1Char(Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)]);
    return name;
}

std::filesystem::path NativePath(const QString& fileName)
{
    return std::filesystem::path(QDir::toNativeSeparators(fileName).toStdU16String());
}

// Hands the bytes to the (unbuffered) device, the rest written again after a short write: a
// short write leaves no error behind, the write of the rest fails with the system's reason (a
// full disk, the file-size limit). Through a buffer the failure would come with the closing,
// which replaces the reason by "Unknown error".
bool Produce(QFileDevice& file, const std::function<void(const TPutBytes& put)>& produce)
{
    bool ok = true;
    produce([&file, &ok](const char* data, qint64 size) {
        for (qint64 done = 0; ok && done < size;) {
            const qint64 written = file.write(data + done, size - done);
            ok = written > 0;
            done += std::max<qint64>(written, 0);
        }
        return ok;
    });
    return ok;
}

// Whether the write may replace the file now; a refusal is told to the caller.
bool MayReplace(const TAtomicWrite& how)
{
    const bool may = !how.MayReplace || how.MayReplace();
    if (how.Declined)
        *how.Declined = !may;
    return may;
}

// The file written where it is, for a folder that takes no new file. The copy kept first is
// put back when the write fails, so that the file stays whole; it stays if even that fails (or
// the process ends during the write), for the next start to put back.
bool WriteInPlace(const QString& target, const std::function<void(const TPutBytes& put)>& produce,
                  QString* reason, const TAtomicWrite& how)
{
    if (!MayReplace(how))
        return false;
    const bool keep = !how.InPlaceBackup.isEmpty();
    if (keep) {
        QFile::remove(how.InPlaceBackup);
        QDir().mkpath(QFileInfo(how.InPlaceBackup).absolutePath());
        QFile source(target);
        if (!source.copy(how.InPlaceBackup)) {
            if (reason)
                *reason = source.errorString();
            return false;
        }
    }
    QFile file(target);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
              && Produce(file, produce);
    if (ok)
        ok = file.flush();
    if (!ok) {
        if (reason)
            *reason = file.errorString();
        file.close();
        if (keep) {
            QFile copy(how.InPlaceBackup);
            QFile back(target);
            const bool restored =
                copy.open(QIODevice::ReadOnly)
                && back.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)
                && Produce(back, [&copy](const TPutBytes& put) {
                       const QByteArray bytes = copy.readAll();
                       put(bytes.constData(), bytes.size());
                   })
                && back.flush();
            back.close();
            if (restored)
                QFile::remove(how.InPlaceBackup);
        }
        return false;
    }
    file.close();
    if (how.Written) {
        QFile written(target);
        if (written.open(QIODevice::ReadOnly))
            how.Written(written);
    }
    if (keep)
        QFile::remove(how.InPlaceBackup);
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
        fileName, [&bytes](const TPutBytes& put) { put(bytes.constData(), bytes.size()); }, reason,
        {});
}

bool TryWriteFileAtomic(const QString& fileName, const std::function<void(const TPutBytes& put)>& produce,
                        QString* reason, const TAtomicWrite& how)
{
    // Through a symbolic link the file it names is written, and the link stays.
    const QFileInfo info(fileName);
    const QString target =
        info.isSymLink() && !info.canonicalFilePath().isEmpty() ? info.canonicalFilePath() : fileName;
    const QString staged = TemporaryName(target);
    // The staged file is written and synced under a name of its own, then renamed to its
    // name: a file of that name is always whole.
    QSaveFile file(staged);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        const QFileInfo existing(target);
        if (existing.isFile() && existing.isWritable())
            return WriteInPlace(target, produce, reason, how);
        if (reason)
            *reason = file.errorString();
        return false;
    }
    if (!Produce(file, produce)) {
        if (reason)
            *reason = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (reason)
            *reason = file.errorString();
        return false;
    }
    const QFile::Permissions permissions = QFile::permissions(target);
    if (permissions)
        QFile::setPermissions(staged, permissions);
    // Open before the rename: what this names afterwards is what was written, whatever
    // replaces the file later.
    QFile written(staged);
    const bool watch = how.Written && written.open(QIODevice::ReadOnly);
    if (!MayReplace(how)) {
        QFile::remove(staged);
        return false;
    }
    std::error_code error;
    std::filesystem::rename(NativePath(staged), NativePath(target), error);
    if (error) {
        if (reason)
            *reason = QString::fromLocal8Bit(error.message());
        QFile::remove(staged);
        return false;
    }
    if (watch)
        how.Written(written);
    return true;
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
    // With the lock free no write is under way: whatever its age, the file is a leftover.
    int removed = 0;
    for (const QString& entry : std::as_const(candidates)) {
        const QFileInfo info(folder.filePath(entry));
        if (info.isSymLink() || !info.isFile())
            continue;
        if (QFile::remove(info.filePath()))
            ++removed;
    }
    return removed;
}
