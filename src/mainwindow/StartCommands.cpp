/*
 * Serves the starts that need no main window and the requests a second start sends to the running
 * one. RunConsoleCommand writes help, the version, the entry list (one line per entry from
 * EntryListLines) or a command-line error to the two streams, and returns the exit code.
 * RunWithoutWindow loads the catalogue that the command line names and runs one entry by name; it
 * goes through TSavingUi, which saves the global settings the launcher completed.
 * AnswerInstanceRequest rereads the catalogue and returns its reply at once, and it queues the
 * raising, the running or the error dialog on the window's event loop.
 */
#include "mainwindow/StartCommands.h"

#include "catalogue/CatalogueEntries.h"
#include "catalogue/CatalogueFile.h"
#include "launcher/RunByName.h"
#include "mainwindow/TarvikMain.h"
#include "support/PathUtils.h"
#include "ui/MsgDialogs.h"

#include <QIcon>
#include <QTimer>

QStringList EntryListLines(const QString& catalogueFile)
{
    QStringList lines;
    // The category as stored, whatever the language: scripts read this.
    for (const TListedEntry& entry : ReadEntryList(CatalogueFileToRead(catalogueFile)))
        lines << ListedName(entry.Name) + QLatin1Char('\t') + ListedName(entry.Category);
    return lines;
}

int RunConsoleCommand(const TCommandLine& commandLine, QTextStream& out, QTextStream& err)
{
    // Window and Run are not answered here: they leave the switch and give UsageExitCode, as an
    // action no case names would.
    switch (commandLine.Action) {
    case TStartAction::Help:
        out << UsageText();
        return 0;
    case TStartAction::Version:
        out << VersionText() << '\n';
        return 0;
    case TStartAction::List: {
        // The file is the one a load would read for the folders the command line gives, so --list
        // shows what a window started with the same parameters would show.
        const QString file = CatalogueFileToRead(GetProgramFolders(commandLine.Params).IniName);
        if (!FileExists(file)) {
            err << MissingCatalogueMessage(file) << '\n';
            return 1;
        }
        for (const QString& line : EntryListLines(file))
            out << line << '\n';
        return 0;
    }
    case TStartAction::Error:
        err << CommandLineErrorText(commandLine) << "\n\n" << UsageText();
        return UsageExitCode;
    case TStartAction::Window:
    case TStartAction::Run:
        break;
    }
    return UsageExitCode;
}

namespace {

// Passes questions and errors on; global settings the launcher completed are saved, unless
// the catalogue changed on disk meanwhile (they are completed again at the next start then).
class TSavingUi : public TLauncherUi {
public:
    TSavingUi(TLauncherUi& ui, TCatalogue& catalogue) : FUi(ui), FCatalogue(catalogue)
    {
    }
    bool Confirm(const QString& message) override { return FUi.Confirm(message); }
    void ShowError(const QString& message) override { FUi.ShowError(message); }
    // The wrapped UI is told in both cases: after the save, or without it when another program
    // changed the file since this catalogue was loaded.
    void SettingsChanged() override
    {
        if (!FCatalogue.ChangedOnDisk())
            SaveSettings(FCatalogue);
        FUi.SettingsChanged();
    }

private:
    TLauncherUi& FUi;
    TCatalogue& FCatalogue;
};

} // namespace

int RunWithoutWindow(const TCommandLine& commandLine, TLauncherUi& ui, TProcessStarter& starter)
{
    TCatalogue catalogue;
    catalogue.Folders = GetProgramFolders(commandLine.Params);
    // Without a catalogue no name can be found; saying so beats listing no similar names.
    const QString file = CatalogueFileToRead(catalogue.Folders.IniName);
    if (!FileExists(file)) {
        ui.ShowError(MissingCatalogueMessage(file));
        return 1;
    }
    // The catalogue is filled before the wrapper is made and RunEntryByName searches it; the file
    // was checked above, so the load reads an existing file.
    LoadSettings(catalogue);
    TSavingUi savingUi(ui, catalogue);
    return RunEntryByName(catalogue, commandLine.RunName, savingUi, starter);
}

TInstanceReply AnswerInstanceRequest(TfrmMain& window, const TInstanceRequest& request)
{
    // A guarded pointer: the queued lambdas check it, so a window destroyed before the event loop
    // reaches them is left alone.
    QPointer<TfrmMain> target(&window);
    if (request.Command == TInstanceRequest::TCommand::Activate) {
        // The zero timer lets the reply go back to the second start before the window is shown,
        // raised and activated.
        QTimer::singleShot(0, &window, [target] {
            if (!target)
                return;
            if (target->isMinimized())
                target->showNormal();
            target->show();
            target->raise();
            target->activateWindow();
        });
        return {};
    }

    // Another Tarvik may have changed the catalogue meanwhile.
    RunGuarded(&window, [&] { window.RefreshFromDisk(); });
    // The search comes after the refresh, so an entry another Tarvik added just now is found and a
    // removed one is refused.
    if (FindAppByName(window.Apps(), request.Name) < 0) {
        QStringList names;
        for (const auto& app : window.Apps())
            names << app->AppName;
        TInstanceReply reply;
        reply.Ok = false;
        reply.Message = UnknownEntryMessage(request.Name, SimilarNames(names, request.Name));
        // The error dialog is queued, so the refusal reaches the second start before the modal
        // dialog blocks this one; the message is copied into the lambda.
        QTimer::singleShot(0, &window, [&window, message = reply.Message] {
            ErrorDialog(&window, message);
        });
        return reply;
    }
    // The name is copied: the request is gone by the time the event loop runs this, and a run may
    // ask questions after the answer has been sent.
    QTimer::singleShot(0, &window, [target, name = request.Name] {
        if (target)
            RunGuarded(target, [&] { target->RunAppByName(name); });
    });
    return {};
}
