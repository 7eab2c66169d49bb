#pragma once
// Drives of the system, their kinds and volume labels: the program's names for the drive
// facility of the platform layer. What a drive is, its kind and its place in the list are the
// system's own (posix/Drives.cpp): on Linux a drive is a mounted volume, its name the mount
// point with a trailing delimiter, and optical drives without a medium are listed under their
// device name.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

enum TDriveType {
    dtUnknown = 0,   // kind cannot be determined
    dtNoRoot = 1,    // nothing mounted there
    dtRemovable = 2, // removable medium (memory card, USB stick)
    dtFixed = 3,
    dtRemote = 4,    // network file system
    dtCdRom = 5,     // CD or DVD drive
    dtRamDisk = 6,
};

// A set of drive kinds: bit n stands for kind n (CD-ROM drives alone are 32).
using TDriveTypes = unsigned;
constexpr TDriveTypes DriveTypeBit(TDriveType type)
{
    return 1u << unsigned(type);
}

struct TDriveProperties {
    int Number = 0;          // position in the list of all drives, from 0
    TDriveType DriveType = dtUnknown;
    QString DriveName;       // mount point ending with "/", or the device of an empty drive
    QString VolName;         // label, or "unlabeled" / "not available"
};

// The kind of a volume from its file system type, its device and the removable flag of the
// disk it lies on.
TDriveType ClassifyDrive(const QByteArray& fileSystemType, const QByteArray& device,
                         bool removable);

// What is known about one mounted volume or one empty optical drive.
struct TVolumeInfo {
    QString MountPoint;  // empty for an optical drive without a mounted medium
    QByteArray Device;
    QByteArray FileSystemType;
    bool Removable = false;
    bool Ready = false;  // the label could be read
    QString Label;
};

// The drive list from volume facts: ordered by device (natural number order, so /dev/sr0 comes
// before /dev/sr1), then by mount point; numbered in that order; only the kinds in types are
// kept. A drive without a readable label is "not available", one with an empty label
// "unlabeled"; labels are trimmed.
QList<TDriveProperties> MakeDriveList(const QList<TVolumeInfo>& volumes, TDriveTypes types);

// True when the disk behind a block device (a partition counts as its disk) reports itself
// removable under sysRoot ("/sys" on a running system).
bool IsRemovableDevice(const QByteArray& device, const QString& sysRoot = QStringLiteral("/sys"));

// The mounted volumes and the empty optical drives of this system.
QList<TVolumeInfo> ReadVolumes();

// Clears list and fills it with the drives whose kind is in types.
void GetDriveList(QList<TDriveProperties>& list, TDriveTypes types);
// The trimmed label of the volume on which path lies; false with the translated
// "not available" when it cannot be read.
bool GetVolumeLabel(const QString& path, QString& label);
