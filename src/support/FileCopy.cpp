#include "support/FileCopy.h"

#include "support/PathUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Windows file time: 100-ns steps since 1601-01-01 UTC.
using TFileTimeTicks = std::chrono::duration<qint64, std::ratio<1, 10'000'000>>;
constexpr qint64 UnixEpochAsFileTime = 116'444'736'000'000'000;

// The largest buffer we really allocate: a bigger one moves the same bytes in the same way.
constexpr qint64 MaxBufferSize = 64 * 1024 * 1024;

fs::path FsPath(const QString& path)
{
    // std::filesystem takes UTF-8 through char8_t on every system (on Windows a plain
    // std::string would be read in the ANSI code page).
    const QByteArray utf8 = path.toUtf8();
    return fs::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.constData()),
                                  std::size_t(utf8.size())));
}

// The epoch of the file clock (libstdc++: 2174, MSVC: 1601) as ticks since 1970, worked out
// once so that no conversion goes through an overflowing nanosecond count.
TFileTimeTicks FileClockEpochSinceUnixEpoch()
{
    return std::chrono::floor<TFileTimeTicks>(
        std::chrono::file_clock::to_sys(fs::file_time_type{}).time_since_epoch());
}

// The permission bits of a file. Qt's "User" bits tell what the current user may do (for root:
// everything) and setPermissions writes them into the owner's bits, so they are left out.
QFile::Permissions OwnPermissions(const QString& fileName)
{
    return QFile::permissions(fileName) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
}

// The message names the file concerned; the system's reason goes beside it where there is one.
[[noreturn]] void Fail(const char* text, const QString& fileName,
                       const QString& reason = QString())
{
    throw EFileError(QCoreApplication::translate("FileCopy", text).arg(fileName), fileName,
                     reason);
}

} // namespace

qint64 GetFileTimeStamp(const QString& path)
{
    std::error_code ec;
    const fs::path p = FsPath(path);
    const fs::file_status status = fs::status(p, ec);
    if (ec || !fs::exists(status) || fs::is_directory(status))
        return 0;
    const fs::file_time_type time = fs::last_write_time(p, ec);
    if (ec)
        return 0;
    return (std::chrono::floor<TFileTimeTicks>(time.time_since_epoch())
            + FileClockEpochSinceUnixEpoch())
               .count()
        + UnixEpochAsFileTime;
}

int SetFileTimeStamp(const QString& path, qint64 fileTime)
{
    using namespace std::chrono;
    using TFileDuration = fs::file_time_type::duration;
    // Only times the file clock can hold; a negative file time is none at all.
    if (fileTime < 0)
        return EINVAL;
    const TFileTimeTicks sinceFileEpoch =
        TFileTimeTicks(fileTime - UnixEpochAsFileTime) - FileClockEpochSinceUnixEpoch();
    if (sinceFileEpoch < ceil<TFileTimeTicks>(TFileDuration::min())
        || sinceFileEpoch > floor<TFileTimeTicks>(TFileDuration::max()))
        return EINVAL;
    // Sets the modification time alone, to the full precision (libstdc++ uses utimensat with
    // the access time left out; MSVC SetFileTime in 100-ns steps).
    std::error_code ec;
    fs::last_write_time(FsPath(path),
                        fs::file_time_type(duration_cast<TFileDuration>(sinceFileEpoch)), ec);
    return ec.value();
}

bool SameFileSystemPath(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const Qt::CaseSensitivity nameCase =
        NativePathStyle == TPathStyle::Windows ? Qt::CaseInsensitive : Qt::CaseSensitive;
    if (QDir::cleanPath(QDir::fromNativeSeparators(a))
            .compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), nameCase)
        == 0)
        return true;
    std::error_code error;
    return fs::equivalent(FsPath(a), FsPath(b), error) && !error;
}

void CopyFileTS(const QString& source, const QString& destination, int attributes,
                qint64 bufferSize)
{
    // 1. The file onto itself: nothing to do. Another name for the same file (a link, "./")
    // counts too, or creating the destination would empty the source; a name that differs in
    // letter case only is another file where the file system tells case apart.
    if (SameFileSystemPath(source, destination))
        return;
    // 2.
    if (!QFileInfo(source).isFile() || destination.isEmpty())
        Fail(QT_TRANSLATE_NOOP("FileCopy", "File not found: \"%1\""), source);

    // 3. A buffer size below one byte would never end the read loop.
    const qint64 size = qBound<qint64>(1, bufferSize, MaxBufferSize);
    std::vector<char> buffer(static_cast<std::size_t>(size));
    const qint64 timeStamp = GetFileTimeStamp(source);
    if (attributes < 0)
        attributes = int(OwnPermissions(source));

    // 4. Unbuffered, so that every read and write goes straight to the system and its
    // result is the system's.
    QFile src(source);
    if (!src.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        Fail(QT_TRANSLATE_NOOP("FileCopy", "Error opening \"%1\""), source, src.errorString());

    QFile dst(destination);
    // Every error of steps 5 to 9 closes what is open before it leaves.
    // The reason is taken before: closing may clear it.
    auto fail = [&](const char* text, const QString& fileName, const QString& reason) {
        src.close();
        dst.close();
        Fail(text, fileName, reason);
    };

    // 5. A read-only destination has to become writable before it can be replaced.
    if (QFileInfo(destination).isFile()
        && !dst.setPermissions(OwnPermissions(destination) | QFile::WriteOwner))
        fail(QT_TRANSLATE_NOOP("FileCopy", "Error creating \"%1\""), destination,
             dst.errorString());

    // 6.
    if (!dst.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        fail(QT_TRANSLATE_NOOP("FileCopy", "Error creating \"%1\""), destination,
             dst.errorString());

    // 7. The first short read is the end of the file: a size that is a multiple of the
    // buffer ends with a read of 0 bytes.
    for (;;) {
        const qint64 got = src.read(buffer.data(), size);
        if (got < 0)
            fail(QT_TRANSLATE_NOOP("FileCopy", "Error reading from \"%1\""), source,
                 src.errorString());
        if (got > 0 && dst.write(buffer.data(), got) != got)
            fail(QT_TRANSLATE_NOOP("FileCopy", "Error writing to \"%1\""), destination,
                 dst.errorString());
        if (got < size)
            break;
    }

    // 8.
    if (src.size() != dst.size())
        fail(QT_TRANSLATE_NOOP("FileCopy", "Error reading from \"%1\""), source, QString());

    // 9. QFile::close reports through error(); it keeps a failed flush too.
    src.close();
    if (src.error() != QFileDevice::NoError)
        fail(QT_TRANSLATE_NOOP("FileCopy", "Error closing \"%1\""), source, src.errorString());
    dst.close();
    if (dst.error() != QFileDevice::NoError)
        Fail(QT_TRANSLATE_NOOP("FileCopy", "Error closing \"%1\""), destination,
             dst.errorString());

    // 10.
    if (const int error = SetFileTimeStamp(destination, timeStamp); error != 0)
        Fail(QT_TRANSLATE_NOOP("FileCopy", "Error setting timestamps of \"%1\""), destination,
             QString::fromStdString(std::system_category().message(error)));

    // 11. On POSIX the attributes are the permission bits.
    if (!dst.setPermissions(QFile::Permissions(attributes)))
        Fail(QT_TRANSLATE_NOOP("FileCopy", "Error setting attributes of \"%1\""), destination,
             dst.errorString());
}
