/*
 * Runs one catalogue entry named on the command line and turns the result into an exit code. An
 * unknown name is reported with similar names; a known one is run by TLauncher through a starter
 * that records whether a process was actually started, since a run can end without one.
 */
#include "launcher/RunByName.h"

#include "catalogue/CatalogueEntries.h"

#include <exception>

namespace {

// Passes the start on and notes that it happened.
class TNotingStarter : public TProcessStarter {
public:
    // Wraps the caller's starter so RunEntryByName can tell a completed start from a run that
    // stopped early.
    explicit TNotingStarter(TProcessStarter& starter) : FStarter(starter) {}
    void Start(const TCommand& command, const QString& workFolder) override
    {
        FStarter.Start(command, workFolder);
        // Set only after the wrapped start returns, so a start that throws leaves Started false.
        Started = true;
    }
    bool Started = false;

private:
    TProcessStarter& FStarter;
};

} // namespace

int RunEntryByName(TCatalogue& catalogue, const QString& name, TLauncherUi& ui,
                   TProcessStarter& starter)
{
    const int index = FindAppByName(catalogue.Apps(), name);
    if (index < 0) {
        QStringList names;
        for (const auto& app : catalogue.Apps())
            names << app->AppName;
        // The suggestions are drawn from the names of every app in the catalogue.
        ui.ShowError(UnknownEntryMessage(name, SimilarNames(names, name)));
        return 1;
    }
    TNotingStarter noting(starter);
    try {
        // Errors thrown while running, including EProcessError from the starter, are shown to the
        // user rather than leaving the program.
        TLauncher(ui, noting).Run(catalogue, index);
    } catch (const std::exception& error) {
        ui.ShowError(QString::fromUtf8(error.what()));
        return 1;
    }
    // Run can return normally without starting anything, for example after a question answered No,
    // which still gives 1.
    return noting.Started ? 0 : 1;
}
