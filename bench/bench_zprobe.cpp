/*
 * Builds a 10000-entry catalogue in scratch folders, saves it, and copies the saved file to
 * /tmp/probe. It then prints how much heap each way of reading that file holds: the document
 * alone, LoadSettings, the catalogue after Loaded is dropped, and the program windows. Each
 * measurement takes a new base and runs in its own block, so what it builds is freed before the
 * next one starts.
 */
#include "catalogue/CatalogueFile.h"
#include "support/IniDocument.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TarvikMain.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <malloc.h>
#include <cstdio>
#include <benchmark/benchmark.h>
// Heap in use, in MiB: bytes in allocated arena chunks plus bytes in mmap'd blocks. Pages the
// allocator keeps but does not use are not counted.
static double Used() { struct mallinfo2 m = mallinfo2(); return double(m.uordblks + m.hblkhd) / 1048576.0; }
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString root = dir.path() + "/";
    TProgramFolders folders;
    folders.AppDataPath = root + "config/"; folders.UserPath = root + "docs/"; folders.ProgPath = root + "opt/";
    folders.LocPath = root + "home/"; folders.IniName = folders.AppDataPath + "tarvik.ini";
    for (const QString& f : {folders.AppDataPath, folders.UserPath, folders.LocPath, folders.ProgPath})
        QDir().mkpath(f);
    QPixmap large(32, 32); large.fill(Qt::darkBlue); QPixmap small(16, 16); small.fill(Qt::darkBlue);
    auto defaults = std::make_unique<TDefaultPictures>(QIcon(large), QIcon(small));
    {
        // This catalogue exists only to write the file, and its block ends before any measurement.
        TCatalogue cat; cat.Folders = folders; LoadSettings(cat, defaults.get());
        for (int i = 0; i < 10000; ++i) {
            auto a = std::make_unique<TDosBoxApp>(cat.BasicSettings.ConfFile, defaults.get(), cat.BasicSettings.Codepage);
            a->AppName = QStringLiteral("Game number %1").arg(i);
            a->Category = QStringLiteral("Category %1").arg(i % 12);
            a->AppPath = QStringLiteral("/home/user/dos/game%1/").arg(i);
            a->AppFile = QStringLiteral("GAME%1\\PLAY.EXE").arg(i);
            a->Description = QStringLiteral("A classic DOS game, entry %1").arg(i);
            a->MixerChannels = QStringLiteral("\"SB 60:75\";\"FM 50:50\"");
            a->ManFile = QStringLiteral("/home/user/dos/game%1/MANUAL.TXT").arg(i);
            cat.Apps.push_back(std::move(a));
        }
        SaveSettings(cat);
    }
    // QFile::copy does not overwrite an existing file, so the old copy is removed first.
    QFile::remove("/tmp/probe/tarvik.ini");
    QFile::copy(folders.IniName, "/tmp/probe/tarvik.ini");
    malloc_trim(0);
    double base = Used();
    {
        auto doc = TUnicodeIniFile::CreateForRead(folders.IniName);
        printf("document alone: %.2f MiB\n", Used() - base);
    }
    base = Used();
    {
        TCatalogue cat; cat.Folders = folders; LoadSettings(cat, defaults.get());
        printf("LoadSettings (doc + apps): %.2f MiB\n", Used() - base);
        // Resetting Loaded frees what it holds, so the second figure is what the catalogue keeps
        // without it.
        cat.Loaded.reset();
        printf("apps alone: %.2f MiB\n", Used() - base);
    }
    base = Used();
    {
        // "/ini:" points the windows at the saved catalogue instead of a default one.
        TProgramWindows w(QStringList{"/ini:" + folders.IniName});
        w.frmMain->show();
        // Twenty event passes let the main window lay out and paint before memory is read.
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        printf("windows with catalogue: %.2f MiB\n", Used() - base);
    }
    return 0;
}
