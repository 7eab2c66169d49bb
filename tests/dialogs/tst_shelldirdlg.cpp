// The directory picker on real folders in a sandboxed home.
#include "ModalHelper.h"
#include "WindowTests.h"
#include "TestEnv.h"
#include "dialogs/ShellDirDlg.h"
#include "support/LangUtils.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QTranslator>
#include <QTreeView>
#include <QtTest>

#include <memory>

using TestEnv::TNextModal;

using TestEnv::Child;

namespace {

// Looks up the path combo box by object name. The tests type into its line edit, and its items are
// the history entries.
QComboBox* Box(QWidget* window)
{
    return Child<QComboBox>(window, "cbDirectory");
}

// The OK button's enabled state follows whether the current folder exists, as the selection and
// typing tests check.
QPushButton* OkButton(QWidget* window)
{
    return Child<QPushButton>(window, "OKBtn");
}

// mkpath also creates every missing parent, so a nested path builds the whole chain in one call.
// On failure the path is printed with the message.
void MakeFolder(const QString& path)
{
    QVERIFY2(QDir().mkpath(path), qPrintable(path));
}

// Writes data, four bytes by default, to path. Callers such as deleteDefinitely pass files inside
// folders not yet made and rely on WriteFile to make them.
void MakeFile(const QString& path, const QByteArray& data = "data")
{
    QVERIFY2(TestEnv::WriteFile(path, data), qPrintable(path));
}

// The tree row showing a folder, once its parent has been read.
QModelIndex TreeRow(QTreeView* tree, const QString& name, const QModelIndex& parent)
{
    // Scans only column 0 of the direct children of parent and compares the display text exactly,
    // case included. The first match wins.
    const QAbstractItemModel* model = tree->model();
    for (int row = 0; row < model->rowCount(parent); ++row) {
        const QModelIndex index = model->index(row, 0, parent);
        if (index.data().toString() == name)
            return index;
    }
    // An invalid index means the name was not found or the folder is not read yet. Rows appear
    // only after reading, so callers poll this inside QTRY_VERIFY instead of expecting a hit at
    // once.
    return {};
}

} // namespace

// Each slot drives one or more modal Execute calls of a TShellDirDialog against folders in a
// throwaway home. QtTest runs init before and cleanup after every slot, so no test sees another's
// folders.
class TestShellDirDlg : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsOnDesktopWithNothingSelected();
    void startsInGivenFolder();
    void missingFolderStartsInDocuments();
    void typingAndEnter();
    void history();
    void upAndRoots();
    void homeCommand();
    // Supplies the rows; QtTest runs createFolder once per row, with init and cleanup around each
    // run.
    void createFolder_data();
    void createFolder();
    void deleteDefinitely();
    void deleteToTrash();
    void refreshOnF5();
    void contextMenu();
    void fileList();
    void fileListInTheLanguage();
    void retranslates();

private:
    // Owns the sandbox home. It is replaced in init and destroyed in cleanup, so paths built from
    // FHome->path() are valid only inside one test.
    std::unique_ptr<TestEnv::TSandboxHome> FHome;
    QString FBase; // a folder with blanks and non-ASCII letters inside the sandbox
};

void TestShellDirDlg::init()
{
    // A new sandbox for every test. The Desktop, Documents, trash and runtime folders the tests
    // check all lie below its path.
    FHome = std::make_unique<TestEnv::TSandboxHome>();
    QVERIFY(FHome->isValid());
    FBase = FHome->path() + QStringLiteral("/DOS Spiele Ä");
    // Two subfolders give the tree something to show. createFolder later expects FBase to hold
    // exactly Größe and Keen after a failed create.
    MakeFolder(FBase + QStringLiteral("/Größe"));
    MakeFolder(FBase + QStringLiteral("/Keen"));
}

void TestShellDirDlg::cleanup()
{
    // Going home set the current folder into the sandbox, which goes now.
    QDir::setCurrent(QDir::tempPath());
    // Destroying the sandbox removes its folders; init makes a fresh one for the next slot.
    FHome.reset();
}

