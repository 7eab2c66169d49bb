/*
 * Lists the drives on Linux: every mounted volume that QStorageInfo reports, plus optical drives
 * found in /sys/block that are not mounted. ReadVolumes gathers raw volume records, with the
 * removable flag read from sysfs. MakeDriveList sorts them naturally by device and mount point,
 * classifies each one, drops the types not asked for, and names and labels the rest. GetDriveList
 * joins the two steps and reads the system anew on every call.
 */
#include "platform/Drives.h"

#include "support/PathUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>

namespace {

QString NotAvailableText()
{
    return QCoreApplication::translate("Drives", "not available");
}

QString UnlabeledText()
{
    return QCoreApplication::translate("Drives", "unlabeled");
}

// Digit runs compare by their value, so sr2 comes before sr10.
int NaturalCompare(const QByteArray& a, const QByteArray& b)
{
    // Leading zeros are skipped, a longer run of digits is larger, and runs of equal length
    // compare digit by digit. Example: in sr2 against sr10 the runs "2" and "10" differ in length,
    // so the result is -1. "sr02" and "sr2" compare equal.
    const auto isDigit = [](char ch) { return ch >= '0' && ch <= '9'; };
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a.at(i)) && isDigit(b.at(j))) {
            while (i < a.size() && a.at(i) == '0')
                ++i;
            while (j < b.size() && b.at(j) == '0')
                ++j;
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isDigit(a.at(endA)))
                ++endA;
            while (endB < b.size() && isDigit(b.at(endB)))
                ++endB;
            if (endA - i != endB - j)
                return endA - i < endB - j ? -1 : 1;
            const int digits = a.mid(i, endA - i).compare(b.mid(j, endB - j));
            if (digits != 0)
                return digits;
            i = endA;
            j = endB;
            continue;
        }
        // Bytes other than digits compare as unsigned values.
        if (a.at(i) != b.at(j))
            return uchar(a.at(i)) < uchar(b.at(j)) ? -1 : 1;
        ++i;
        ++j;
    }
    // When one name is a prefix of the other, the shorter comes first: "sda" before "sda1".
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

// The same device under another name (a /dev/cdrom link, a by-label path) is the same drive.
QString CanonicalDevice(const QByteArray& device)
{
    const QString name = QString::fromLocal8Bit(device);
    // canonicalFilePath is empty for a name that does not exist; the raw name is kept then.
    const QString canonical = QFileInfo(name).canonicalFilePath();
    return canonical.isEmpty() ? name : canonical;
}

} // namespace

// The order of the checks decides. A /dev/sr device is a CD-ROM whatever its file system, so an
// unmounted optical drive with no file system type gets dtCdRom rather than dtUnknown. The
// removable flag matters only for the remaining file systems.
TDriveType ClassifyDrive(const QByteArray& fileSystemType, const QByteArray& device,
                         bool removable)
{
    if (device.startsWith("/dev/sr") || fileSystemType == "iso9660" || fileSystemType == "udf")
        return dtCdRom;
    if (fileSystemType.startsWith("nfs") || fileSystemType == "cifs" ||
        fileSystemType.startsWith("smb") || fileSystemType == "fuse.sshfs")
        return dtRemote;
    if (fileSystemType == "tmpfs" || fileSystemType == "ramfs")
        return dtRamDisk;
    if (fileSystemType.isEmpty())
        return dtUnknown;
    return removable ? dtRemovable : dtFixed;
}

