#pragma once
// Stand-ins for DOSBox Staging and DOSBox-X, which cannot be installed here. A stand-in is a
// small script written by a test that runs the test program itself in stand-in mode; it
// behaves as the real program visibly does (rules in DosBoxStandIn.cpp, each naming its
// source in dosbox-variants.md) and records each start in "<script>.log", one JSON object a
// line: args, cwd, confs (each loaded file's path and text, in load order), rejected and
// warnings (lines the real program refuses or warns about), prompted (DOSBox-X would have
// asked for a folder), exitCode.
#include <QJsonObject>
#include <QtTest>
#include <QString>

namespace TestEnv {

enum class TStandInKind { Staging, DosBoxX };

struct TStandIn {
    TStandInKind Kind = TStandInKind::Staging;
    QString Version;                   // 0.82.2, 0.83.0-RC1, 2026.08.02
    QString Sdl = QStringLiteral("SDL2"); // DOSBox-X only
};

// Writes the script; the test program must run RunDosBoxStandInIfAsked first in main().
bool WriteDosBoxStandIn(const QString& fileName, const TStandIn& standIn);
// The recorded starts of a stand-in, oldest first.
QList<QJsonObject> StandInStarts(const QString& fileName);
// A recorded list (args, warnings …) as strings.
QStringList Strings(const QJsonValue& value);
// The stand-in's primary configuration for a home and XDG configuration folder.
QString StandInPrimaryConfig(const TStandIn& standIn, const QString& configHome);

// When the program was started as a stand-in, acts as one and returns true with the exit code.
bool RunDosBoxStandInIfAsked(int argc, char** argv, int& exitCode);

} // namespace TestEnv

// QTEST_MAIN for test programs that also serve as DOSBox stand-ins: like QTEST_MAIN, with a
// QApplication where the test links the widgets, else without a GUI.
#ifdef QT_WIDGETS_LIB
#include <QApplication>
#define TARVIK_STANDIN_APPLICATION(app, argc, argv)                                              \
    QApplication app(argc, argv);                                                                \
    app.setAttribute(Qt::AA_Use96Dpi, true)
#else
#define TARVIK_STANDIN_APPLICATION(app, argc, argv) QCoreApplication app(argc, argv)
#endif
#define TARVIK_STANDIN_TEST_MAIN(TestObject)                                                     \
    int main(int argc, char** argv)                                                              \
    {                                                                                            \
        int standInExit = 0;                                                                     \
        if (TestEnv::RunDosBoxStandInIfAsked(argc, argv, standInExit))                           \
            return standInExit;                                                                  \
        TARVIK_STANDIN_APPLICATION(app, argc, argv);                                             \
        TestObject tc;                                                                           \
        QTEST_SET_MAIN_SOURCE_PATH                                                               \
        return QTest::qExec(&tc, argc, argv);                                                    \
    }
