#pragma once
// Writing a file in one piece, and the one error type for files that cannot be read or written.
#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

class QFileDevice;

class QLockFile;

// A file could not be read, written, created or copied. The message is complete and ready to
// show; the file name and the system's reason are kept beside it for callers that need them.
class EFileError : public std::runtime_error {
public:
    explicit EFileError(const QString& message, const QString& fileName = QString(),
                        const QString& reason = QString());
    QString Message() const { return QString::fromUtf8(what()); }
    const QString& FileName() const { return FFileName; }
    // The system's reason ("No space left on device"); empty when none is known.
    const QString& Reason() const { return FReason; }

private:
    QString FFileName;
    QString FReason;
};

// A write left undone because another program changed the file while it was being written
// (TAtomicWrite::MayReplace said no); the file is as the other program left it.
class EFileChanged : public EFileError {
public:
    using EFileError::EFileError;
};

// Writes bytes to fileName: into a temporary file beside it ("<name>.tarvik-save-" and six
// letters or digits) that is renamed over it when complete, so that a failure leaves the
// previous file whole. Where the folder takes no temporary file (a shared file in a folder the
// user may not write), the file is written in place instead. Returns false with the system's
// reason in *reason when the write failed.
bool TryWriteFileAtomic(const QString& fileName, const QByteArray& bytes, QString* reason);
// What a write does besides.
struct TAtomicWrite {
    // Where a copy of the file is kept while it is written in place: put back when the write
    // fails, removed when it succeeds, left when even putting it back fails (or the process
    // ends meanwhile). Empty: no copy.
    QString InPlaceBackup;
    // Called with the written file open for reading once it has the file's name: it stands for
    // what was written, not for what may replace the file afterwards.
    std::function<void(QFileDevice& written)> Written;
    // Asked at the last moment, just before the file is replaced (or written in place): false
    // leaves the file as it is, and the write fails with *Declined set.
    std::function<bool()> MayReplace;
    bool* Declined = nullptr;
};
// The same for bytes made piece by piece: produce(put) hands each piece to put in order, and
// stops when put returns false (the write failed). A large file is thus written without all
// of its bytes in memory at once.
using TPutBytes = std::function<bool(const char* data, qint64 size)>;
bool TryWriteFileAtomic(const QString& fileName, const std::function<void(const TPutBytes& put)>& produce,
                        QString* reason, const TAtomicWrite& how = {});

// The same, raising EFileError on failure. messageFormat holds "%1" for the file name and
// may hold "%2" for the system's reason.
void WriteFileAtomic(const QString& fileName, const QByteArray& bytes,
                     const QString& messageFormat);

// Marks fileName as being written by this process while it lives ("<file>.save-lock"), so that
// RemoveStaleTemporaryFiles in another process leaves the write's temporary file alone. Taken
// when that can be done at once; a lock left by a process that has ended counts as free.
class TWriteLock {
public:
    explicit TWriteLock(const QString& fileName);
    ~TWriteLock();
    TWriteLock(const TWriteLock&) = delete;
    TWriteLock& operator=(const TWriteLock&) = delete;
    bool Locked() const;

private:
    std::unique_ptr<QLockFile> FLock;
};

// Removes the temporary files that interrupted atomic writes left beside fileName (named as
// the write names them, never a user's file). Nothing is removed while another process holds
// the file's TWriteLock. Returns how many files were removed.
int RemoveStaleTemporaryFiles(const QString& fileName);