QList<TDriveProperties> MakeDriveList(const QList<TVolumeInfo>& volumes, TDriveTypes types)
{
    QList<TVolumeInfo> sorted = volumes;
    // The sort is stable, so volumes that compare equal keep the order QStorageInfo gave them. A
    // device mounted twice is ordered by mount point.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TVolumeInfo& a, const TVolumeInfo& b) {
                         const int byDevice = NaturalCompare(a.Device, b.Device);
                         if (byDevice != 0)
                             return byDevice < 0;
                         return NaturalCompare(a.MountPoint.toUtf8(), b.MountPoint.toUtf8()) < 0;
                     });

    QList<TDriveProperties> drives;
    for (int number = 0; number < sorted.size(); ++number) {
        const TVolumeInfo& volume = sorted.at(number);
        const TDriveType type = ClassifyDrive(volume.FileSystemType, volume.Device,
                                              volume.Removable);
        if (!(types & DriveTypeBit(type)))
            continue;
        TDriveProperties drive;
        // Number is the position in the sorted list before filtering, so a drive keeps its number
        // whatever types are asked for. Example: of three volumes with the second filtered out,
        // the third still gets Number 2.
        drive.Number = number;
        drive.DriveType = type;
        // A volume without a mount point, such as an unmounted optical drive, is named by its
        // device path.
        drive.DriveName = volume.MountPoint.isEmpty()
                              ? QString::fromLocal8Bit(volume.Device)
                              : AddTrailingDelimiter(QDir::toNativeSeparators(volume.MountPoint));
        const QString label = volume.Label.trimmed();
        if (!volume.Ready)
            drive.VolName = NotAvailableText();
        else
            drive.VolName = label.isEmpty() ? UnlabeledText() : label;
        drives.append(drive);
    }
    return drives;
}

// Only paths under /dev/ are checked. The name is resolved through links first, so /dev/cdrom is
// looked up as the device it points to.
bool IsRemovableDevice(const QByteArray& device, const QString& sysRoot)
{
    if (!device.startsWith("/dev/"))
        return false;
    const QString name = QFileInfo(CanonicalDevice(device)).fileName();
    if (name.isEmpty())
        return false;
    const QString blockEntry = sysRoot + QStringLiteral("/class/block/") + name;
    if (!QFileInfo::exists(blockEntry))
        return false;
    // A partition's entry lies in the folder of its disk, which holds the flag.
    QString disk = name;
    // Example: /sys/class/block/sda1 resolves into the folder of sda, so the flag is read from
    // block/sda/removable.
    if (QFileInfo::exists(blockEntry + QStringLiteral("/partition")))
        disk = QFileInfo(QFileInfo(blockEntry).canonicalFilePath()).dir().dirName();
    QFile flag(sysRoot + QStringLiteral("/block/") + disk + QStringLiteral("/removable"));
    if (!flag.open(QIODevice::ReadOnly))
        return false;
    // Only the content "1" (surrounding white space ignored) counts as removable. A missing or
    // unreadable flag gives false.
    return flag.read(16).trimmed() == "1";
}

QList<TVolumeInfo> ReadVolumes()
{
    QList<TVolumeInfo> volumes;
    QStringList mountedDevices;
    for (const QStorageInfo& storage : QStorageInfo::mountedVolumes()) {
        TVolumeInfo volume;
        volume.MountPoint = storage.rootPath();
        volume.Device = storage.device();
        volume.FileSystemType = storage.fileSystemType();
        volume.Removable = IsRemovableDevice(volume.Device);
        volume.Ready = storage.isValid() && storage.isReady();
        volume.Label = storage.name();
        volumes.append(volume);
        // Canonical names are collected so that an optical drive that is already mounted is not
        // listed twice.
        mountedDevices.append(CanonicalDevice(volume.Device));
    }
    // Optical drives are listed even when empty, so the user sees the drive is there.
    const QStringList opticals =
        QDir(QStringLiteral("/sys/block")).entryList({QStringLiteral("sr*")}, QDir::AllEntries |
                                                     QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : opticals) {
        const QByteArray device = "/dev/" + QFile::encodeName(name);
        if (mountedDevices.contains(CanonicalDevice(device)))
            continue;
        // An unmounted drive gets only its device. Its other fields keep the defaults of
        // TVolumeInfo.
        TVolumeInfo volume;
        volume.Device = device;
        volumes.append(volume);
    }
    return volumes;
}

void GetDriveList(QList<TDriveProperties>& list, TDriveTypes types)
{
    list = MakeDriveList(ReadVolumes(), types);
}

// The label is that of the volume holding the path. Unlike MakeDriveList, a volume without a label
// gives an empty label here, not "unlabeled". An empty path, or a volume that is not valid and
// ready, gives "not available" and false.
bool GetVolumeLabel(const QString& path, QString& label)
{
    const QStorageInfo storage(path);
    if (path.isEmpty() || !storage.isValid() || !storage.isReady()) {
        label = NotAvailableText();
        return false;
    }
    label = storage.name().trimmed();
    return true;
}