void TestShellDirDlg::startsOnDesktopWithNothingSelected()
{
    // No folder under Desktop exists until this line, so Spiele is the only child the tree can
    // show under the desktop node.
    const QString desktop = FHome->path() + QStringLiteral("/Desktop");
    MakeFolder(desktop + QStringLiteral("/Spiele"));
    // Execute gets an empty default and an empty Dir, which the test expects to open at the
    // desktop root with no folder chosen.
    TShellDirDialog dialog;
    QString dir;
    // The handler runs while Execute shows the dialog modally and must end it with a button. The
    // reference captures let it query the dialog.
    TNextModal pick([&](QWidget* window) {
        QCOMPARE(dialog.RootKind(), TShellDirDialog::rkDesktop);
        QVERIFY(Child<QToolButton>(window, "btDesktop")->isChecked());
        QCOMPARE(dialog.RootPath(), desktop);
        // The home button stays hidden because no default folder is passed. Network is disabled
        // because the sandbox has no runtime/gvfs folder in this test.
        QVERIFY(!Child<QToolButton>(window, "btHome")->isVisible());
        QVERIFY(!Child<QToolButton>(window, "btNetwork")->isEnabled());
        // Give the tree time to have read the desktop: still nothing is chosen.
        auto* tree = Child<QTreeView>(window, "ShellTree");
        // Row 0 under the root index is the desktop node itself, so its children are searched one
        // level down.
        const QModelIndex top = tree->model()->index(0, 0, tree->rootIndex());
        QCOMPARE(top.data().toString(), QStringLiteral("Desktop"));
        // Polls with event processing until the desktop has been read. Only after that does it
        // mean something that nothing got selected.
        QTRY_VERIFY(TreeRow(tree, QStringLiteral("Spiele"), top).isValid());
        QCOMPARE(dialog.CurrentPath(), QString());
        QCOMPARE(Box(window)->currentText(), QString());
        QVERIFY(!OkButton(window)->isEnabled());
        // The volume label stays empty while no folder is chosen. Once one is chosen it shows a
        // free-space text containing " free of ".
        QCOMPARE(Child<QLabel>(window, "stVolume")->text(), QString());

        // The user clicks a folder.
        const QModelIndex games = TreeRow(tree, QStringLiteral("Spiele"), top);
        // A real mouse click on the row's centre in the viewport, so the selection goes through
        // the view's own handling rather than setCurrentIndex.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(games).center());
        QCOMPARE(dialog.CurrentPath(), desktop + QStringLiteral("/Spiele"));
        QCOMPARE(Box(window)->currentText(), desktop + QStringLiteral("/Spiele"));
        QVERIFY(OkButton(window)->isEnabled());
        QVERIFY(Child<QLabel>(window, "stVolume")->text().contains(QLatin1String(" free of ")));
        OkButton(window)->click();
    });
    // Arguments as these tests use them: title, show hidden files, offer the file list, a flag
    // every test leaves false, the default folder, and Dir in and out. It returns true when the
    // dialog is accepted by OK or Enter.
    QVERIFY(dialog.Execute(QStringLiteral("Select path"), false, true, false, QString(), dir));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Select path"));
    // Dir comes back with a trailing slash, while CurrentPath and the history hold the same folder
    // without it.
    QCOMPARE(dir, desktop + QStringLiteral("/Spiele/"));
    QCOMPARE(dialog.History(), QStringList{desktop + QStringLiteral("/Spiele")});
}

void TestShellDirDlg::startsInGivenFolder()
{
    TShellDirDialog dialog;
    // Dir names an existing folder, which becomes current. FBase is passed as the default folder.
    const QString target = FBase + QStringLiteral("/Größe");
    QString dir = target;
    TNextModal pick([&](QWidget* window) {
        // QTRY because the tree reaches the target only as each folder above it is read.
        QTRY_COMPARE(dialog.CurrentPath(), target);
        // For a folder outside the desktop and documents folders, the test expects the computer
        // root "/".
        QCOMPARE(dialog.RootKind(), TShellDirDialog::rkComputer);
        QCOMPARE(dialog.RootPath(), QStringLiteral("/"));
        QVERIFY(Child<QToolButton>(window, "btComputer")->isChecked());
        QCOMPARE(Box(window)->currentText(), target);
        QVERIFY(OkButton(window)->isEnabled());
        auto* tree = Child<QTreeView>(window, "ShellTree");
        // Keyboard focus starts in the tree, so arrow keys work at once.
        QCOMPARE(QApplication::focusWidget(), tree);
        // The chosen folder is in view once the folders above it have been read.
        QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex())));
        OkButton(window)->click();
    });
    QVERIFY(dialog.Execute(QStringLiteral("Select"), false, true, false, FBase, dir));
    QCOMPARE(dir, target + QStringLiteral("/"));
    // Confirms the pick handler ran to its end before the same dialog is opened again.
    QVERIFY(pick.wait());

    // Cancel leaves Dir alone.
    TNextModal cancel([&](QWidget* window) { Child<QPushButton>(window, "CancelBtn")->click(); });
    // Dir starts as FBase and after Cancel must still hold exactly that, not the folder that was
    // current.
    QString again = FBase;
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, true, false, FBase, again));
    QCOMPARE(again, FBase);
}

void TestShellDirDlg::missingFolderStartsInDocuments()
{
    TShellDirDialog dialog;
    // Neither folder exists. The test expects the sandbox's Documents folder as the fallback,
    // still under the computer root.
    QString dir = FHome->path() + QStringLiteral("/gone/away");
    TNextModal pick([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), FHome->path() + QStringLiteral("/Documents"));
        QCOMPARE(dialog.RootKind(), TShellDirDialog::rkComputer);
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, false, false, QString(), dir));
}

