#include "launcher/WinExecute.h"

#include <QProcess>

EProcessError::EProcessError(const QString& message) : std::runtime_error(message.toStdString())
{
}

QStringList SplitCommandLine(const QString& commandLine)
{
    QStringList args;
    QString current;
    bool inArg = false; // also true for an empty argument written as ""
    bool inQuotes = false;
    for (qsizetype i = 0; i < commandLine.size(); ++i) {
        const QChar ch = commandLine.at(i);
        if (inQuotes) {
            if (ch != QLatin1Char('"'))
                current += ch;
            else if (i + 1 < commandLine.size() && commandLine.at(i + 1) == QLatin1Char('"'))
                current += commandLine.at(++i);
            else
                inQuotes = false;
        } else if (ch == QLatin1Char(' ') || ch == QLatin1Char('\t')) {
            if (inArg)
                args << current;
            current.clear();
            inArg = false;
        } else {
            if (ch == QLatin1Char('"'))
                inQuotes = true;
            else
                current += ch;
            inArg = true;
        }
    }
    if (inArg)
        args << current;
    return args;
}

qint64 StartProcess(const QString& commandLine, const QString& workFolder)
{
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
