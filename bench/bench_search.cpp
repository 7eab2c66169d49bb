// Search as you type over a catalogue of 10,000 entries: what one keystroke costs the main
// window, and the matching alone as the floor.
#include "BenchUtils.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/EntrySearch.h"
#include "catalogue/GameFolderGuess.h"
#include "mainwindow/AppListFilter.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TarvikMain.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

constexpr int EntryCount = 10000;

const char* const Words[] = {"Quest", "Island", "Space", "Dungeon", "Racing", "Empire",
                             "Knight", "Galaxy", "Castle", "Pirate", "Robot", "Dragon"};
const char* const Categories[] = {"Action", "Adventure", "Strategy", "Role play", "Sports",
                                  "Simulation", "Puzzle", "Arcade", "Shooter", "Educational"};

// A catalogue file of 10,000 entries; categories: how many categories they spread over.
struct TCatalogueFixture {
    QTemporaryDir Dir;
    QString Ini;

    explicit TCatalogueFixture(int categories)
    {
        const QString root = Dir.path() + QStringLiteral("/");
        Ini = root + QStringLiteral("tarvik.ini");
        QDir().mkpath(root + QStringLiteral("dosbox"));
        TCatalogue catalogue;
        catalogue.Folders.IniName = Ini;
        catalogue.BasicSettings.DosBoxPath = root + QStringLiteral("dosbox/");
        catalogue.BasicSettings.RootPath = root;
        catalogue.BasicSettings.Codepage = 437;
        for (int i = 0; i < EntryCount; ++i) {
            auto app = std::make_unique<TDosBoxApp>(QString(), 437);
            const QString a = QLatin1String(Words[i % 12]);
            const QString b = QLatin1String(Words[(i / 12) % 12]);
            app->AppName = QStringLiteral("%1 %2 %3").arg(a, b).arg(i);
            app->Description = QStringLiteral("A game about the %1 of the %2, für Spieler").arg(b, a);
            app->Category = QLatin1String(Categories[i % std::clamp(categories, 1, 10)]);
            app->AppPath = QStringLiteral("/games/collection/%1/").arg(i);
            app->AppFile = QStringLiteral("GAME%1.EXE").arg(i % 100);
            catalogue.Add(std::move(app));
        }
        SaveSettings(catalogue);
    }
};

// The typing of one user: each keystroke changes the search text.
const QStringList Keystrokes{QStringLiteral("d"), QStringLiteral("dr"), QStringLiteral("dra"),
                             QStringLiteral("drag"), QStringLiteral("drago"),
                             QStringLiteral("dragon"), QStringLiteral("dragon "),
                             QStringLiteral("dragon q"), QStringLiteral("dragon qu"),
                             QStringLiteral("dragon q"), QStringLiteral("dragon "),
                             QStringLiteral("dragon"), QStringLiteral("")};

// BM_Keystroke/<categories>/<view style>: the time from a changed search text to the window
// ready for the next event (filter, tab counts, the views told), as the window spends it.
// max_step_ms is the longest single pass of the event loop afterwards while the views lay out
// what is shown: the longest the window stays blocked.
void BM_Keystroke(benchmark::State& state)
{
    TCatalogueFixture fixture(int(state.range(0)));
    TProgramWindows windows(QStringList{QStringLiteral("/ini:") + fixture.Ini});
    TfrmMain* main = windows.frmMain.get();
    main->show();
    main->SetViewStyle(int(state.range(1)));
    // The user comes to the search box (Ctrl+F) before typing.
    QApplication::setActiveWindow(main);
    main->findChild<QAction*>(QStringLiteral("actFind"))->trigger();
    auto* search = main->findChild<QLineEdit*>(QStringLiteral("edSearch"));
    QCoreApplication::processEvents();
    qint64 keystroke = 0;
    double maxStep = 0;
    double maxKeystroke = 0;
    double first = 0;
    for (auto _ : state) {
        const QString text = Keystrokes[int(keystroke++ % Keystrokes.size())];
        QElapsedTimer timer;
        timer.start();
        search->setText(text);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(ms / 1000.0);
        // The first one prepares the entries' search texts when the box did not get the focus.
        if (keystroke == 1)
            first = ms;
        else
            maxKeystroke = std::max(maxKeystroke, ms);
        state.PauseTiming();
        // The batched layout of the views, pass by pass.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 50) {
            QElapsedTimer step;
            step.start();
            QCoreApplication::processEvents();
            maxStep = std::max(maxStep, double(step.nsecsElapsed()) / 1e6);
        }
        state.ResumeTiming();
    }
    state.counters["first_keystroke_ms"] = first;
    state.counters["max_keystroke_ms"] = maxKeystroke;
    state.counters["max_step_ms"] = maxStep;
    state.counters["shown"] =
        main->findChild<TAppListView*>(QStringLiteral("lvApps"))->Filter()->rowCount();
    ReportPeakMemory(state);
    main->close();
}

// The floor: folding a search text and matching it against the 10,000 prepared entry texts.
void BM_MatchOnly(benchmark::State& state)
{
    TCatalogueFixture fixture(10);
    TCatalogue catalogue;
    catalogue.Folders.IniName = fixture.Ini;
    LoadSettings(catalogue);
    std::vector<QString> texts;
    for (const auto& app : catalogue.Apps())
        texts.push_back(EntrySearchText(*app, app->Category));
    qint64 keystroke = 0;
    for (auto _ : state) {
        const TSearchQuery query(Keystrokes[int(keystroke++ % Keystrokes.size())]);
        int found = 0;
        for (const QString& text : texts)
            found += query.Matches(text) ? 1 : 0;
        benchmark::DoNotOptimize(found);
    }
}

// Preparing the 10,000 entries' search texts, once after the catalogue changed.
void BM_SearchTexts(benchmark::State& state)
{
    TCatalogueFixture fixture(10);
    TCatalogue catalogue;
    catalogue.Folders.IniName = fixture.Ini;
    LoadSettings(catalogue);
    for (auto _ : state) {
        std::vector<QString> texts;
        texts.reserve(size_t(catalogue.Count()));
        for (const auto& app : catalogue.Apps())
            texts.push_back(EntrySearchText(*app, app->Category));
        benchmark::DoNotOptimize(texts.data());
    }
}

// The import's scan of a folder of 1,000 game folders (a program, an installer, a CD image, a
// manual and an icon in each, and a folder of data files), as its background thread runs it.
void BM_ScanGameFolders(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/");
    for (int i = 0; i < 1000; ++i) {
        const QString game = root + QStringLiteral("game_%1/").arg(i);
        QDir().mkpath(game + QStringLiteral("DATA"));
        for (const QString& file :
             {QStringLiteral("GAME%1.EXE").arg(i), QStringLiteral("INSTALL.EXE"),
              QStringLiteral("CD.ISO"), QStringLiteral("MANUAL.TXT"), QStringLiteral("GAME.ICO"),
              QStringLiteral("DATA/LEVEL1.DAT"), QStringLiteral("DATA/LEVEL2.DAT")}) {
            QFile f(game + file);
            f.open(QIODevice::WriteOnly);
        }
    }
    for (auto _ : state) {
        int found = 0;
        for (const QString& folder : GameSubfolders(root))
            found += GuessGameFolder(folder).Found() ? 1 : 0;
        state.counters["games"] = found;
    }
}

} // namespace

BENCHMARK(BM_ScanGameFolders)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Keystroke)
    ->Args({1, TAppListView::vsIcon})
    ->Args({1, TAppListView::vsReport})
    ->Args({10, TAppListView::vsIcon})
    ->UseManualTime()
    ->Iterations(26)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchTexts)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] {});
}
