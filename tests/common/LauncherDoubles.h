#pragma once
// The launcher's user interface and process starter as tests replace them: questions answered
// as told and kept, messages kept, starts recorded instead of run.
#include "launcher/Launcher.h"

#include <QList>
#include <QStringList>

namespace TestEnv {

class TTestUi : public TLauncherUi {
public:
    bool Confirm(const QString& message) override
    {
        Questions << message;
        Messages << message;
        return Answer;
    }
    void ShowError(const QString& message) override
    {
        Errors << message;
        Messages << message;
    }
    void SettingsChanged() override { ++Changes; }

    bool Answer = true;
    QStringList Questions;
    QStringList Errors;
    QStringList Messages; // the questions and the errors, in the order they came
    int Changes = 0;
};

// Each start as the program and its arguments joined by "|", so that the boundaries between
// the arguments are compared too.
class TCaptureStarter : public TProcessStarter {
public:
    void Start(const TCommand& command, const QString& workFolder) override
    {
        CommandLines << (QStringList{command.Program} + command.Arguments).join(QLatin1Char('|'));
        Commands << command;
        WorkFolders << workFolder;
    }
    QStringList CommandLines;
    QList<TCommand> Commands;
    QStringList WorkFolders;
};

} // namespace TestEnv
