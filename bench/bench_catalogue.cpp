// Loading and saving a catalogue of 10,000 entries, against the floor of reading and decoding
// the same file.
#include "BenchUtils.h"
#include "catalogue/CatalogueFile.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TarvikMain.h"
#include "support/TextEncoding.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>


namespace {

constexpr int EntryCount = 10000;

struct TFixture {
    QTemporaryDir Dir;
    std::unique_ptr<TDefaultPictures> Defaults;
    TProgramFolders Folders;

    TFixture()
    {
        QPixmap large(32, 32);
        large.fill(Qt::darkBlue);
        QPixmap small(16, 16);
        small.fill(Qt::darkBlue);
        Defaults = std::make_unique<TDefaultPictures>(QIcon(large), QIcon(small));

        const QString root = Dir.path() + QStringLiteral("/");
        Folders.AppDataPath = root + QStringLiteral("config/");
        Folders.UserPath = root + QStringLiteral("docs/");
        Folders.ProgPath = root + QStringLiteral("opt/");
        Folders.LocPath = root + QStringLiteral("home/");
        Folders.IniName = Folders.AppDataPath + QStringLiteral("tarvik.ini");
        for (const QString& folder : {Folders.AppDataPath, Folders.UserPath, Folders.LocPath,
                                      Folders.ProgPath + QStringLiteral("dosbox-0.74-3/"),
                                      Folders.LocPath + QStringLiteral(".dosbox/")})
            QDir().mkpath(folder);
        QFile exe(Folders.ProgPath + QStringLiteral("dosbox-0.74-3/dosbox"));
        exe.open(QIODevice::WriteOnly);
        exe.write("#!/bin/sh\n");
        exe.close();
        exe.setPermissions(exe.permissions() | QFile::ExeOwner);
        QFile conf(Folders.LocPath + QStringLiteral(".dosbox/dosbox-0.74-3.conf"));
        conf.open(QIODevice::WriteOnly);
        conf.write("[sdl]\nfullscreen=false\nmapperfile=mapper-0.74-3.map\n"
                   "[dosbox]\nmemsize=16\n[cpu]\ncore=auto\ncycles=auto\n[autoexec]\n");
        conf.close();

        TCatalogue cat;
        cat.Folders = Folders;
        LoadSettings(cat, Defaults.get());
        for (int i = 0; i < EntryCount; ++i) {
            auto app = std::make_unique<TDosBoxApp>(cat.BasicSettings.ConfFile, Defaults.get(),
                                                    cat.BasicSettings.Codepage);
            app->AppName = QStringLiteral("Game number %1").arg(i);
            app->Category = QStringLiteral("Category %1").arg(i % 12);
            app->AppPath = QStringLiteral("/home/user/dos/game%1/").arg(i);
            app->AppFile = QStringLiteral("GAME%1\\PLAY.EXE").arg(i);
            app->Description = QStringLiteral("A classic DOS game, entry %1").arg(i);
            app->MixerChannels = QStringLiteral("\"SB 60:75\";\"FM 50:50\"");
            app->ManFile = QStringLiteral("/home/user/dos/game%1/MANUAL.TXT").arg(i);
            cat.Apps.push_back(std::move(app));
        }
        SaveSettings(cat);
    }
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

void BM_ReadAndDecodeFloor(benchmark::State& state)
{
    const QString file = Fixture().Folders.IniName;
    for (auto _ : state) {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        const QString text = DecodeTextWithBom(bytes);
        benchmark::DoNotOptimize(text.constData());
    }
    state.counters["file_MiB"] = double(QFileInfo(file).size()) / (1024.0 * 1024.0);
    ReportPeakMemory(state);
}

void BM_LoadSettings(benchmark::State& state)
{
    for (auto _ : state) {
        TCatalogue cat;
        cat.Folders = Fixture().Folders;
        LoadSettings(cat, Fixture().Defaults.get());
        if (cat.Apps.size() != EntryCount)
            state.SkipWithError("catalogue not loaded whole");
        benchmark::DoNotOptimize(cat.Apps.data());
    }
    ReportPeakMemory(state);
}

void BM_SaveSettings(benchmark::State& state)
{
    TCatalogue cat;
    cat.Folders = Fixture().Folders;
    LoadSettings(cat, Fixture().Defaults.get());
    for (auto _ : state)
        SaveSettings(cat);
    ReportPeakMemory(state);
}

// The catalogue of the fixture with its entries spread over categoryCount categories, written
// to a file of its own.
QString CatalogueWithCategories(int categoryCount)
{
    const QString file = Fixture().Folders.AppDataPath +
                         QStringLiteral("tabs-%1.ini").arg(categoryCount);
    if (QFileInfo::exists(file))
        return file;
    TCatalogue cat;
    cat.Folders = Fixture().Folders;
    LoadSettings(cat, Fixture().Defaults.get());
    for (size_t i = 0; i < cat.Apps.size(); ++i)
        cat.Apps[i]->Category = categoryCount == 1 ? QString()
                                                   : QStringLiteral("Category %1").arg(i % size_t(categoryCount));
    cat.Folders.IniName = file;
    SaveSettings(cat);
    return file;
}

// The program's windows on a catalogue file; the main window shown (which loads the file).
std::unique_ptr<TProgramWindows> OpenWindows(const QString& iniFile)
{
    auto windows = std::make_unique<TProgramWindows>(QStringList{QStringLiteral("/ini:") + iniFile});
    windows->frmMain->show();
    QApplication::processEvents();
    return windows;
}

// Filling the list for the current tab: all 10,000 entries in one tab (range 1) or a tab of
// 100 out of 10,000 (range 100), with the default pictures.
void BM_ShowAppList(benchmark::State& state)
{
    auto windows = OpenWindows(CatalogueWithCategories(int(state.range(0))));
    TfrmMain* main = windows->frmMain.get();
    for (auto _ : state) {
        main->ShowAppList(QStringLiteral("Game number 5000"));
        // The icon view lays the items out when events are processed.
        QApplication::processEvents();
    }
    state.counters["items"] = main->lvApps->Model()->rowCount();
    ReportPeakMemory(state);
}

// From creating the windows to the main window shown with a 10,000-entry catalogue.
void BM_StartToMainWindowShown(benchmark::State& state)
{
    const QString file = CatalogueWithCategories(12);
    for (auto _ : state) {
        auto windows = OpenWindows(file);
        state.PauseTiming();
        windows.reset();
        state.ResumeTiming();
    }
    ReportPeakMemory(state);
}

} // namespace

BENCHMARK(BM_ShowAppList)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToMainWindowShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndDecodeFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The main window's start looks at the user's folders: keep the benchmark away from them.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    return RunBenchmarks(argc, argv, [] { Fixture(); });
}
