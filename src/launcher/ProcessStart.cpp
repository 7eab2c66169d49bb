/*
 * Starts programs as detached processes with no shell, turning a failed start into an
 * EProcessError that names the program and the folder. StartProcess hands the program and each
 * argument to QProcess separately, can append both output streams to one file, and returns the new
 * process id. StartEditor builds the editor command and, when the platform says the editor needs a
 * terminal, wraps it in the terminal's command before passing it to StartProcess.
 */
#include "launcher/ProcessStart.h"

#include "platform/Platform.h"
#include "support/StringUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

EProcessError::EProcessError(const QString& message) : std::runtime_error(message.toStdString())
{
}

QString TCommand::Text() const
{
    // JoinCommandLine decides any quoting; the program is put first so the line reads as it would
    // be typed.
    return JoinCommandLine(QStringList{Program} + Arguments);
}

qint64 StartProcess(const TCommand& command, const QString& workFolder, const QString& outputFile)
{
    QProcess process;
    process.setProgram(command.Program);
    process.setArguments(command.Arguments);
    process.setWorkingDirectory(workFolder);
    if (!outputFile.isEmpty()) {
        // Append keeps what earlier starts wrote to the same file, and both streams go to one file
        // so their lines appear together.
        process.setStandardOutputFile(outputFile, QIODevice::Append);
        process.setStandardErrorFile(outputFile, QIODevice::Append);
    }
    qint64 pid = 0;
    if (!process.startDetached(&pid)) {
        // The system's text alone ("chdir: No such file or directory") does not say which
        // program or folder failed.
        const QString folder = workFolder.isEmpty() ? QDir::currentPath() : workFolder;
        // The message names the folder actually used, so an empty workFolder is reported as the
        // current folder.
        throw EProcessError(
            QCoreApplication::translate("StartProcess",
                                        "The program \"%1\" could not be started in the folder "
                                        "\"%2\":\n%3")
                .arg(command.Program, folder, process.errorString()));
    }
    return pid;
}

qint64 StartEditor(const QString& editor, const QString& fileName)
{
    TCommand command{editor, {}};
    if (!fileName.isEmpty())
        command.Arguments << fileName;
    if (Platform::RunsInTerminal(editor)) {
        QStringList terminal = Platform::TerminalCommand();
        if (terminal.isEmpty())
            throw EProcessError(QCoreApplication::translate(
                                    "StartProcess",
                                    "The text editor \"%1\" runs in a terminal, and no terminal "
                                    "program was found. Install one, or choose a text editor "
                                    "with a window of its own in the global settings.")
                                    .arg(editor));
        // The first item of the terminal command becomes the program and its other items come
        // first among the arguments: terminal [T, -x], editor E and file F give program T with
        // arguments [-x, E, F].
        const QString program = terminal.takeFirst();
        command = TCommand{program, terminal + QStringList{command.Program} + command.Arguments};
    }
    // An empty work folder starts the editor in the current folder, and with no output file its
    // output stays this program's.
    return StartProcess(command, QString());
}
