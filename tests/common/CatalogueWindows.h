#pragma once
// The program's windows on a catalogue file, and the file read back, as the main window's
// tests use them.
#include "catalogue/CatalogueFile.h"
#include "mainwindow/ProgramWindows.h"

#include <memory>

namespace TestEnv {

// Creates the windows on iniFile and shows the main window (its first showing reads the file).
std::unique_ptr<TProgramWindows> OpenCatalogueWindows(const QString& iniFile);
// The catalogue file as the program reads it.
TCatalogue ReadCatalogue(const QString& iniFile, const TDefaultPictures* pictures);

} // namespace TestEnv
