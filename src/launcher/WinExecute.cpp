/*
 * Splits a command line into a program and its arguments and starts it detached in the given
 * folder, returning the process id or throwing EProcessError with the system's error text.
 */
#include "launcher/WinExecute.h"

#include "support/StringUtils.h"

#include <QProcess>

EProcessError::EProcessError(const QString& message) : std::runtime_error(message.toStdString())
{
}

qint64 StartProcess(const QString& commandLine, const QString& workFolder)
{
    // The first item becomes the program and the rest are passed as separate arguments.
    QStringList args = SplitCommandLine(commandLine);
    QProcess process;
    if (!args.isEmpty())
        process.setProgram(args.takeFirst());
    process.setArguments(args);
    process.setWorkingDirectory(workFolder);
    qint64 pid = 0;
    if (!process.startDetached(&pid))
        throw EProcessError(process.errorString());
    return pid;
}
