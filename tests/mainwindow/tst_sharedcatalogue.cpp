// A shared catalogue: the user may write the file but not create files in its folder, so no
// temporary file can be made beside it. Saving still works (in place), and a write that fails
// either way is reported with the file's name while the main window stays open.
//
// Root passes every permission check through its capabilities. When the tests run as root, the
// test thread drops CAP_DAC_OVERRIDE and CAP_DAC_READ_SEARCH from its effective set while the
// folder is locked (capabilities belong to a thread, and the saving happens on this one), so
// that the folder's missing write permission holds for it as for any other user.
#include "catalogue/CatalogueFile.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TarvikMain.h"
#include "platform/FileSizeLimit.h"
#include "support/FileIO.h"
#include "support/IniDocument.h"

#include "FileSizeLimit.h"
#include "ModalHelper.h"
#include "TestEnv.h"
#include "WindowTests.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>

#include <cstring>
#include <memory>

#include <csignal>
#include <vector>

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace TestEnv;

namespace {

// While it lives, the calling thread checks file permissions as an ordinary user would.
class TPlainPermissions {
public:
    TPlainPermissions()
    {
        if (::geteuid() != 0)
            return;
        if (::syscall(SYS_capget, &FHeader, FSaved) != 0)
            return;
        __user_cap_data_struct reduced[2];
        std::memcpy(reduced, FSaved, sizeof reduced);
        for (const unsigned cap : {unsigned(CAP_DAC_OVERRIDE), unsigned(CAP_DAC_READ_SEARCH)})
            reduced[cap / 32].effective &= ~(1u << (cap % 32));
        FDropped = ::syscall(SYS_capset, &FHeader, reduced) == 0;
    }
    ~TPlainPermissions()
    {
        if (FDropped)
            ::syscall(SYS_capset, &FHeader, FSaved);
    }
    TPlainPermissions(const TPlainPermissions&) = delete;
    TPlainPermissions& operator=(const TPlainPermissions&) = delete;

private:
    __user_cap_header_struct FHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct FSaved[2]{};
    bool FDropped = false;
};

constexpr QFile::Permissions ReadOnlyFolder =
    QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
    | QFile::ExeOther;
constexpr QFile::Permissions WritableFolder = ReadOnlyFolder | QFile::WriteOwner;
constexpr QFile::Permissions ReadOnlyFile = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions WritableFile = ReadOnlyFile | QFile::WriteOwner;

// Whether a new file can be made in the folder (and removes it again).
bool CanCreateIn(const QString& folder)
{
    QFile probe(folder + QStringLiteral("probe"));
    if (!probe.open(QIODevice::WriteOnly))
        return false;
    probe.close();
    probe.remove();
    return true;
}

} // namespace

class TestSharedCatalogue : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void savesInPlaceWhereNoTemporaryFileCanBeMade();
    void failedWriteIsReportedAndKeepsTheFile();
    void mainWindowClosesAndSaves();
    void mainWindowStaysOpenWhenTheWriteFails();
    void writeCutShortIsPutBack();
    void writeKilledIsPutBackAtTheNextStart();
    void damageMadeWhileRunningIsSaidAtOnce_data();
    void damageMadeWhileRunningIsSaidAtOnce();

private:
    void WriteCatalogue(const QStringList& names);
    TCatalogue& LoadCatalogue();
    QStringList BackupsLeft();
    QStringList StoredNames();

    std::unique_ptr<TSandboxHome> FHome;
    std::vector<std::unique_ptr<TCatalogue>> FCatalogues;
    QString FFolder; // the shared folder, with "/"
    QString FIni;
};

void TestSharedCatalogue::init()
{
    FHome = std::make_unique<TSandboxHome>();
    QVERIFY(FHome->isValid());
    FFolder = FHome->home() + QStringLiteral("shared/");
    FIni = FFolder + QStringLiteral("tarvik.ini");
    QVERIFY(QDir().mkpath(FFolder));
    WriteCatalogue({QStringLiteral("Alpha")});
}

