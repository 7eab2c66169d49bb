#include "platform/FileStamp.h"

#include <QFile>

#include <sys/stat.h>

TFileStamp TFileStamp::Of(const QString& fileName)
{
    TFileStamp stamp;
    struct stat status{};
    if (fileName.isEmpty() || ::stat(QFile::encodeName(fileName).constData(), &status) != 0)
        return stamp;
    stamp.Exists = true;
    stamp.Size = status.st_size;
    stamp.Modified = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    stamp.Changed = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    stamp.Inode = quint64(status.st_ino);
    return stamp;
}