void TestShellDirDlg::typingAndEnter()
{
    TShellDirDialog dialog;
    // The trailing slash is typed too, to show that the edit keeps it while CurrentPath drops it.
    const QString target = FBase + QStringLiteral("/Keen/");
    const QString missing = FBase + QStringLiteral("/Neu angelegt");
    QString dir = FHome->path();
    TNextModal pick([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), FHome->path());
        QLineEdit* edit = Box(window)->lineEdit();
        // Focus and select-all first, so the typed text replaces the starting path instead of
        // being appended.
        edit->setFocus();
        edit->selectAll();
        // Typed as a user types: the tree follows whole folder names, the text stays as typed.
        QTest::keyClicks(edit, target);
        QCOMPARE(edit->text(), target);
        // After typing, the tree settles on the last complete existing folder; QTRY gives it time
        // to expand.
        QTRY_COMPARE(dialog.CurrentPath(), FBase + QStringLiteral("/Keen"));
        QCOMPARE(edit->text(), target);
        QVERIFY(OkButton(window)->isEnabled());

        edit->selectAll();
        QTest::keyClicks(edit, missing);
        // Typing a folder that does not exist disables OK at once, while the typed text is kept.
        QVERIFY(!OkButton(window)->isEnabled());
        QCOMPARE(edit->text(), missing);
        // Enter ends with OK even though OK is disabled.
        QTest::keyClick(edit, Qt::Key_Return);
    });
    // Execute returns true although OK was disabled, and Dir receives the missing folder plus a
    // slash.
    QVERIFY(dialog.Execute(QStringLiteral("Select"), false, false, false, QString(), dir));
    QCOMPARE(dir, missing + QStringLiteral("/"));
    // Accepting a folder that does not exist adds no history entry.
    QVERIFY(dialog.History().isEmpty());
}

void TestShellDirDlg::history()
{
    TShellDirDialog dialog;
    QStringList folders;
    // Sixteen adds into a capped list. The checks below hold only if MaxHistory is 15: folders[1]
    // to folders[15] remain with the newest first, and folders[0] is dropped. These folders need
    // not exist on disk.
    for (int i = 1; i <= 16; ++i) {
        folders.append(FBase + QStringLiteral("/Spiel Nr. %1 ö").arg(i));
        dialog.AddToHistory(folders.last());
    }
    QCOMPARE(dialog.History().size(), TShellDirDialog::MaxHistory);
    QCOMPARE(dialog.History().first(), folders.at(15));
    QCOMPARE(dialog.History().last(), folders.at(1));
    QVERIFY(!dialog.History().contains(folders.at(0)));

    // An entry confirmed again moves to the front and takes the new spelling.
    const QString respelled = folders.at(4) + QStringLiteral("//");
    dialog.AddToHistory(respelled);
    QCOMPARE(dialog.History().size(), TShellDirDialog::MaxHistory);
    QCOMPARE(dialog.History().first(), respelled);
    QCOMPARE(dialog.History().count(folders.at(4)), 0);
    // An empty string leaves the front entry as it was.
    dialog.AddToHistory(QString());
    QCOMPARE(dialog.History().first(), respelled);

    // Folders whose names differ in letter case only are two folders on Linux: two entries,
    // and removing one keeps the other.
    const QString upper = FBase + QStringLiteral("/SPIEL NR. 7 Ö");
    QCOMPARE(upper.toLower(), folders.at(6).toLower());
    // Both spellings are created as real folders; on a case-sensitive file system they are two
    // directories.
    QVERIFY(QDir().mkpath(folders.at(6)));
    QVERIFY(QDir().mkpath(upper));
    // A new entry in a full list pushes out the oldest, folders[1], while folders[6] stays.
    dialog.AddToHistory(upper);
    QCOMPARE(dialog.History().size(), TShellDirDialog::MaxHistory);
    QCOMPARE(dialog.History().first(), upper);
    QVERIFY(dialog.History().contains(folders.at(6)));
    QVERIFY(!dialog.History().contains(folders.at(1)));
    // Removal matches the exact case: folders[6] survives, and respelled is first again.
    dialog.RemoveFromHistory(upper);
    QVERIFY(dialog.History().contains(folders.at(6)));
    QCOMPARE(dialog.History().first(), respelled);
    // Upper and folders[15] are both gone, leaving 13 entries, MaxHistory - 2.
    dialog.RemoveFromHistory(folders.at(15));
    QCOMPARE(dialog.History().size(), TShellDirDialog::MaxHistory - 2);

    // The box offers the history; OK adds the box's folder at the front.
    QString dir = FBase + QStringLiteral("/Größe");
    TNextModal pick([&](QWidget* window) {
        QComboBox* box = Box(window);
        // The box lists those 13 entries in history order and shows up to MaxHistory rows when
        // opened.
        QCOMPARE(box->count(), TShellDirDialog::MaxHistory - 2);
        QCOMPARE(box->itemText(0), respelled);
        QCOMPARE(box->maxVisibleItems(), TShellDirDialog::MaxHistory);
        // The box's text becomes Dir once the start folder is set, even though Dir is not one of
        // its items.
        QTRY_COMPARE(box->currentText(), dir);
        OkButton(window)->click();
    });
    QVERIFY(dialog.Execute(QStringLiteral("Select"), false, false, false, QString(), dir));
    // OK puts Größe at the front without a trailing slash, giving 14 entries.
    QCOMPARE(dialog.History().first(), FBase + QStringLiteral("/Größe"));
    QCOMPARE(dialog.History().size(), TShellDirDialog::MaxHistory - 1);
}