void TestSharedCatalogue::cleanup()
{
    QFile::setPermissions(FFolder, WritableFolder);
    QFile::setPermissions(FIni, WritableFile);
    FCatalogues.clear();
    FHome.reset();
}

void TestSharedCatalogue::WriteCatalogue(const QStringList& names)
{
    TCatalogue catalogue;
    catalogue.Folders = GetProgramFolders({});
    catalogue.Folders.IniName = FIni;
    catalogue.BasicSettings.RootPath = FHome->home();
    // A DOSBox folder that exists: the window opens without asking for one.
    catalogue.BasicSettings.DosBoxPath = FHome->home();
    for (const QString& name : names) {
        auto app = std::make_unique<TDosBoxApp>(QString(), 437);
        app->AppName = name;
        app->AppPath = FHome->home() + name + QLatin1Char('/');
        app->MountCd = false;
        catalogue.Add(std::move(app));
    }
    SaveSettings(catalogue);
}

QStringList TestSharedCatalogue::StoredNames()
{
    TCatalogue catalogue;
    catalogue.Folders = GetProgramFolders({});
    catalogue.Folders.IniName = FIni;
    LoadSettings(catalogue);
    QStringList names;
    for (const auto& app : catalogue.Apps())
        names << app->AppName;
    return names;
}

void TestSharedCatalogue::savesInPlaceWhereNoTemporaryFileCanBeMade()
{
    QVERIFY(QFile::setPermissions(FFolder, ReadOnlyFolder));
    {
        TPlainPermissions plain;
        QVERIFY2(!CanCreateIn(FFolder), "the folder still takes new files");
        WriteCatalogue({QStringLiteral("Alpha"), QStringLiteral("Beta")});
    }
    QCOMPARE(StoredNames(), QStringList({"Alpha", "Beta"}));
    // Nothing left beside it.
    QCOMPARE(QDir(FFolder).entryList(QDir::Files | QDir::Hidden), QStringList({"tarvik.ini"}));
}

void TestSharedCatalogue::failedWriteIsReportedAndKeepsTheFile()
{
    const QByteArray before = ReadFile(FIni);
    QVERIFY(QFile::setPermissions(FFolder, ReadOnlyFolder));
    QVERIFY(QFile::setPermissions(FIni, ReadOnlyFile));
    {
        TPlainPermissions plain;
        QVERIFY2(!CanCreateIn(FFolder), "the folder still takes new files");
        try {
            WriteCatalogue({QStringLiteral("Alpha"), QStringLiteral("Beta")});
            QFAIL("no EFileError");
        } catch (const EFileError& e) {
            QVERIFY2(e.Message().startsWith(QStringLiteral("Error writing to \"%1\"").arg(FIni)),
                     qPrintable(e.Message()));
        }
    }
    QCOMPARE(ReadFile(FIni), before);
}

void TestSharedCatalogue::mainWindowClosesAndSaves()
{
    TProgramWindows windows(QStringList{QStringLiteral("/ini:") + FIni});
    TfrmMain* main = windows.frmMain.get();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QSignalSpy closed(main, &TfrmMain::FormClosed);
    const QByteArray before = ReadFile(FIni);
    // A new size to store.
    main->resize(main->width() + 40, main->height() + 30);
    QVERIFY(QFile::setPermissions(FFolder, ReadOnlyFolder));
    {
        TPlainPermissions plain;
        QVERIFY2(!CanCreateIn(FFolder), "the folder still takes new files");
        QVERIFY(main->close());
    }
    QCOMPARE(closed.count(), 1);
    QVERIFY(ReadFile(FIni) != before);
    QCOMPARE(StoredNames(), QStringList({"Alpha"}));
    QCOMPARE(QDir(FFolder).entryList(QDir::Files | QDir::Hidden), QStringList({"tarvik.ini"}));
}

