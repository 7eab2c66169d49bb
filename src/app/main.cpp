// Tarvik: a front-end for the DOS emulator DOSBox.
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TarvikMain.h"
#include "support/LangUtils.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // Qt needs its application object before a translator can be installed, so it comes first;
    // nothing is shown before the language is set.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tarvik"));
    QApplication::setApplicationVersion(QStringLiteral(TARVIK_VERSION));

    // The language from the command line or the language configuration file; the runtime
    // domain holds Qt's own texts, "units" the support library's.
    InitTranslation(QString(), QString(),
                    {QLatin1String(RuntimeDomain), QLatin1String(UnitsDomain)});

    // The windows are created once, each translating itself as it is made, and live until the
    // program ends; the main window creates the HTML manual window itself.
    TProgramWindows windows(QApplication::arguments().mid(1));

    // The program ends when the main window closes, even while a text viewer is still open.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(windows.frmMain.get(), &TfrmMain::FormClosed, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    windows.frmMain->show();
    return app.exec();
}