void TestShellDirDlg::upAndRoots()
{
    const QString documents = FHome->path() + QStringLiteral("/Documents");
    // Gives Documents a subfolder Briefe to step into; mkpath creates Documents too.
    MakeFolder(documents + QStringLiteral("/Briefe/Alt"));
    // The desktop's network folder, below the runtime folder.
    MakeFolder(FHome->path() + QStringLiteral("/runtime/gvfs/smb-share:server=nas"));
    TShellDirDialog dialog;
    QString dir = FBase + QStringLiteral("/Keen");
    TNextModal pick([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), FBase + QStringLiteral("/Keen"));
        auto* up = Child<QToolButton>(window, "btUp");
        // Each up click moves to the parent synchronously, so these compares need no QTRY.
        up->click();
        QCOMPARE(dialog.CurrentPath(), FBase);
        up->click();
        QCOMPARE(dialog.CurrentPath(), FHome->path());

        // Documents as the root: up from the root folder's child goes on in the computer.
        Child<QToolButton>(window, "btDocuments")->click();
        // The Documents button switches root kind and root path at once; the current folder
        // follows only after the tree is read.
        QCOMPARE(dialog.RootKind(), TShellDirDialog::rkDocuments);
        QCOMPARE(dialog.RootPath(), documents);
        QTRY_COMPARE(dialog.CurrentPath(), documents);
        auto* tree = Child<QTreeView>(window, "ShellTree");
        QTRY_VERIFY(TreeRow(tree, QStringLiteral("Briefe"), tree->currentIndex()).isValid());
        // setCurrentIndex selects the row directly, and CurrentPath updates immediately.
        tree->setCurrentIndex(TreeRow(tree, QStringLiteral("Briefe"), tree->currentIndex()));
        QCOMPARE(dialog.CurrentPath(), documents + QStringLiteral("/Briefe"));
        // The root kind changes synchronously. The tree then needs time to expand down to
        // Documents under "/", hence QTRY for the current folder afterwards.
        up->click();
        QCOMPARE(dialog.RootKind(), TShellDirDialog::rkComputer);
        QVERIFY(Child<QToolButton>(window, "btComputer")->isChecked());
        QTRY_COMPARE(dialog.CurrentPath(), documents);

        // Network: enabled because the folder exists.
        auto* network = Child<QToolButton>(window, "btNetwork");
        QVERIFY(network->isEnabled());
        network->click();
        // The network root is the gvfs folder below the sandbox's runtime folder, not the share
        // made inside it.
        QCOMPARE(dialog.RootPath(), FHome->path() + QStringLiteral("/runtime/gvfs"));
        // With no folder below the root chosen, the box shows the root path itself.
        QTRY_COMPARE(Box(window)->currentText(), dialog.RootPath());
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, false, false, QString(), dir));
    QVERIFY(pick.wait());

    // A folder on the network starts with the network as the root.
    QString share = FHome->path() + QStringLiteral("/runtime/gvfs/smb-share:server=nas");
    TNextModal onShare([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), share);
        QCOMPARE(dialog.RootKind(), TShellDirDialog::rkNetwork);
        QVERIFY(Child<QToolButton>(window, "btNetwork")->isChecked());
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, false, false, QString(), share));
}

void TestShellDirDlg::homeCommand()
{
    TShellDirDialog dialog;
    const QString home = FBase + QStringLiteral("/Keen");
    // The default folder is also put into the history, so its later removal can be checked.
    dialog.AddToHistory(home);
    QString dir = FHome->path();
    TNextModal pick([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), FHome->path());
        auto* button = Child<QToolButton>(window, "btHome");
        // Visible because Execute below passes home as the default; the tooltip names that folder.
        QVERIFY(button->isVisible());
        QCOMPARE(button->toolTip(), QStringLiteral("Default: ") + home);
        // Going to the default also changes the process's current directory, which is why cleanup
        // resets it.
        button->click();
        QTRY_COMPARE(dialog.CurrentPath(), home);
        QCOMPARE(QDir::currentPath(), home);
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, false, false, home, dir));
    QVERIFY(pick.wait());

    // The root folder as default becomes the tree's root.
    TNextModal root([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), FHome->path());
        Child<QToolButton>(window, "btHome")->click();
        // A default of "/" becomes the root path too, and the root folder itself becomes current.
        QCOMPARE(dialog.RootPath(), QStringLiteral("/"));
        QTRY_COMPARE(dialog.CurrentPath(), QStringLiteral("/"));
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, false, false, QStringLiteral("/"),
                            dir));
    QVERIFY(root.wait());

    // A default folder that has gone: a message, and it leaves the history.
    QString error;
    TNextModal gone([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), FHome->path());
        // Deleted while the dialog is open, so the click meets a missing folder.
        QVERIFY(QDir(home).removeRecursively());
        // This click opens a message box, answered by the next handler, before Cancel runs.
        Child<QToolButton>(window, "btHome")->click();
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    // Handlers are declared in the order their windows open: the dialog first, then the message
    // raised from inside it.
    TNextModal message([&](QWidget* box) {
        error = qobject_cast<QMessageBox*>(box)->text();
        TestEnv::ClickButton(box, QMessageBox::Ok);
    });
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, false, false, home, dir));
    // The message is the format with the folder inserted, and the folder leaves the history.
    QCOMPARE(error, QStringLiteral("Directory not found:\n%1!").arg(home));
    QVERIFY(!dialog.History().contains(home));
}

