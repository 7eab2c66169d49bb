#pragma once
// Copying single files with their time stamp and attributes.
#include "support/FileIO.h"

#include <QString>

// True when the two names lead to the same file or folder as the file system sees it: both
// exist and are one entry (another spelling, a link, a letter case that a case-insensitive
// file system ignores), or they are the same name as the platform compares names (letter case
// counts on Linux, not on Windows), "." and ".." and doubled delimiters resolved.
bool SameFileSystemPath(const QString& a, const QString& b);

// Copies source to destination, replacing it; the copy gets the source's last-write time and
// the given attributes (negative: the source's own; on POSIX the permission bits). Raises
// EFileError with a message naming the file concerned.
void CopyFileTS(const QString& source, const QString& destination, int attributes,
                qint64 bufferSize);
// Last-write time as a Windows file time (100 ns steps since 1601, UTC); 0 for a missing path
// or a folder.
qint64 GetFileTimeStamp(const QString& path);
// Sets the last-write time; 0 on success, else the system's error code.
int SetFileTimeStamp(const QString& path, qint64 fileTime);
