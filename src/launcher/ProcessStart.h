#pragma once
// Starting a program as a new, independent process.
#include <QString>
#include <QStringList>
#include <stdexcept>

// A process could not be started; the message names the program and the folder and gives the
// system's reason.
class EProcessError : public std::runtime_error {
public:
    explicit EProcessError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// A program and its arguments, each argument one item whatever characters it holds: nothing
// is joined into one string and split again on the way to the new process.
struct TCommand {
    QString Program;
    QStringList Arguments;

    // The program and the arguments as one line (quoted where needed), for messages and logs.
    QString Text() const;
    bool operator==(const TCommand&) const = default;
};

// Starts the program in workFolder, or in the current folder when that is empty, with no
// shell in between, and does not wait. Its standard output and error are appended to
// outputFile when one is given, else they are this program's. Returns the new process's id;
// raises EProcessError when the process cannot be started.
qint64 StartProcess(const TCommand& command, const QString& workFolder,
                    const QString& outputFile = QString());

// Starts the text editor on the file (the editor alone when fileName is empty). An editor that
// runs in a terminal is started inside the desktop's terminal; raises EProcessError naming the
// editor when it needs a terminal and there is none, or when it cannot be started.
qint64 StartEditor(const QString& editor, const QString& fileName);
