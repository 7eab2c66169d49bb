#pragma once
// The program's windows, created once at start in their fixed order and reused until the
// program ends.
#include <QStringList>

#include <memory>

class TfrmMain;
class TDosBoxSetDialog;
class TShellDirDialog;
class TAppSettingsDialog;
class TSelectFromListDialog;
class TShowTextDialog;
class TTxtConvertDialog;

struct TProgramWindows {
    // params: the command line without the program name.
    explicit TProgramWindows(const QStringList& params);
    ~TProgramWindows();
    TProgramWindows(const TProgramWindows&) = delete;
    TProgramWindows& operator=(const TProgramWindows&) = delete;

    // Declared in creation order; the dialogs refer to the main window's settings and go first.
    std::unique_ptr<TfrmMain> frmMain;
    std::unique_ptr<TShellDirDialog> ShellDirDialog;
    std::unique_ptr<TDosBoxSetDialog> DosBoxSetDialog;
    std::unique_ptr<TSelectFromListDialog> SelectFromListDialog;
    std::unique_ptr<TAppSettingsDialog> AppSettingsDialog;
    std::unique_ptr<TShowTextDialog> ShowTextDialog;
    std::unique_ptr<TTxtConvertDialog> TxtConvertDialog;
};