void TestShellDirDlg::createFolder_data()
{
    // Each row is a name typed into the input dialog and whether that folder must appear under
    // Keen.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("created");

    QTest::newRow("blanks and umlauts") << QStringLiteral("Neuer Ordner Ä") << true;
    // Rows with a separator, a backslash or a dot name must fail without creating anything
    // anywhere; this is checked below at three levels.
    QTest::newRow("delimiter") << QStringLiteral("a/b") << false;
    QTest::newRow("climbing out") << QStringLiteral("../escaped") << false;
    QTest::newRow("parent") << QStringLiteral("..") << false;
    QTest::newRow("itself") << QStringLiteral(".") << false;
    QTest::newRow("backslash") << QStringLiteral("x\\y") << false;
}

void TestShellDirDlg::createFolder()
{
    QFETCH(QString, name);
    QFETCH(bool, created);

    const QString parent = FBase + QStringLiteral("/Keen");
    // A listing of the sandbox's top level, hidden entries included. It is compared at the end for
    // both outcomes.
    const QStringList before = QDir(FHome->path()).entryList(QDir::AllEntries | QDir::Hidden
                                                             | QDir::NoDotAndDotDot);
    TShellDirDialog dialog;
    QString dir = parent;
    QString error;
    TNextModal pick([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), parent);
        // The button opens the input dialog. After acceptance, success makes the new folder
        // current and failure leaves the parent current.
        Child<QToolButton>(window, "btNewFolder")->click();
        if (created)
            QTRY_COMPARE(dialog.CurrentPath(), parent + QLatin1Char('/') + name);
        else
            QCOMPARE(dialog.CurrentPath(), parent);
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    // The prompt carries the parent path as its title and starts with an empty text.
    TNextModal ask([&](QWidget* window) {
        auto* input = qobject_cast<QInputDialog*>(window);
        QVERIFY(input);
        QCOMPARE(input->windowTitle(), parent);
        QCOMPARE(input->labelText(), QStringLiteral("New subdirectory:"));
        QCOMPARE(input->textValue(), QString());
        input->setTextValue(name);
        input->accept();
    });
    // Only failing rows expect an error box, so its handler exists only for them.
    std::unique_ptr<TNextModal> message;
    if (!created)
        message = std::make_unique<TNextModal>([&](QWidget* box) {
            error = qobject_cast<QMessageBox*>(box)->text();
            TestEnv::ClickButton(box, QMessageBox::Ok);
        });
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, false, false, QString(), dir));
    // Dropped right after Execute, before the checks below.
    message.reset();

    if (created) {
        QVERIFY(QFileInfo(parent + QLatin1Char('/') + name).isDir());
    } else {
        // The error text inserts parent and name; for a/b it reads "Could not create directory:\n"
        // followed by parent, "/a/b" and "!".
        QCOMPARE(error, QStringLiteral("Could not create directory:\n%1/%2!").arg(parent, name));
        // Keen must stay empty, so not even a first path part such as a was created.
        QCOMPARE(QDir(parent).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        // FBase still holds only the two folders from init, so ../escaped did not land beside
        // Keen.
        QCOMPARE(QDir(FBase).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("Größe"), QStringLiteral("Keen")}));
    }
    QCOMPARE(QDir(FHome->path()).entryList(QDir::AllEntries | QDir::Hidden
                                           | QDir::NoDotAndDotDot),
             before);
}

