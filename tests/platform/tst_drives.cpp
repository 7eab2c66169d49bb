/*
 * Tests the drive-listing code with fixed data, so that most results do not depend on the host.
 * ClassifyDrive maps a file system type, device name and removable flag to a drive type.
 * MakeDriveList turns TVolumeInfo records into numbered, sorted and type-filtered
 * TDriveProperties. IsRemovableDevice reads a sysfs-like tree below a given root, and the test
 * builds that tree in a temporary folder. Only thisMachine and volumeLabel read the live mounts,
 * and they check shapes and rules rather than exact values. Each slot with a _data partner runs
 * once per row added there.
 */
#include "TestEnv.h"
#include "platform/Drives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TestDrives : public QObject {
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
    void driveList();
    void removableDevice_data();
    void removableDevice();
    void thisMachine();
    void volumeLabel();
};

// The rows fix the order of the rules. An optical device name such as /dev/sr0 gives dtCdRom even
// when the removable flag is set or nothing is mounted. iso9660 or udf on a loop device also
// counts as a CD. Of the FUSE types only fuse.sshfs is remote. Empty input gives dtUnknown.
void TestDrives::classify_data()
{
    QTest::addColumn<QByteArray>("fileSystem");
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<bool>("removable");
    QTest::addColumn<int>("type");

    QTest::newRow("ext4 disk") << QByteArray("ext4") << QByteArray("/dev/sda1") << false
                               << int(dtFixed);
    QTest::newRow("overlay root") << QByteArray("overlay") << QByteArray("overlay") << false
                                  << int(dtFixed);
    QTest::newRow("USB stick") << QByteArray("vfat") << QByteArray("/dev/sdb1") << true
                               << int(dtRemovable);
    // Removable is true here, yet the expected type is dtCdRom, so the optical device beats the
    // removable flag.
    QTest::newRow("CD by device") << QByteArray("auto") << QByteArray("/dev/sr0") << true
                                  << int(dtCdRom);
    QTest::newRow("empty optical drive") << QByteArray() << QByteArray("/dev/sr1") << false
                                         << int(dtCdRom);
    QTest::newRow("ISO image on a loop") << QByteArray("iso9660") << QByteArray("/dev/loop3")
                                         << false << int(dtCdRom);
    QTest::newRow("DVD, UDF") << QByteArray("udf") << QByteArray("/dev/loop4") << false
                              << int(dtCdRom);
    QTest::newRow("NFS") << QByteArray("nfs") << QByteArray("server:/export") << false
                         << int(dtRemote);
    QTest::newRow("NFS 4") << QByteArray("nfs4") << QByteArray("server:/export") << false
                           << int(dtRemote);
    QTest::newRow("CIFS") << QByteArray("cifs") << QByteArray("//server/share") << false
                          << int(dtRemote);
    QTest::newRow("SMB 3") << QByteArray("smb3") << QByteArray("//server/share") << false
                           << int(dtRemote);
    QTest::newRow("SSHFS") << QByteArray("fuse.sshfs") << QByteArray("me@host:") << false
                           << int(dtRemote);
    // Any other FUSE file system falls back to dtFixed, not dtRemote.
    QTest::newRow("other FUSE") << QByteArray("fuse.gvfsd-fuse") << QByteArray("gvfsd-fuse")
                                << false << int(dtFixed);
    QTest::newRow("tmpfs") << QByteArray("tmpfs") << QByteArray("tmpfs") << false
                           << int(dtRamDisk);
    QTest::newRow("ramfs") << QByteArray("ramfs") << QByteArray("none") << false
                           << int(dtRamDisk);
    QTest::newRow("nothing known") << QByteArray() << QByteArray() << false << int(dtUnknown);
}

void TestDrives::classify()
{
    QFETCH(QByteArray, fileSystem);
    QFETCH(QByteArray, device);
    QFETCH(bool, removable);
    QFETCH(int, type);
    // The column holds an int, so the returned enum is cast before the compare.
    QCOMPARE(int(ClassifyDrive(fileSystem, device, removable)), type);
}