void TestSharedCatalogue::mainWindowStaysOpenWhenTheWriteFails()
{
    TProgramWindows windows(QStringList{QStringLiteral("/ini:") + FIni});
    TfrmMain* main = windows.frmMain.get();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QSignalSpy closed(main, &TfrmMain::FormClosed);
    const QByteArray before = ReadFile(FIni);
    QVERIFY(QFile::setPermissions(FFolder, ReadOnlyFolder));
    QVERIFY(QFile::setPermissions(FIni, ReadOnlyFile));
    {
        TPlainPermissions plain;
        QVERIFY2(!CanCreateIn(FFolder), "the folder still takes new files");
        TNextModal error([&](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            QVERIFY(box);
            QVERIFY2(box->text().startsWith(QStringLiteral("Error writing to \"%1\"").arg(FIni)),
                     qPrintable(box->text()));
            ClickButton(window, QMessageBox::Ok);
        });
        QVERIFY(!main->close());
        QVERIFY(error.wait());
    }
    QVERIFY(main->isVisible());
    QCOMPARE(closed.count(), 0);
    QCOMPARE(ReadFile(FIni), before);
    // Writable again, the next close saves and ends.
    QVERIFY(QFile::setPermissions(FIni, WritableFile));
    QVERIFY(main->close());
    QCOMPARE(closed.count(), 1);
}

TCatalogue& TestSharedCatalogue::LoadCatalogue()
{
    FCatalogues.push_back(std::make_unique<TCatalogue>());
    TCatalogue& catalogue = *FCatalogues.back();
    catalogue.Folders = GetProgramFolders({});
    catalogue.Folders.IniName = FIni;
    LoadSettings(catalogue);
    return catalogue;
}

// The copies kept in Tarvik's own folder while a write in place runs.
QStringList TestSharedCatalogue::BackupsLeft()
{
    return QDir(GetProgramFolders({}).AppDataPath)
        .entryList({QStringLiteral("*.before-save")}, QDir::Files | QDir::Hidden);
}

namespace {

QStringList ManyGames()
{
    QStringList names;
    for (int i = 1; i <= 300; ++i)
        names << QStringLiteral("Game %1").arg(i);
    return names;
}

} // namespace

// A write in place that fails part-way (here the file-size limit) leaves the file whole, as
// the copy kept before it is put back; the window's entries stay the truth, and the next save
// writes them all.
void TestSharedCatalogue::writeCutShortIsPutBack()
{
    IgnoreFileSizeLimitSignal();
    WriteCatalogue(ManyGames());
    const QByteArray before = ReadFile(FIni);
    TCatalogue& catalogue = LoadCatalogue();
    auto added = std::make_unique<TDosBoxApp>(QString(), 437);
    added->AppName = QStringLiteral("Added");
    added->AppPath = FHome->home() + QStringLiteral("Added/");
    catalogue.Add(std::move(added));
    QVERIFY(QFile::setPermissions(FFolder, ReadOnlyFolder));
    {
        TPlainPermissions plain;
        QVERIFY2(!CanCreateIn(FFolder), "the folder still takes new files");
        // Room for the copy and for putting it back, not for the longer catalogue.
        const TFileSizeLimit limit(rlim_t(before.size()) + 16);
        QVERIFY(limit.Active());
        QVERIFY_THROWS_EXCEPTION(EFileError, SaveSettings(catalogue));
    }
    QCOMPARE(ReadFile(FIni), before);
    QCOMPARE(BackupsLeft(), QStringList());
    QVERIFY(!catalogue.ChangedOnDisk());
    {
        TPlainPermissions plain;
        SaveSettings(catalogue);
    }
    QCOMPARE(StoredNames(), ManyGames() + QStringList{"Added"});
    QCOMPARE(BackupsLeft(), QStringList());
}

