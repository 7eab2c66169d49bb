// A catalogue of 10,000 entries: loading, saving, one edit saved, and the program's start,
// close and memory, each against its anchor (the work itself, or the same program with an
// empty catalogue). The table of ratios is printed at the end.
#include "BenchUtils.h"
#include "catalogue/CatalogueFile.h"
#include "mainwindow/AppListFilter.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TarvikMain.h"
#include "support/FileIO.h"
#include "support/TextEncoding.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <poll.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>


namespace {

constexpr int EntryCount = 10000;

struct TFixture {
    QTemporaryDir Dir;
    TProgramFolders Folders;

    TFixture()
    {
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
        LoadSettings(cat);
        for (int i = 0; i < EntryCount; ++i) {
            auto app = std::make_unique<TDosBoxApp>(cat.BasicSettings.ConfFile, cat.BasicSettings.Codepage);
            app->AppName = QStringLiteral("Game number %1").arg(i);
            app->Category = QStringLiteral("Category %1").arg(i % 12);
            app->AppPath = QStringLiteral("/home/user/dos/game%1/").arg(i);
            app->AppFile = QStringLiteral("GAME%1\\PLAY.EXE").arg(i);
            app->Description = QStringLiteral("A classic DOS game, entry %1").arg(i);
            app->MixerChannels = QStringLiteral("\"SB 60:75\";\"FM 50:50\"");
            app->ManFile = QStringLiteral("/home/user/dos/game%1/MANUAL.TXT").arg(i);
            cat.Add(std::move(app));
        }
        SaveSettings(cat);
    }
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

// Milliseconds per iteration (or MiB) of each measure, by name, for the closing table; the
// processor time of the same under "<name>_cpu". On a busy machine the wall time of a
// measure and of its anchor vary with what else runs; the processor time much less.
std::map<std::string, double>& Results()
{
    static std::map<std::string, double> results;
    return results;
}

double ProcessCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

// Processor time (user and system) that the ended and reaped child processes used.
double ChildrenCpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return (double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000.0)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000.0;
}

// Processor time a running process used so far (in clock ticks of 10 ms as a rule).
double ProcessCpuMs(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    // The fields after the command name in parentheses; utime and stime are the 14th and 15th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    const double ticks = fields.value(11).toDouble() + fields.value(12).toDouble();
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// Times body() in each iteration; what it returns is released after the clock stops, so that
// freeing a loaded catalogue counts on neither side.
template <class TBody>
void Timed(benchmark::State& state, const char* name, TBody body)
{
    double total = 0;
    double cpu = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        const double cpuStart = ProcessCpuMs();
        timer.start();
        std::shared_ptr<void> result = body();
        const double seconds = double(timer.nsecsElapsed()) / 1e9;
        cpu += ProcessCpuMs() - cpuStart;
        state.SetIterationTime(seconds);
        total += seconds;
        result.reset();
    }
    const double iterations = double(std::max<benchmark::IterationCount>(1, state.iterations()));
    Results()[name] = total * 1000.0 / iterations;
    Results()[std::string(name) + "_cpu"] = cpu / iterations;
}

// A copy of the fixture's catalogue under another name, for measures that write it.
QString CatalogueCopy(const QString& name)
{
    const QString file = Fixture().Folders.AppDataPath + name;
    QFile::remove(file);
    QFile::copy(Fixture().Folders.IniName, file);
    return file;
}

// The fixture's catalogue loaded as the program loads it, from file (the fixture's own file
// when empty).
void LoadFixture(TCatalogue& cat, const QString& file = {})
{
    cat.Folders = Fixture().Folders;
    if (!file.isEmpty())
        cat.Folders.IniName = file;
    LoadSettings(cat);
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

// The anchor of loading: reading and decoding the file, splitting it into lines and making one
// string of each value, as the least any reader of the file does.
void BM_MinimalParser(benchmark::State& state)
{
    const QString file = Fixture().Folders.IniName;
    Timed(state, "parser", [&] {
        QFile f(file);
        f.open(QIODevice::ReadOnly);
        const QString text = DecodeTextWithBom(f.readAll());
        auto values = std::make_shared<std::vector<QString>>();
        values->reserve(size_t(text.size() / 32));
        const QChar* chars = text.constData();
        const qsizetype size = text.size();
        for (qsizetype pos = 0; pos < size;) {
            qsizetype end = pos;
            qsizetype eq = -1;
            while (end < size && chars[end] != u'\n') {
                if (eq < 0 && chars[end] == u'=')
                    eq = end;
                ++end;
            }
            qsizetype last = end;
            if (last > pos && chars[last - 1] == u'\r')
                --last;
            if (eq >= 0)
                values->emplace_back(chars + eq + 1, last - eq - 1);
            pos = end + 1;
        }
        return values;
    });
    ReportPeakMemory(state);
}

void BM_LoadSettings(benchmark::State& state)
{
    Timed(state, "load", [&] {
        auto cat = std::make_shared<TCatalogue>();
        cat->Folders = Fixture().Folders;
        LoadSettings(*cat);
        if (cat->Count() != EntryCount)
            state.SkipWithError("catalogue not loaded whole");
        return cat;
    });
    ReportPeakMemory(state);
}

// The anchor of saving: the same bytes written atomically beside the catalogue.
void BM_AtomicWrite(benchmark::State& state)
{
    QFile f(Fixture().Folders.IniName);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    const QString target = Fixture().Folders.AppDataPath + QStringLiteral("atomic.ini");
    Timed(state, "atomic", [&] {
        QString reason;
        if (!TryWriteFileAtomic(target, bytes, &reason))
            state.SkipWithError(qPrintable(reason));
        return nullptr;
    });
    ReportPeakMemory(state);
}

// Saving into the loaded file, written each time: the window's place changes in every
// iteration (a catalogue nothing changed is not written at all: BM_SaveUnchanged).
void BM_SaveSettings(benchmark::State& state)
{
    TCatalogue cat;
    LoadFixture(cat, CatalogueCopy(QStringLiteral("save.ini")));
    Timed(state, "save", [&] {
        cat.Placement.Left = cat.Placement.Left == 50 ? 60 : 50;
        SaveSettings(cat);
        return nullptr;
    });
    ReportPeakMemory(state);
}

// The first save after loading with nothing changed, as closing the window after looking
// does: it finds the file holding the catalogue already.
void BM_SaveUnchanged(benchmark::State& state)
{
    const QString file = CatalogueCopy(QStringLiteral("unchanged.ini"));
    for (auto _ : state) {
        state.PauseTiming();
        auto cat = std::make_unique<TCatalogue>();
        LoadFixture(*cat, file);
        state.ResumeTiming();
        SaveSettings(*cat);
        state.PauseTiming();
        cat.reset();
        state.ResumeTiming();
    }
    ReportPeakMemory(state);
}

// One entry changed and the catalogue saved, as every edit in the main window does.
void BM_EditOneEntry(benchmark::State& state)
{
    TCatalogue cat;
    LoadFixture(cat, CatalogueCopy(QStringLiteral("edit.ini")));
    int edits = 0;
    Timed(state, "edit", [&] {
        ++edits;
        cat.Change(edits * 7919 % EntryCount, [edits](TDosBoxApp& app) {
            app.Description = QStringLiteral("Edited %1").arg(edits);
        });
        SaveSettings(cat);
        return nullptr;
    });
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
    LoadFixture(cat);
    for (int i = 0; i < cat.Count(); ++i)
        cat.Change(i, [&](TDosBoxApp& app) {
            app.Category = categoryCount == 1 ? QString()
                                              : QStringLiteral("Category %1").arg(i % categoryCount);
        });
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
    state.counters["items"] = main->findChild<TAppListView*>(QStringLiteral("lvApps"))->Filter()->rowCount();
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

// --- the program as a process, on an X display -------------------------------------------

struct TProgramRun {
    double StartMs = 0; // from starting the process to its main window mapped on the display
    double CloseMs = 0; // from the window manager's close request to the process's end
    double StartCpuMs = 0; // the processor time of the same
    double CloseCpuMs = 0;
    double RssMiB = 0;  // resident memory half a second after the window appeared
    QString Title;
    QString Error;
};

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

QString WindowTitle(xcb_connection_t* connection, xcb_window_t window)
{
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, window, Atom(connection, "_NET_WM_NAME"),
                         XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
        nullptr);
    QString title;
    if (reply)
        title = QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(reply)),
                                  xcb_get_property_value_length(reply));
    free(reply);
    return title;
}

double ResidentMiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Starts the Release program on iniFile, waits for its main window, reads its memory and
// closes the window as a window manager does (WM_DELETE_WINDOW), which saves the catalogue.
TProgramRun RunProgram(const QString& iniFile, const QByteArray& display)
{
    TProgramRun run;
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    // A busy server may refuse a connection now and then.
    for (int attempt = 0; attempt < 10 && xcb_connection_has_error(connection); ++attempt) {
        xcb_disconnect(connection);
        QThread::msleep(200);
        connection = xcb_connect(display.constData(), nullptr);
    }
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        run.Error = QStringLiteral("no X display %1").arg(QString::fromLocal8Bit(display));
        return run;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection);

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
    env.insert(QStringLiteral("DISPLAY"), QString::fromLocal8Bit(display));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(QStringLiteral(TARVIK_PROGRAM));
    process.setArguments({QStringLiteral("/ini:") + iniFile});
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);

    QElapsedTimer timer;
    timer.start();
    process.start();
    xcb_window_t window = 0;
    pollfd fd{xcb_get_file_descriptor(connection), short(POLLIN), 0};
    while (!window && timer.elapsed() < 60000) {
        poll(&fd, 1, 100);
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection)) {
            if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!window && !map->override_redirect) {
                    window = map->window;
                    run.StartMs = double(timer.nsecsElapsed()) / 1e6;
                    run.StartCpuMs = ProcessCpuMs(process.processId());
                }
            }
            free(event);
        }
    }
    if (!window) {
        run.Error = QStringLiteral("no window appeared");
        process.kill();
        process.waitForFinished();
        xcb_disconnect(connection);
        return run;
    }
    run.Title = WindowTitle(connection, window);
    QThread::msleep(500);
    run.RssMiB = ResidentMiB(process.processId());
    const double cpuBeforeClose = ProcessCpuMs(process.processId());
    const double childrenBefore = ChildrenCpuMs();

    xcb_client_message_event_t close{};
    close.response_type = XCB_CLIENT_MESSAGE;
    close.format = 32;
    close.window = window;
    close.type = Atom(connection, "WM_PROTOCOLS");
    close.data.data32[0] = Atom(connection, "WM_DELETE_WINDOW");
    close.data.data32[1] = XCB_CURRENT_TIME;
    timer.restart();
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&close));
    xcb_flush(connection);
    if (!process.waitForFinished(60000)) {
        run.Error = QStringLiteral("the program did not end");
        process.kill();
        process.waitForFinished();
    }
    run.CloseMs = double(timer.nsecsElapsed()) / 1e6;
    run.CloseCpuMs = ChildrenCpuMs() - childrenBefore - cpuBeforeClose;
    xcb_disconnect(connection);
    return run;
}

