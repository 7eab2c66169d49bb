#pragma once
// Test helpers shared by all test executables, windows or not.
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace TestEnv {

// Points HOME and the XDG folders at a fresh temporary folder for the life of the object, so
// nothing a test does touches the user's own files. Restores the previous values afterwards.
class TSandboxHome {
public:
    TSandboxHome();
    ~TSandboxHome();
    TSandboxHome(const TSandboxHome&) = delete;
    TSandboxHome& operator=(const TSandboxHome&) = delete;
    QString path() const { return FDir.path(); }      // without trailing "/"
    QString home() const { return FDir.path() + QStringLiteral("/"); }
    bool isValid() const { return FDir.isValid(); }

private:
    QTemporaryDir FDir;
    QList<QPair<QByteArray, QByteArray>> FSaved;
    QList<QByteArray> FUnset;
};

// Sets an environment variable for the life of the object, then restores it.
class TEnvVar {
public:
    TEnvVar(const char* name, const QString& value);
    ~TEnvVar();
    TEnvVar(const TEnvVar&) = delete;
    TEnvVar& operator=(const TEnvVar&) = delete;

private:
    const char* FName;
    QByteArray FOld;
    bool FWasSet = false;
};

// Writes bytes to a file, creating the missing folders; returns false on failure.
bool WriteFile(const QString& fileName, const QByteArray& data);
QByteArray ReadFile(const QString& fileName);
// Writes a script or program file that its owner may run.
bool WriteExecutable(const QString& fileName, const QByteArray& data);

// Running, and not a zombie left for a parent that does not reap.
bool ProcessAlive(qint64 pid);
// Has DOSBox write its default configuration (into the home folder, a sandbox in tests) and
// turns its sound off there; returns the file, empty when that failed.
QString WriteSilentDosBoxConfig(const QString& dosbox);

// Makes the offscreen platform show the monitors of a Qt offscreen configuration (JSON with a
// "screens" array), with Qt's own scaling off so that each monitor reports its own dots per
// inch. Call before the QApplication exists; the configuration file lives in dir.
bool UseOffscreenMonitors(const QTemporaryDir& dir, const QByteArray& screensJson);

} // namespace TestEnv