// A save in place that ends the process part-way leaves a cut file and the copy kept before
// it: the next start puts the copy back and says so.
void TestSharedCatalogue::writeKilledIsPutBackAtTheNextStart()
{
    WriteCatalogue(ManyGames());
    const QByteArray before = ReadFile(FIni);
    TCatalogue& catalogue = LoadCatalogue();
    // Much longer from the first entry on: the limit cuts the file in the middle.
    catalogue.Change(0, [](TDosBoxApp& app) { app.Description = QString(4000, u'x'); });
    QVERIFY(QFile::setPermissions(FFolder, ReadOnlyFolder));
    const pid_t child = fork();
    if (child == 0) {
        // The system's default for a write beyond the limit: the process ends there.
        signal(SIGXFSZ, SIG_DFL);
        TPlainPermissions plain;
        const TFileSizeLimit limit(rlim_t(before.size()) + 16);
        try {
            SaveSettings(catalogue);
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    QVERIFY(ReadFile(FIni) != before);
    QCOMPARE(BackupsLeft().size(), 1);

    TCatalogue& next = LoadCatalogue();
    QVERIFY2(next.LoadMessage.startsWith(
                 QStringLiteral("The catalogue \"%1\" was cut short by a save that did not end.")
                     .arg(FIni)),
             qPrintable(next.LoadMessage));
    QCOMPARE(next.Count(), 300);
    QCOMPARE(ReadFile(FIni), before);
    QCOMPARE(BackupsLeft(), QStringList());
    // Whole again: the start after it says nothing.
    QCOMPARE(LoadCatalogue().LoadMessage, QString());
}


// An 8-bit editor inserts 13 bytes into the UTF-16 file while the window is open: the damage
// is said at once, naming the copy kept, and the user keeps the window's entries (written over
// the damaged file) or opens the damaged file as it is.
void TestSharedCatalogue::damageMadeWhileRunningIsSaidAtOnce_data()
{
    QTest::addColumn<bool>("keep");
    QTest::newRow("keep the entries shown") << true;
    QTest::newRow("open the damaged file") << false;
}

void TestSharedCatalogue::damageMadeWhileRunningIsSaidAtOnce()
{
    QFETCH(bool, keep);
    const QStringList names{QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")};
    WriteCatalogue(names);
    TProgramWindows windows(QStringList{QStringLiteral("/ini:") + FIni});
    TfrmMain* main = windows.frmMain.get();
    main->show();
    QVERIFY(QTest::qWaitForWindowExposed(main));
    QCOMPARE(main->Apps().size(), size_t(3));

    QByteArray damaged = ReadFile(FIni);
    const QString beta = QStringLiteral("AppName=Beta");
    const qsizetype at = damaged.indexOf(
        QByteArray(reinterpret_cast<const char*>(beta.utf16()), beta.size() * 2));
    QVERIFY(at > 0);
    damaged.insert(at + beta.size() * 2, "# edited here");
    const QString copy = FIni + QStringLiteral(".damaged");
    QString said;
    TNextModal answer([&](QWidget* window) {
        said = qobject_cast<QMessageBox*>(window)->text();
        ClickText(keep ? QStringLiteral("&Keep the entries shown")
                       : QStringLiteral("Open the &damaged file"))(window);
    });
    QVERIFY(WriteFile(FIni, damaged));
    QVERIFY(answer.wait());
    QVERIFY2(said.contains(QStringLiteral("The catalogue \"%1\" is damaged.").arg(FIni)), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("kept as \"%1\"").arg(copy)), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("The window shows 3 entries.")), qPrintable(said));
    QCOMPARE(ReadFile(copy), damaged);

    QStringList shown;
    for (const auto& app : main->Apps())
        shown << app->AppName;
    if (keep) {
        QCOMPARE(shown, names);
        QCOMPARE(StoredNames(), names);
    } else {
        QVERIFY(shown.size() < 3);
    }
    QVERIFY(main->close());
    QCOMPARE(StoredNames(), shown);
    QVERIFY(TUnicodeIniFile::CreateForRead(FIni)->DamageCount() == 0);
    // One copy of the damaged file, also where it was read after the question.
    QCOMPARE(QDir(FFolder).entryList(QDir::Files | QDir::Hidden),
             (QStringList{"tarvik.ini", "tarvik.ini.damaged"}));
}

QTEST_MAIN(TestSharedCatalogue)
#include "tst_sharedcatalogue.moc"