void TestShellDirDlg::deleteDefinitely()
{
    // A name with a blank and an umlaut; MakeFile creates SAVE and SOUND on the way.
    const QString victim = FBase + QStringLiteral("/Alt lösch mich");
    MakeFile(victim + QStringLiteral("/GAME.EXE"));
    MakeFile(victim + QStringLiteral("/README.TXT"));
    MakeFile(victim + QStringLiteral("/SAVE/SLOT1.SAV"));
    MakeFile(victim + QStringLiteral("/SAVE/SLOT2.SAV"));
    MakeFile(victim + QStringLiteral("/SOUND/.hidden"));
    // Read-only, as files copied from a CD are.
    QFile::setPermissions(victim + QStringLiteral("/GAME.EXE"), QFile::ReadOwner);
    QFile::setPermissions(victim + QStringLiteral("/SAVE"),
                          QFile::ReadOwner | QFile::ExeOwner);

    TShellDirDialog dialog;
    QString dir = victim;
    QString info;
    TNextModal pick([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), victim);
        // Triggering opens the choice dialog, and then the count message. Both are answered by the
        // handlers below before trigger returns, so the checks that follow see the result.
        Child<QAction>(window, "piDelete")->trigger();
        QVERIFY(!QFileInfo::exists(victim));
        // After the delete, the parent folder becomes current.
        QCOMPARE(dialog.CurrentPath(), FBase);
        auto* tree = Child<QTreeView>(window, "ShellTree");
        QTRY_VERIFY(!TreeRow(tree, QStringLiteral("Alt lösch mich"), tree->currentIndex())
                         .isValid());
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    TNextModal choose([&](QWidget* window) {
        QCOMPARE(window->windowTitle(), QStringLiteral("Delete directory"));
        QCOMPARE(Child<QLabel>(window, "stCaption")->text(),
                 QStringLiteral("Delete \"%1\"").arg(victim));
        QCOMPARE(Child<QPushButton>(window, "Button0")->text(), QStringLiteral("Definitely"));
        QCOMPARE(Child<QPushButton>(window, "Button1")->text(), QStringLiteral("To recycle bin"));
        auto* cancel = Child<QPushButton>(window, "CancelButton");
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        // Focus starts on Cancel, so an Enter pressed by mistake deletes nothing.
        QCOMPARE(QApplication::focusWidget(), cancel);
        Child<QPushButton>(window, "Button0")->click();
    });
    TNextModal done([&](QWidget* box) {
        info = qobject_cast<QMessageBox*>(box)->text();
        TestEnv::ClickButton(box, QMessageBox::Ok);
    });
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, false, false, QString(), dir));
    // Three directories, the folder itself plus SAVE and SOUND, and five files, the hidden one
    // included.
    QCOMPARE(info, QStringLiteral("3 directories with 5 files deleted!"));
}

void TestShellDirDlg::deleteToTrash()
{
    const QString victim = FBase + QStringLiteral("/In den Müll");
    MakeFile(victim + QStringLiteral("/a.txt"));
    TShellDirDialog dialog;
    QString dir = victim;
    QString info;
    TNextModal pick([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), victim);
        Child<QAction>(window, "piDelete")->trigger();
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    // Button1 is the recycle-bin choice.
    TNextModal choose([&](QWidget* window) { Child<QPushButton>(window, "Button1")->click(); });
    TNextModal done([&](QWidget* box) {
        info = qobject_cast<QMessageBox*>(box)->text();
        TestEnv::ClickButton(box, QMessageBox::Ok);
    });
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, false, false, QString(), dir));
    QCOMPARE(info, QStringLiteral("%1 moved to Recycle Bin!").arg(victim));
    QVERIFY(pick.wait());
    QVERIFY(!QFileInfo::exists(victim));
    // The freedesktop trash below the sandbox home keeps the folder under its own name, with its
    // contents.
    const QString trashed =
        FHome->path() + QStringLiteral("/.local/share/Trash/files/In den Müll/a.txt");
    QVERIFY2(QFileInfo::exists(trashed), qPrintable(trashed));

    // Cancelling the question deletes nothing.
    MakeFile(victim + QStringLiteral("/b.txt"));
    TNextModal again([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), victim);
        Child<QAction>(window, "piDelete")->trigger();
        // The current folder is unchanged because nothing was deleted.
        QCOMPARE(dialog.CurrentPath(), victim);
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    // The question dialog receives Escape, which cancels it.
    TNextModal escape(Qt::Key_Escape);
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, false, false, QString(), dir));
    QVERIFY(QFileInfo::exists(victim + QStringLiteral("/b.txt")));
}

void TestShellDirDlg::refreshOnF5()
{
    TShellDirDialog dialog;
    QString dir = FBase;
    TNextModal pick([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), FBase);
        auto* tree = Child<QTreeView>(window, "ShellTree");
        // Waits until Keen is listed before the disk changes behind the tree's back.
        QTRY_VERIFY(TreeRow(tree, QStringLiteral("Keen"), tree->currentIndex()).isValid());
        MakeFolder(FBase + QStringLiteral("/Später"));
        QVERIFY(QDir(FBase + QStringLiteral("/Keen")).removeRecursively());
        // The tree is not watching: it shows the folder as read.
        QTest::qWait(200);
        QVERIFY(TreeRow(tree, QStringLiteral("Keen"), tree->currentIndex()).isValid());
        // F5 sent to the tree rereads the current folder: Später appears and Keen goes.
        QTest::keyClick(tree, Qt::Key_F5);
        QTRY_VERIFY(TreeRow(tree, QStringLiteral("Später"), tree->currentIndex()).isValid());
        QTRY_VERIFY(!TreeRow(tree, QStringLiteral("Keen"), tree->currentIndex()).isValid());
        // F5 with a modifier is not the refresh key and Enter still ends with OK.
        QTest::keyClick(tree, Qt::Key_Return, Qt::ShiftModifier);
    });
    // Accepted by Shift+Enter, Dir is FBase plus a slash.
    QVERIFY(dialog.Execute(QStringLiteral("Select"), false, false, false, QString(), dir));
    QCOMPARE(dir, FBase + QStringLiteral("/"));
}

