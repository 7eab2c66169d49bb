// Tarvik: a front-end for the DOS emulator DOSBox.
#include "catalogue/CatalogueFile.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/StartCommands.h"
#include "mainwindow/TarvikMain.h"
#include "platform/FileSizeLimit.h"
#include "platform/Platform.h"
#include "support/CommandLine.h"
#include "support/LangUtils.h"
#include "ui/SingleInstance.h"

#include <QApplication>
#include <QTextStream>

#include <cstdio>

namespace {

QStringList ArgumentsOf(int argc, char* argv[])
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

// The language from the command line or the language configuration file; the runtime domain
// holds Qt's own texts, "units" the support library's. A language Tarvik does not have is
// reported and the start goes on as without the option: a typo should not end the start.
void InitLanguage(const TCommandLine& commandLine)
{
    const TLangCodeString unknown = UnknownLanguageOption(commandLine.Params);
    InitTranslation(QString(), QString(),
                    {QLatin1String(RuntimeDomain), QLatin1String(UnitsDomain)},
                    unknown.isEmpty() ? commandLine.Params
                                      : WithoutLanguageOptions(commandLine.Params));
    if (!unknown.isEmpty())
        QTextStream(stderr) << UnknownLanguageText(unknown) << '\n';
}

// A start without the window reports in message dialogs and, for a terminal, on stderr.
class TRunUi : public TMessageDialogUi {
public:
    void ShowError(const QString& message) override
    {
        QTextStream(stderr) << message << '\n';
        TMessageDialogUi::ShowError(message);
    }
};

} // namespace

int main(int argc, char* argv[])
{
    // A write beyond the file-size limit fails and is reported, as one to a full disk.
    IgnoreFileSizeLimitSignal();
    // The command line is read before any application object exists: --help, --version and
    // --list need no display.
    const TCommandLine commandLine = ParseCommandLine(ArgumentsOf(argc, argv));
    const bool needsWindows =
        commandLine.Action == TStartAction::Window || commandLine.Action == TStartAction::Run;
    // Without a display Qt would abort when QApplication is made: say why instead.
    const bool display = Platform::HasDisplay() || ChoosesDisplay(commandLine);
    if (!needsWindows || !display) {
        QCoreApplication app(argc, argv);
        InitLanguage(commandLine);
        QTextStream out(stdout);
        QTextStream err(stderr);
        if (needsWindows) {
            err << NoDisplayText() << '\n';
            return 1;
        }
        return RunConsoleCommand(commandLine, out, err);
    }

    // Qt needs its application object before a translator can be installed, so it comes first;
    // nothing is shown before the language is set.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));
    InitLanguage(commandLine);

    // One Tarvik per catalogue: a second start hands its request to the running one and ends.
    TSingleInstance instance(GetProgramFolders(commandLine.Params).IniName);
    TInstanceRequest request;
    if (commandLine.Action == TStartAction::Run) {
        request.Command = TInstanceRequest::TCommand::Run;
        request.Name = commandLine.RunName;
    }
    const TInstanceStart start = ClaimOrForward(instance, request);
    if (start.Role == TInstanceRole::Forwarded) {
        if (start.Reply.Ok)
            return 0;
        QTextStream(stderr) << start.Reply.Message << '\n';
        return 1;
    }
    if (commandLine.Action == TStartAction::Run) {
        // Nothing stays open: the next start may take the catalogue at once.
        instance.Release();
        TRunUi ui;
        TSystemProcessStarter starter;
        return RunWithoutWindow(commandLine, ui, starter);
    }

    // The windows are created once, each translating itself as it is made, and live until the
    // program ends; the main window creates the HTML manual window itself.
    TProgramWindows windows(commandLine.Params);
    if (start.Role == TInstanceRole::Primary)
        instance.Listen([&windows](const TInstanceRequest& received) {
            return AnswerInstanceRequest(*windows.frmMain, received);
        });

    // The program ends when the main window closes, even while a text viewer is still open.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(windows.frmMain.get(), &TfrmMain::FormClosed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    windows.frmMain->show();
    const int result = app.exec();
    instance.Release();
    return result;
}
