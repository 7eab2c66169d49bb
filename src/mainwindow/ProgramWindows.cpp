#include "mainwindow/ProgramWindows.h"

#include "dialogs/AppSettingsDlg.h"
#include "dialogs/SelectFromListDlg.h"
#include "dialogs/Settings.h"
#include "mainwindow/TarvikMain.h"
#include "dialogs/ShellDirDlg.h"
#include "tools/ShowMemo.h"
#include "tools/TxtConvertDlg.h"

#include <thread>

TProgramWindows::TProgramWindows(const QStringList& params)
{
    frmMain = std::make_unique<TfrmMain>(params);
    // The global settings dialog and the entry dialog are given the program's one directory
    // picker and list editor, so these are made just before the dialogs that use them.
    ShellDirDialog = std::make_unique<TShellDirDialog>();
    DosBoxSetDialog = std::make_unique<TDosBoxSetDialog>(&frmMain->Folders(), ShellDirDialog.get());
    SelectFromListDialog = std::make_unique<TSelectFromListDialog>();
    AppSettingsDialog = std::make_unique<TAppSettingsDialog>(
        &frmMain->BasicSettings(), ShellDirDialog.get(), SelectFromListDialog.get());
    ShowTextDialog = std::make_unique<TShowTextDialog>();
    TxtConvertDialog = std::make_unique<TTxtConvertDialog>();
    frmMain->SetDialogs(DosBoxSetDialog.get(), AppSettingsDialog.get(), ShowTextDialog.get(),
                        TxtConvertDialog.get());
}

TProgramWindows::~TProgramWindows()
{
    // The catalogue file's document, plain data and large with a large catalogue, is freed on
    // a thread of its own while the windows go (a save from here on reads the file again).
    std::thread freeing;
    if (frmMain) {
        if (auto document = frmMain->Catalogue().TakeDocument())
            freeing = std::thread([file = std::move(document)]() mutable { file.reset(); });
    }
    // The dialogs go before the main window whose settings they point at.
    if (frmMain)
        frmMain->SetDialogs(nullptr, nullptr, nullptr, nullptr);
    TxtConvertDialog.reset();
    ShowTextDialog.reset();
    AppSettingsDialog.reset();
    SelectFromListDialog.reset();
    DosBoxSetDialog.reset();
    ShellDirDialog.reset();
    frmMain.reset();
    if (freeing.joinable())
        freeing.join();
}
