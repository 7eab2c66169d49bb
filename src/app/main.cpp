// Tarvik: a front-end for the DOS emulator DOSBox.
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

    // The windows are created once, in this order, each translating itself as it is made, and
    // live until the program ends:
    //   1. the main window (TfrmMain), which later creates the HTML manual window itself;
    //   2. the global settings dialog (TDosBoxSetDialog);
    //   3. the directory picker (TShellDirDialog);
    //   4. the entry settings dialog (TAppSettingsDialog);
    //   5. the string list editor (TSelectFromListDialog);
    //   6. the text viewer (TShowTextDialog);
    //   7. the text converter (TTxtConvertDialog).
    // Then the event loop runs until the main window closes: return app.exec().
    // Until the main window exists there is nothing to run.
    return 0;
}
