// Loading and saving a catalogue of 10,000 entries, against the floor of reading and decoding
// the same file.
#include "catalogue/CatalogueFile.h"
#include "support/TextEncoding.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sys/resource.h>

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

void ReportPeakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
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

} // namespace

BENCHMARK(BM_ReadAndDecodeFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    Fixture();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
