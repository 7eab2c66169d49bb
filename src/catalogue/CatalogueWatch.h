#pragma once
// Noticing that the catalogue file was changed on disk by someone else (a copy over it, a
// second Tarvik that could not be reached) since Tarvik last read or wrote it, so that saving
// does not overwrite that change blindly.
#include <QDateTime>
#include <QString>

// What identifies a version of a file cheaply: whether it exists, its size and its time of
// last modification.
struct TFileStamp {
    bool Exists = false;
    qint64 Size = 0;
    QDateTime Modified;

    static TFileStamp Of(const QString& fileName);
    bool operator==(const TFileStamp& other) const;
};

class TCatalogueWatch {
public:
    // The file as it is now counts as Tarvik's own: call after reading and after writing it.
    void Remember(const QString& fileName);
    // Forgets the file: nothing counts as changed until the next Remember.
    void Clear();
    const QString& FileName() const { return FFileName; }
    // True when the remembered file was changed (or made) since Remember; a file removed since
    // then counts as unchanged, so that saving writes it again.
    bool ChangedOnDisk() const;

private:
    QString FFileName;
    TFileStamp FStamp;
};

// The answer to a catalogue that changed on disk.
enum class TDiskChangeChoice { Reload, Overwrite };

// The question asked before saving over a changed catalogue, in the current language.
QString DiskChangeQuestion(const QString& fileName);
