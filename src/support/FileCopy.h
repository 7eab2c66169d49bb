#pragma once
// Copying single files with their time stamp and attributes.
#include <QString>
#include <stdexcept>

class ECopyError : public std::runtime_error {
public:
    explicit ECopyError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Copies source to destination, replacing it; the copy gets the source's last-write time and
// the given attributes (negative: the source's own; on POSIX the permission bits). Raises
// ECopyError with a message naming the file concerned.
void CopyFileTS(const QString& source, const QString& destination, int attributes,
                qint64 bufferSize);
// Last-write time as a Windows file time (100 ns steps since 1601, UTC); 0 for a missing path
// or a folder.
qint64 GetFileTimeStamp(const QString& path);
// Sets the last-write time; 0 on success, else the system's error code.
int SetFileTimeStamp(const QString& path, qint64 fileTime);