void TestDrives::driveList()
{
    // Given in a jumbled order; two optical drives, one empty.
    const QList<TVolumeInfo> volumes{
        {QStringLiteral("/media/me/ZETA"), "/dev/sr1", "iso9660", true, true,
         QStringLiteral("  ZETA DISC ")},
        {QStringLiteral("/"), "/dev/sda2", "ext4", false, true, QString()},
        {QString(), "/dev/sr10", QByteArray(), false, false, QString()},
        {QStringLiteral("/media/me/ALPHA"), "/dev/sr2", "udf", true, true, QStringLiteral("   ")},
        {QStringLiteral("/run/user/1000"), "tmpfs", "tmpfs", false, true, QString()},
        {QStringLiteral("/mnt/share"), "//nas/share", "cifs", false, false, QString()},
    };

    const QList<TDriveProperties> cds = MakeDriveList(volumes, DriveTypeBit(dtCdRom));
    // Three of the six volumes are optical: sr1 and sr2 by file system, and sr10 by its device
    // name alone, since it has no file system.
    QCOMPARE(cds.size(), 3);
    // Device order, whatever the labels: sr1, sr2, sr10.
    QCOMPARE(cds.at(0).DriveName, QStringLiteral("/media/me/ZETA/"));
    QCOMPARE(cds.at(0).VolName, QStringLiteral("ZETA DISC"));
    QCOMPARE(cds.at(1).DriveName, QStringLiteral("/media/me/ALPHA/"));
    // A label of blanks only becomes "unlabeled" after trimming, unlike a missing label.
    QCOMPARE(cds.at(1).VolName, QStringLiteral("unlabeled"));
    // With no mount point, the device name is the drive name, and it gets no trailing slash.
    QCOMPARE(cds.at(2).DriveName, QStringLiteral("/dev/sr10"));
    QCOMPARE(cds.at(2).VolName, QStringLiteral("not available"));
    for (const TDriveProperties& cd : cds)
        QCOMPARE(cd.DriveType, dtCdRom);
    // Fixes the mask bit for dtCdRom at 32.
    QCOMPARE(DriveTypeBit(dtCdRom), 32u);

    // All bits set asks for every type.
    const QList<TDriveProperties> all = MakeDriveList(volumes, ~0u);
    QCOMPARE(all.size(), volumes.size());
    QStringList names;
    for (int i = 0; i < all.size(); ++i) {
        QCOMPARE(all.at(i).Number, i);
        names << all.at(i).DriveName;
    }
    // The expected order is not the input order. It goes remote, fixed, optical in device order,
    // then ram disk. "/" keeps its single slash.
    QCOMPARE(names, QStringList({QStringLiteral("/mnt/share/"), QStringLiteral("/"),
                                 QStringLiteral("/media/me/ZETA/"),
                                 QStringLiteral("/media/me/ALPHA/"), QStringLiteral("/dev/sr10"),
                                 QStringLiteral("/run/user/1000/")}));
    QCOMPARE(all.at(0).DriveType, dtRemote);
    // The CIFS share has no label to read, so it shows the same "not available" as the empty
    // optical drive.
    QCOMPARE(all.at(0).VolName, QStringLiteral("not available"));
    QCOMPARE(all.at(1).DriveType, dtFixed);
    QCOMPARE(all.at(5).DriveType, dtRamDisk);

    // The numbers are those of the whole list, also when only some kinds are asked for.
    const QList<TDriveProperties> fixedAndRam =
        MakeDriveList(volumes, DriveTypeBit(dtFixed) | DriveTypeBit(dtRamDisk));
    QCOMPARE(fixedAndRam.size(), 2);
    // Numbers are positions in the full list: "/" is 1 and /run/user/1000 is 5, even though they
    // come first and second here.
    QCOMPARE(fixedAndRam.at(0).Number, 1);
    QCOMPARE(fixedAndRam.at(1).Number, 5);
    // Both removable volumes are classified as CD-ROMs, so asking for dtRemovable finds nothing.
    QVERIFY(MakeDriveList(volumes, DriveTypeBit(dtRemovable)).isEmpty());
    QVERIFY(MakeDriveList({}, ~0u).isEmpty());
}

// A partition takes the removable flag of its parent disk. A name missing from the tree, or one
// that is not a /dev path, counts as not removable.
void TestDrives::removableDevice_data()
{
    QTest::addColumn<QByteArray>("device");
    QTest::addColumn<bool>("removable");

    QTest::newRow("partition of a removable disk") << QByteArray("/dev/sdb1") << true;
    QTest::newRow("removable disk itself") << QByteArray("/dev/sdb") << true;
    QTest::newRow("partition of a fixed disk") << QByteArray("/dev/sda2") << false;
    QTest::newRow("fixed disk") << QByteArray("/dev/sda") << false;
    QTest::newRow("unknown device") << QByteArray("/dev/sdz9") << false;
    QTest::newRow("no device") << QByteArray("tmpfs") << false;
}