void TestShellDirDlg::contextMenu()
{
    TShellDirDialog dialog;
    QString dir = FBase;
    QStringList entries;
    QString selectedWhenOpen;
    TNextModal pick([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), FBase);
        auto* tree = Child<QTreeView>(window, "ShellTree");
        QTRY_VERIFY(TreeRow(tree, QStringLiteral("Keen"), tree->currentIndex()).isValid());
        // Made after the tree read Keen, so Neu shows only if the menu rereads that node.
        MakeFolder(FBase + QStringLiteral("/Keen/Neu"));
        const QModelIndex keen = TreeRow(tree, QStringLiteral("Keen"), tree->currentIndex());
        const QPoint at = tree->visualRect(keen).center();
        // The menu runs its own loop: look at it from there, then close it.
        QTimer::singleShot(100, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            // Read while the menu is open: the right-clicked node is already current by then.
            selectedWhenOpen = dialog.CurrentPath();
            for (QAction* action : menu->actions())
                entries.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            menu->close();
        });
        // A mouse-reason context event at the row centre, with the global position mapped from the
        // viewport, as a right click produces.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        QApplication::sendEvent(tree->viewport(), &event);
        // The node was read again when the menu opened.
        QTRY_VERIFY(TreeRow(tree, QStringLiteral("Neu"), tree->currentIndex()).isValid());
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, false, false, QString(), dir));
    QCOMPARE(selectedWhenOpen, FBase + QStringLiteral("/Keen"));
    // Separators are recorded as "-". Two folder actions come first, then a separator, Update and
    // Cancel.
    QCOMPARE(entries, (QStringList{QStringLiteral("Create folder"), QStringLiteral("Delete folder"),
                                   QStringLiteral("-"), QStringLiteral("Update"),
                                   QStringLiteral("Cancel")}));
}

void TestShellDirDlg::fileList()
{
    // Two visible files, one hidden file and a subfolder; only the two visible files should be
    // listed.
    MakeFile(FBase + QStringLiteral("/Keen/KEEN4.EXE"));
    MakeFile(FBase + QStringLiteral("/Keen/AUDIO.CK4"));
    MakeFile(FBase + QStringLiteral("/Keen/.hidden"));
    MakeFolder(FBase + QStringLiteral("/Keen/SAVES"));
    TShellDirDialog dialog;
    QString dir = FBase + QStringLiteral("/Keen");
    TNextModal pick([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), dir);
        auto* show = Child<QCheckBox>(window, "cxShowFiles");
        auto* list = Child<QTreeView>(window, "ShellList");
        QVERIFY(show->isVisible());
        QVERIFY(!show->isChecked());
        QVERIFY(!list->isVisible());
        // The width before the list is shown, to check that the window grows and later gives the
        // room back.
        const int narrow = window->width();
        show->click();
        QVERIFY(list->isVisible());
        QVERIFY(window->width() > narrow);
        // Collects the display names of the list's direct rows under its root index, in model row
        // order.
        const auto names = [list] {
            const QAbstractItemModel* model = list->model();
            QStringList shown;
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
                shown.append(model->index(row, 0, list->rootIndex()).data().toString());
            return shown;
        };
        // SAVES and .hidden are absent: folders are not listed and hidden files are off.
        QTRY_COMPARE(names(),
                     (QStringList{QStringLiteral("AUDIO.CK4"), QStringLiteral("KEEN4.EXE")}));
        // Columns in widths of "X": the name takes what the other three leave.
        const int x = window->fontMetrics().horizontalAdvance(QLatin1Char('X'));
        // w is the viewport width in whole X widths. For example, w = 100 gives a name column of
        // 52 X, and any w below 56 gives the floor of 8 X.
        const int w = list->viewport()->width() / x;
        QCOMPARE(list->header()->sectionSize(1), 12 * x);
        QCOMPARE(list->header()->sectionSize(2), 15 * x);
        QCOMPARE(list->header()->sectionSize(3), 17 * x);
        QCOMPARE(list->header()->sectionSize(0), std::max(w - 48, 8) * x);
        // Widening the window recomputes the name column from the new viewport width.
        window->resize(window->width() + 200, window->height());
        QTRY_COMPARE(list->header()->sectionSize(0),
                     std::max(list->viewport()->width() / x - 48, 8) * x);
        show->click();
        QVERIFY(!list->isVisible());
        // The window gives back exactly the room the list took.
        QCOMPARE(window->width(), narrow + 200);
        // Shown again before Cancel, so the next Execute on this dialog starts with the list
        // visible.
        show->click();
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, true, false, QString(), dir));
    QVERIFY(pick.wait());

    // The state carries over; hidden files shown when asked; no check box without FileView.
    TNextModal hidden([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), dir);
        auto* list = Child<QTreeView>(window, "ShellList");
        QVERIFY(list->isVisible());
        // With the first flag true, the hidden file is listed as well: three rows.
        QTRY_COMPARE(list->model()->rowCount(list->rootIndex()), 3);
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), true, true, false, QString(), dir));
    QVERIFY(hidden.wait());
    TNextModal noFiles([&](QWidget* window) {
        QVERIFY(!Child<QCheckBox>(window, "cxShowFiles")->isVisible());
        QVERIFY(!Child<QTreeView>(window, "ShellList")->isVisible());
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, false, false, QString(), dir));
}

