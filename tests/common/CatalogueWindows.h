#pragma once
// The program's windows on a catalogue file, and the file read back, as the main window's
// tests use them.
#include "catalogue/CatalogueFile.h"
#include "mainwindow/ProgramWindows.h"

#include <memory>

class QAction;
class QLineEdit;
class QMenu;
class QTabBar;
class QToolBar;
class TAppListView;

namespace TestEnv {

// The main window's controls and actions, found by their object names.
struct TMainParts {
    explicit TMainParts(QObject* window);
    QToolBar* tbMain;
    QTabBar* tcCats;
    QLineEdit* edSearch;
    TAppListView* lvApps;
    QMenu *pmApps, *itmGlobal, *itmLanguage, *itmApplication, *itmView, *itmAction, *itmHelp;
    QAction *actExit, *actSettings, *actInfo, *actHelpFile, *actNewProgram, *actEditProgram,
        *actDuplicate, *actRemProgram, *actLargeIcons, *actSmallIcons, *actList, *actDetails,
        *actRun, *actShowMan, *actDosBox, *actConvertText, *actMapper, *actDesktopLauncher,
        *actFind, *actSortByName, *actCatalogueOrder, *actOpenFolder, *actImportFolder,
        *actNextTab, *actPrevTab;
};
inline TMainParts Ui(QObject* window)
{
    return TMainParts(window);
}

// Creates the windows on iniFile and shows the main window (its first showing reads the file).
std::unique_ptr<TProgramWindows> OpenCatalogueWindows(const QString& iniFile);
// The catalogue file as the program reads it.
std::unique_ptr<TCatalogue> ReadCatalogue(const QString& iniFile);
// The names of the entries the list shows, in the order it shows them.
QStringList ShownNames(const TAppListView* list);

} // namespace TestEnv