void TestDrives::removableDevice()
{
    QFETCH(QByteArray, device);
    QFETCH(bool, removable);

    // The layout of sysfs: class/block/<name> links to the device folder, a partition's folder
    // lies inside its disk's, and block/<disk>/removable holds the flag.
    QTemporaryDir sys;
    QVERIFY(sys.isValid());
    const QString root = sys.path();
    struct TDisk {
        const char* Name;
        const char* Partition;
        const char* Removable;
    };
    const QString classBlock = root + QStringLiteral("/class/block/");
    QVERIFY(QDir().mkpath(classBlock));
    QVERIFY(QDir().mkpath(root + QStringLiteral("/block")));
    // sda is fixed ("0\n") and sdb is removable ("1\n"). Each disk has one partition folder nested
    // inside it, holding a partition file.
    for (const TDisk& disk : {TDisk{"sda", "sda2", "0\n"}, TDisk{"sdb", "sdb1", "1\n"}}) {
        const QString diskDir = root + QStringLiteral("/devices/pci0/") + QLatin1String(disk.Name);
        const QString partDir = diskDir + u'/' + QLatin1String(disk.Partition);
        QVERIFY(QDir().mkpath(partDir));
        QVERIFY(TestEnv::WriteFile(partDir + QStringLiteral("/partition"), "1\n"));
        QVERIFY(TestEnv::WriteFile(diskDir + QStringLiteral("/removable"), disk.Removable));
        // Disks and partitions both get a class/block link, while block/<disk> exists only for
        // whole disks, as in sysfs.
        QVERIFY(QFile::link(diskDir, classBlock + QLatin1String(disk.Name)));
        QVERIFY(QFile::link(partDir, classBlock + QLatin1String(disk.Partition)));
        QVERIFY(QFile::link(diskDir, root + QStringLiteral("/block/") + QLatin1String(disk.Name)));
    }
    QCOMPARE(IsRemovableDevice(device, root), removable);
}

void TestDrives::thisMachine()
{
    // The stale entry numbered 7 would break the index check below unless GetDriveList replaces
    // the whole list.
    QList<TDriveProperties> all{{7, dtFixed, QStringLiteral("stale"), QStringLiteral("stale")}};
    GetDriveList(all, ~0u);
    QVERIFY(!all.isEmpty());
    bool root = false;
    for (int i = 0; i < all.size(); ++i) {
        const TDriveProperties& drive = all.at(i);
        QCOMPARE(drive.Number, i);
        QVERIFY2(drive.DriveName.endsWith(u'/'), qPrintable(drive.DriveName));
        QVERIFY(!drive.VolName.isEmpty());
        root = root || drive.DriveName == QLatin1String("/");
    }
    // The root file system must always be among the drives.
    QVERIFY(root);

    // This machine has no optical drive: asking for CD-ROM drives gives an empty list.
    const bool hasOptical =
        !QDir(QStringLiteral("/sys/block")).entryList({QStringLiteral("sr*")}, QDir::AllEntries |
                                                      QDir::System).isEmpty();
    // The stale entry has the right type, so only the emptiness check below proves it was dropped.
    QList<TDriveProperties> cds{{0, dtCdRom, QStringLiteral("stale"), QString()}};
    GetDriveList(cds, DriveTypeBit(dtCdRom));
    for (const TDriveProperties& cd : cds)
        QCOMPARE(cd.DriveType, dtCdRom);
    // A mounted ISO or UDF image counts as a CD-ROM even without an optical drive (see the loop
    // rows above). So the test first asserts that no such mount exists before it expects an empty
    // list.
    if (!hasOptical) {
        for (const TVolumeInfo& volume : ReadVolumes())
            QVERIFY(volume.FileSystemType != "iso9660" && volume.FileSystemType != "udf");
        QVERIFY(cds.isEmpty());
    }
}

void TestDrives::volumeLabel()
{
    // Starts with "stale" to show that the call overwrites the label in both outcomes.
    QString label = QStringLiteral("stale");
    QVERIFY(GetVolumeLabel(QDir::homePath(), label));
    QCOMPARE(label, label.trimmed());
    // A failed lookup returns false and sets the same "not available" text that MakeDriveList
    // uses.
    QVERIFY(!GetVolumeLabel(QString(), label));
    QCOMPARE(label, QStringLiteral("not available"));
}

QTEST_GUILESS_MAIN(TestDrives)
#include "tst_drives.moc"