void TestShellDirDlg::fileListInTheLanguage()
{
    // Sizes and dates in German form under the tests' C locale, and sizes sorted by value.
    QString dir = FBase + QStringLiteral("/Keen");
    // Sizes 10 and 9. As text "10" sorts before "9", so size order holds only if the list sorts by
    // value.
    MakeFile(dir + QStringLiteral("/ten.dat"), QByteArray(10, 'x'));
    MakeFile(dir + QStringLiteral("/nine.dat"), QByteArray(9, 'x'));
    // Read before the dialog runs, so the expected date text uses the same timestamp the list
    // shows.
    const QDateTime modified = QFileInfo(dir + QStringLiteral("/nine.dat")).lastModified();
    StoreLanguage() = false;
    // Switches the program's language to German. The guard switches back to English when the slot
    // returns, whether it passed or failed.
    ChangeLanguage(QStringLiteral("de"));
    const auto english = qScopeGuard([] { ChangeLanguage(QStringLiteral("en")); });
    TShellDirDialog dialog;
    TNextModal pick([&](QWidget* window) {
        QTRY_COMPARE(dialog.CurrentPath(), dir);
        auto* show = Child<QCheckBox>(window, "cxShowFiles");
        // Clicked only when unchecked, since a click toggles the list.
        if (!show->isChecked())
            show->click();
        auto* list = Child<QTreeView>(window, "ShellList");
        const auto column = [list](int column) {
            const QAbstractItemModel* model = list->model();
            QStringList shown;
            for (int row = 0; row < model->rowCount(list->rootIndex()); ++row)
                shown.append(model->index(row, column, list->rootIndex()).data().toString());
            return shown;
        };
        // Waits for both files before sorting, or the order checked could belong to a partial
        // list.
        QTRY_COMPARE(column(0).size(), 2);
        list->sortByColumn(1, Qt::AscendingOrder);
        const QStringList bySize{QStringLiteral("nine.dat"), QStringLiteral("ten.dat")};
        QTRY_COMPARE(column(0), bySize);
        QCOMPARE(column(1), (QStringList{QStringLiteral("9 Bytes"), QStringLiteral("10 Bytes")}));
        // After the ascending sort the first row is nine.dat, so its date text is compared with
        // the timestamp read earlier.
        QCOMPARE(column(3).constFirst(), modified.toString(QStringLiteral("dd.MM.yy HH:mm")));
        // Descending by size must reverse the order, again by value.
        list->sortByColumn(1, Qt::DescendingOrder);
        const QStringList reversed{bySize.at(1), bySize.at(0)};
        QTRY_COMPARE(column(0), reversed);
        Child<QPushButton>(window, "CancelBtn")->click();
    });
    QVERIFY(!dialog.Execute(QStringLiteral("Select"), false, true, false, QString(), dir));
    QVERIFY(pick.wait());
}

void TestShellDirDlg::retranslates()
{
    // The dialog is never executed: retranslation is checked on a dialog that was only
    // constructed.
    TShellDirDialog dialog;
    // German answers for a few of the texts these windows set themselves.
    TestEnv::TTableTranslator german({
        {"TShellDirDialog|Show files", "Dateien anzeigen"},
        {"TShellDirDialog|Computer", "Computer"},
        {"TShellDirDialog|Delete folder", "Ordner löschen"},
        {"TShellDirDialog| free of ", " frei von "},
    });
    // installTranslator posts a LanguageChange event; sendPostedEvents delivers it now, so the
    // texts change before the compare.
    QCoreApplication::installTranslator(&german);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(Child<QCheckBox>(&dialog, "cxShowFiles")->text(), QStringLiteral("Dateien anzeigen"));
    // The context menu's action is retranslated too, though the menu is not open.
    QCOMPARE(Child<QAction>(&dialog, "piDelete")->text(), QStringLiteral("Ordner löschen"));
    // Removing the translator posts another LanguageChange; delivering it must restore the English
    // source texts.
    QCoreApplication::removeTranslator(&german);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    QCOMPARE(Child<QCheckBox>(&dialog, "cxShowFiles")->text(), QStringLiteral("Show files"));
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot. The moc
// include supplies the meta-object for the class declared in this file.
QTEST_MAIN(TestShellDirDlg)
#include "tst_shelldirdlg.moc"
