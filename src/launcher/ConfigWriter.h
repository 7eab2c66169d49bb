#pragma once
// The run configuration: a short DOSBox configuration file built line by line and written in
// one piece.
#include "support/FileIO.h"

#include <QString>
#include <QStringList>

// Lines in the order they were added. Free lines (the DOS commands of the autoexec section)
// are appended with the list's own append().
class TConfigList : public QStringList {
public:
    explicit TConfigList(const QString& fileName);

    const QString& FileName() const { return FFilename; }

    // "[" + section + "]"
    void AddSection(const QString& section);
    // key=value, nothing added, nothing quoted.
    void AddValue(const QString& key, const QString& value);
    void AddValue(const QString& key, qint64 value);

    // Every line followed by CR LF, as UTF-8 without a byte-order mark (DOSBox takes the
    // MOUNT path's bytes as they are, and file names here are UTF-8). Replaces an existing
    // file; raises EFileError when the file cannot be created or written (the message names
    // the file and gives the system's reason).
    void Save() const;
    // The bytes Save writes.
    QByteArray ToBytes() const;

private:
    QString FFilename;
};
