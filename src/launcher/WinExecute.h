#pragma once
// Starting a command line as a new, independent process.
#include <QString>
#include <stdexcept>

// A process could not be started; the message is the system's text.
class EProcessError : public std::runtime_error {
public:
    explicit EProcessError(const QString& message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// Starts the command line (program first) in workFolder, or in the current folder when that is
// empty, with no shell in between, and does not wait. Returns the new process's id; raises
// EProcessError with the system's text when the process cannot be started.
qint64 StartProcess(const QString& commandLine, const QString& workFolder);