QByteArray BenchDisplay()
{
    const QByteArray own = qgetenv("TARVIK_BENCH_DISPLAY");
    return own.isEmpty() ? qgetenv("DISPLAY") : own;
}

// The catalogue the program is started on: the fixture's 10,000 entries (range 1) or the same
// settings without entries (range 0).
QString ProgramCatalogue(bool full)
{
    const QString file = Fixture().Folders.AppDataPath +
                         (full ? QStringLiteral("program-full.ini") : QStringLiteral("program-empty.ini"));
    if (QFileInfo::exists(file))
        return file;
    TCatalogue cat;
    LoadFixture(cat);
    if (!full)
        while (cat.Count() > 0)
            cat.Remove(cat.Count() - 1);
    cat.Folders.IniName = file;
    SaveSettings(cat);
    return file;
}

// Start, memory and close of the program on the full catalogue and on the empty one, one run
// of each in turn (medians of the runs): this machine's speed drifts over seconds, and runs
// side by side compare the two under the same conditions. The time of an iteration is the
// full catalogue's start.
void BM_Program(benchmark::State& state)
{
    const QByteArray display = BenchDisplay();
    if (display.isEmpty()) {
        state.SkipWithError("no X display: set TARVIK_BENCH_DISPLAY or DISPLAY (Xvfb will do)");
        for (auto _ : state) {
        }
        return;
    }
    struct TRuns {
        std::vector<double> Starts, Closes, Memory, StartCpu, CloseCpu;
    };
    TRuns runs[2]; // empty, full
    const QString files[2] = {ProgramCatalogue(false), ProgramCatalogue(true)};
    QString title;
    for (auto _ : state) {
        for (int full = 0; full < 2; ++full) {
            const TProgramRun run = RunProgram(files[full], display);
            if (!run.Error.isEmpty()) {
                state.SkipWithError(qPrintable(run.Error));
                return;
            }
            if (full)
                state.SetIterationTime(run.StartMs / 1000.0);
            runs[full].Starts.push_back(run.StartMs);
            runs[full].Closes.push_back(run.CloseMs);
            runs[full].Memory.push_back(run.RssMiB);
            runs[full].StartCpu.push_back(run.StartCpuMs);
            runs[full].CloseCpu.push_back(run.CloseCpuMs);
            title = run.Title;
        }
    }
    if (runs[1].Starts.empty())
        return;
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        return values[values.size() / 2];
    };
    for (int full = 0; full < 2; ++full) {
        const std::string suffix = full ? "" : "_empty";
        Results()["start" + suffix] = median(runs[full].Starts);
        Results()["close" + suffix] = median(runs[full].Closes);
        Results()["memory" + suffix] = median(runs[full].Memory);
        Results()["start" + suffix + "_cpu"] = median(runs[full].StartCpu);
        Results()["close" + suffix + "_cpu"] = median(runs[full].CloseCpu);
    }
    state.counters["start_empty_ms"] = median(runs[0].Starts);
    state.counters["close_ms"] = median(runs[1].Closes);
    state.counters["close_empty_ms"] = median(runs[0].Closes);
    state.counters["rss_MiB"] = median(runs[1].Memory);
    state.SetLabel(title.toStdString());
}

