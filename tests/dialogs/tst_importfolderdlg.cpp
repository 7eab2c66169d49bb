// The folder import dialog on real folders: what each row says of its folder (games, games
// DOSBox cannot mount, folders it cannot read, linked folders, games already catalogued), the
// order of the rows, what Add hands back, and Enter in the folder field.
#include "dialogs/ImportFolderDlg.h"

#include "ModalHelper.h"
#include "TestEnv.h"
#include "WindowTests.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

using namespace TestEnv;

namespace {

// Switches the rights that let root read any folder on or off for this thread and the threads
// it starts from now on (the dialog's scan among them); root keeps them to switch them back.
bool SetReadAnyFolder(bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3]{};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH}) {
        __u32& effective = data[CAP_TO_INDEX(cap)].effective;
        effective = on ? effective | CAP_TO_MASK(cap) : effective & ~CAP_TO_MASK(cap);
    }
    return syscall(SYS_capset, &header, data) == 0;
}

// A folder nobody may read, for as long as the object lives. Its permissions are taken away;
// where that does not stop this process (root, as in CI containers), root's right to ignore
// them is set aside too. Either way the folder is checked to be unreadable.
class TUnreadableFolder {
public:
    explicit TUnreadableFolder(const QString& folder) : FFolder(folder)
    {
        QVERIFY(QFile::setPermissions(FFolder, {}));
        if (!QDir(FFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty()) {
            QVERIFY(SetReadAnyFolder(false));
            FRightsOff = true;
        }
        QVERIFY2(QDir(FFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty(),
                 "the folder can still be read");
        FReady = true;
    }
    ~TUnreadableFolder()
    {
        if (FRightsOff && !SetReadAnyFolder(true))
            qFatal("the rights to read any folder cannot be restored");
        QFile::setPermissions(FFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    TUnreadableFolder(const TUnreadableFolder&) = delete;
    TUnreadableFolder& operator=(const TUnreadableFolder&) = delete;
    bool Ready() const { return FReady; }

private:
    QString FFolder;
    bool FRightsOff = false;
    bool FReady = false;
};

// A row as the user reads it: name, note, and its box (ticked, empty, greyed, none).
QStringList Rows(QWidget* dialog)
{
    auto* list = Child<QTreeWidget>(dialog, "twGames");
    const int note = list->columnCount() - 1;
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        QString box = QStringLiteral("no box");
        if (item->data(0, Qt::CheckStateRole).isValid())
            box = item->checkState(0) == Qt::Checked ? QStringLiteral("ticked")
                                                      : QStringLiteral("empty");
        if (!(item->flags() & Qt::ItemIsEnabled) || !(item->flags() & Qt::ItemIsUserCheckable))
            box += QStringLiteral(", greyed");
        QString row = item->text(0) + " | " + box;
        if (!item->text(note).isEmpty())
            row += " | " + item->text(note);
        rows << row;
    }
    return rows;
}

void Scan(QWidget* dialog, const QString& folder)
{
    Child<QLineEdit>(dialog, "edFolder")->setText(folder);
    QSignalSpy finished(qobject_cast<TImportFolderDialog*>(dialog),
                        &TImportFolderDialog::ScanFinished);
    Child<QPushButton>(dialog, "btScan")->click();
    QVERIFY(finished.wait(10000));
}

} // namespace

class TestImportFolderDlg : public QObject {
    Q_OBJECT
private slots:
    void rowsOfAFolderTree();
    void enterInFolderFieldScans();
};

void TestImportFolderDlg::rowsOfAFolderTree()
{
    QTemporaryDir dir;
    const QString games = dir.path() + QStringLiteral("/games/");
    for (const char* file : {"Game 10/G10.EXE", "Game 2/G2.EXE", "master_of_orion/ORION.EXE",
                             "Master of Orion 2/MOO2.EXE", "say \"hi\"/HI.EXE", "known/KNOWN.EXE",
                             "locked/LOCKED.EXE", "pictures/a.png"})
        QVERIFY(WriteFile(games + QLatin1String(file), "x"));
    QVERIFY(WriteFile(dir.path() + QStringLiteral("/elsewhere/LINKED.EXE"), "x"));
    QVERIFY(QFile::link(dir.path() + QStringLiteral("/elsewhere"), games + QStringLiteral("linked")));
    const TUnreadableFolder locked(games + QStringLiteral("locked"));
    QVERIFY(locked.Ready());

    TImportFolderDialog dialog;
    TNextModal import([&](QWidget* window) {
        Scan(window, games);
        QCOMPARE(Rows(window),
                 QStringList({"Game 2 | ticked",
                              "Game 10 | ticked",
                              "Known | empty | Already in the catalogue",
                              "linked | no box, greyed | A link to " + dir.path()
                                  + "/elsewhere: not scanned",
                              "locked | no box, greyed | The folder cannot be read",
                              "Master Of Orion | ticked",
                              "Master of Orion 2 | ticked",
                              "say \"hi\" | empty, greyed | Cannot be run: the path holds a "
                              "double quote or a line break"}));
        QCOMPARE(Child<QLabel>(window, "lbStatus")->text(),
                 QStringLiteral("Games found: 6. Folders without a DOS program: 1. Folders that "
                                "cannot be read: 1. Linked folders not scanned: 1."));
        SaveShot(window, QStringLiteral("import-folder-notes"));
        // Whatever the boxes say, only games that can be run are handed back; a catalogued
        // one when the user ticks it.
        auto* list = Child<QTreeWidget>(window, "twGames");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            list->topLevelItem(i)->setCheckState(0, i == 1 ? Qt::Unchecked : Qt::Checked);
        Child<QPushButton>(window, "btOK")->click();
    });
    QVERIFY(dialog.Execute(dir.path(), {}, QString(), {games + QStringLiteral("known/")}));
    QVERIFY(import.wait());
    QStringList chosen;
    for (const TGameGuess& game : dialog.Chosen())
        chosen << game.Name + " | " + game.Program;
    QCOMPARE(chosen, QStringList({"Game 2 | G2.EXE", "Known | KNOWN.EXE",
                                  "Master Of Orion | ORION.EXE", "Master of Orion 2 | MOO2.EXE"}));
}

void TestImportFolderDlg::enterInFolderFieldScans()
{
    QTemporaryDir dir;
    const QString first = dir.path() + QStringLiteral("/first/");
    const QString second = dir.path() + QStringLiteral("/second/");
    QVERIFY(WriteFile(first + QStringLiteral("doom/DOOM.EXE"), "x"));
    QVERIFY(WriteFile(second + QStringLiteral("zork/ZORK.COM"), "x"));

    TImportFolderDialog dialog;
    TNextModal import([&](QWidget* window) {
        // A ticked game makes Add the button Enter would press.
        Scan(window, first);
        QVERIFY(Child<QPushButton>(window, "btOK")->isEnabled());
        auto* field = Child<QLineEdit>(window, "edFolder");
        field->setText(second);
        QSignalSpy finished(&dialog, &TImportFolderDialog::ScanFinished);
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(finished.wait(10000));
        QVERIFY(window->isVisible());
        QCOMPARE(Rows(window), QStringList{"Zork | ticked"});
        Child<QPushButton>(window, "btCancel")->click();
    });
    QVERIFY(!dialog.Execute(first, {}, QString(), {}));
    QVERIFY(import.wait());
}

QTEST_MAIN(TestImportFolderDlg)
#include "tst_importfolderdlg.moc"
