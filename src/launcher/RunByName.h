#pragma once
// Starting one entry by its name without the main window (tarvik --run NAME): the entry is
// found as the command line names it, and started exactly as the Run command starts it, its
// questions and errors going to the UI.
#include "catalogue/CatalogueFile.h"
#include "launcher/Launcher.h"

#include <QString>

// The exit code of the program: 0 when DOSBox was started, 1 when not (an unknown name, a
// question answered No, an error; the UI was told why).
int RunEntryByName(TCatalogue& catalogue, const QString& name, TLauncherUi& ui,
                   TProcessStarter& starter);