// The table of every measure against its anchor, from what this run measured: wall time and,
// in brackets, processor time.
void PrintTable()
{
    const auto& r = Results();
    const auto get = [&](const std::string& name) { return r.count(name) ? r.at(name) : 0.0; };
    std::printf("\n| measure | value | anchor | ratio | goal |\n|---|---|---|---|---|\n");
    const auto ratioRow = [&](const char* label, const std::string& name, const char* anchorLabel,
                              const std::string& anchor, const char* goal) {
        if (!r.count(name) || !r.count(anchor))
            return;
        const double cpu = get(name + "_cpu");
        const double anchorCpu = get(anchor + "_cpu");
        std::printf("| %s | %.1f ms (cpu %.1f) | %s: %.1f ms (cpu %.1f) | %.2fx (cpu %.2fx) | %s |\n",
                    label, get(name), cpu, anchorLabel, get(anchor), anchorCpu,
                    get(name) / get(anchor), anchorCpu > 0 ? cpu / anchorCpu : 0.0, goal);
    };
    ratioRow("LoadSettings", "load", "minimal parser", "parser", "<= 1.5x");
    ratioRow("SaveSettings", "save", "atomic write of the same bytes", "atomic", "<= 2x");
    if (r.count("edit"))
        std::printf("| one entry edited and persisted | %.1f ms (cpu %.1f) | - | - | <= 25 ms |\n",
                    get("edit"), get("edit_cpu"));
    ratioRow("start -> main window on screen", "start", "empty catalogue", "start_empty", "<= 1.6x");
    ratioRow("close (saving) -> process ended", "close", "empty catalogue", "close_empty", "<= 1.6x");
    if (r.count("memory") && r.count("memory_empty"))
        std::printf("| memory after start | %.1f MiB | empty catalogue: %.1f MiB | +%.1f MiB | <= +25 MiB |\n",
                    get("memory"), get("memory_empty"), get("memory") - get("memory_empty"));
}

} // namespace

BENCHMARK(BM_ShowAppList)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartToMainWindowShown)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndDecodeFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinimalParser)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSettings)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AtomicWrite)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveSettings)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveUnchanged)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditOneEntry)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Program)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // The main window's start looks at the user's folders: keep the benchmark away from them.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    const int result = RunBenchmarks(argc, argv, [] { Fixture(); });
    PrintTable();
    return result;
}
