#include "CatalogueWindows.h"

#include "mainwindow/TarvikMain.h"

#include <QStringList>

namespace TestEnv {

std::unique_ptr<TProgramWindows> OpenCatalogueWindows(const QString& iniFile)
{
    auto windows = std::make_unique<TProgramWindows>(QStringList{QStringLiteral("/ini:") + iniFile});
    windows->frmMain->show();
    return windows;
}

TCatalogue ReadCatalogue(const QString& iniFile, const TDefaultPictures* pictures)
{
    TCatalogue catalogue;
    catalogue.Folders.IniName = iniFile;
    LoadSettings(catalogue, pictures);
    return catalogue;
}

} // namespace TestEnv
