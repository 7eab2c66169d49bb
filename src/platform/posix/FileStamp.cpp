/*
 * Snapshots a file through stat or fstat, by name or by open device: size, modify and change times
 * in nanoseconds, and inode, with Exists set. An empty name, a handle below zero or a failed call
 * gives a default stamp.
 */
#include "platform/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

namespace {

TFileStamp StampOf(const struct stat& status)
{
    TFileStamp stamp;
    stamp.Exists = true;
    stamp.Size = status.st_size;
    // Seconds and nanoseconds fold into one count: 3 s plus 250 ns gives 3000000250.
    stamp.Modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.Changed = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    stamp.Inode = quint64(status.st_ino);
    return stamp;
}

} // namespace

TFileStamp TFileStamp::Of(const QString& fileName)
{
    struct stat status{};
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &status) != 0)
        return {};
    return StampOf(status);
}

TFileStamp TFileStamp::Of(const QFileDevice& file)
{
    struct stat status{};
    if (file.handle() < 0 || ::fstat(file.handle(), &status) != 0)
        return {};
    return StampOf(status);
}
