#pragma once
// What tells one version of a file from another without reading it: whether it exists, its
// size, its times of change in the system's finest steps, and which file it is. A file
// replaced by a rename is another file, even when written within the clock's last tick.
#include <QString>

class QFileDevice;

struct TFileStamp {
    bool Exists = false;
    qint64 Size = 0;
    qint64 Modified = 0; // nanoseconds where the system tells them
    qint64 Changed = 0;  // the last change of the file's status
    quint64 Inode = 0;   // 0 where the system has no such number

    // The stamp of the file as it is now; a missing file (or an empty name) does not exist.
    static TFileStamp Of(const QString& fileName);
    // The stamp of the open file itself, whatever its name stands for meanwhile.
    static TFileStamp Of(const QFileDevice& file);
    bool operator==(const TFileStamp&) const = default;
};
