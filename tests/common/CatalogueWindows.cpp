/*
 * Test helpers that build the program's windows on a catalogue file, find the main window's
 * controls by object name, read a catalogue file the way the program does, and list what the
 * application list shows. The windows get the file through a /ini: argument, and only the main
 * window is shown. A TMainParts is built from that window afterwards, so the windows object must
 * outlive any use of it.
 */
#include "CatalogueWindows.h"

#include "WindowTests.h"

#include "mainwindow/AppListFilter.h"
#include "mainwindow/TarvikMain.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QStringList>
#include <QTabBar>
#include <QToolBar>

namespace TestEnv {

std::unique_ptr<TProgramWindows> OpenCatalogueWindows(const QString& iniFile)
{
    // The file reaches the program as one /ini: argument, the same form a command line would use.
    // The returned object owns every window, so callers must keep it alive while they use frmMain
    // or controls found in it.
    auto windows = std::make_unique<TProgramWindows>(QStringList{QStringLiteral("/ini:") + iniFile});
    windows->frmMain->show();
    return windows;
}

// Each pointer is the window's child of the given type and object name, found through Child.
// Renaming an object in the main window's form means changing its string here too.
TMainParts::TMainParts(QObject* window)
    : tbMain(Child<QToolBar>(window, "tbMain")),
      tcCats(Child<QTabBar>(window, "tcCats")),
      edSearch(Child<QLineEdit>(window, "edSearch")),
      lvApps(Child<TAppListView>(window, "lvApps")),
      pmApps(Child<QMenu>(window, "pmApps")),
      itmGlobal(Child<QMenu>(window, "itmGlobal")),
      itmLanguage(Child<QMenu>(window, "itmLanguage")),
      itmApplication(Child<QMenu>(window, "itmApplication")),
      itmView(Child<QMenu>(window, "itmView")),
      itmAction(Child<QMenu>(window, "itmAction")),
      itmHelp(Child<QMenu>(window, "itmHelp")),
      actExit(Child<QAction>(window, "actExit")),
      actSettings(Child<QAction>(window, "actSettings")),
      actInfo(Child<QAction>(window, "actInfo")),
      actHelpFile(Child<QAction>(window, "actHelpFile")),
      actNewProgram(Child<QAction>(window, "actNewProgram")),
      actEditProgram(Child<QAction>(window, "actEditProgram")),
      actDuplicate(Child<QAction>(window, "actDuplicate")),
      actRemProgram(Child<QAction>(window, "actRemProgram")),
      actLargeIcons(Child<QAction>(window, "actLargeIcons")),
      actSmallIcons(Child<QAction>(window, "actSmallIcons")),
      actList(Child<QAction>(window, "actList")),
      actDetails(Child<QAction>(window, "actDetails")),
      actRun(Child<QAction>(window, "actRun")),
      actShowMan(Child<QAction>(window, "actShowMan")),
      actDosBox(Child<QAction>(window, "actDosBox")),
      actConvertText(Child<QAction>(window, "actConvertText")),
      actMapper(Child<QAction>(window, "actMapper")),
      actDesktopLauncher(Child<QAction>(window, "actDesktopLauncher")),
      actFind(Child<QAction>(window, "actFind")),
      actSortByName(Child<QAction>(window, "actSortByName")),
      actCatalogueOrder(Child<QAction>(window, "actCatalogueOrder")),
      actOpenFolder(Child<QAction>(window, "actOpenFolder")),
      actImportFolder(Child<QAction>(window, "actImportFolder")),
      actNextTab(Child<QAction>(window, "actNextTab")),
      actPrevTab(Child<QAction>(window, "actPrevTab"))
{
}

std::unique_ptr<TCatalogue> ReadCatalogue(const QString& iniFile)
{
    auto catalogue = std::make_unique<TCatalogue>();
    catalogue->Folders.IniName = iniFile;
    // LoadSettings is handed a fresh catalogue whose only field set is Folders.IniName, the path
    // of the file to read.
    LoadSettings(*catalogue);
    return catalogue;
}

QStringList ShownNames(const TAppListView* list)
{
    QStringList names;
    // Rows come from the list's filter model, so the result follows the filter's row order and
    // holds only the rows it passes. Column 0's display data is the entry's name.
    const TAppListFilter* shown = list->Filter();
    for (int row = 0; row < shown->rowCount(); ++row)
        names << shown->index(row, 0).data().toString();
    return names;
}

} // namespace TestEnv
