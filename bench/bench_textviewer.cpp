// The text viewer on a 50 MiB DOS text in code page 437 (and a 200 MiB one for the window's
// responsiveness): reading and decoding against the floor of reading the file's bytes, showing
// it in the window (time, the window's longest freeze, peak memory, memory kept after closing),
// showing it again under another code page, a plain QPlainTextEdit with the same text as the
// anchor, and searching for a text near its end.
#include "BenchUtils.h"
#include "tools/ShowMemo.h"
#include "tools/TextLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>

#include <map>

namespace {

const QString Marker = QStringLiteral("THE-END-IS-NEAR");

// A value of /proc/self/status in MiB ("VmRSS" resident now, "VmHWM" the peak).
double StatusMiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(QByteArray(key) + ':'))
            return line.mid(qstrlen(key) + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

double ResidentMiB()
{
    return StatusMiB("VmRSS");
}

double PeakMiB()
{
    return StatusMiB("VmHWM");
}

// Starts a new peak from what is resident now (Linux: writing 5 to clear_refs).
void ResetPeakMemory()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// Box drawing, accented letters and plain words, as a DOS manual has them; every twentieth
// line is long enough to wrap.
QString WriteManual(const QString& file, qint64 size)
{
    const QByteArray frame("\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB Chapter \x84\x94\x81\r\n");
    const QByteArray line("\xBA Press F1 for help, \x9C 5 for the manual. \xB0\xB1\xB2\xDB words "
                          "and more words in this line.\r\n");
    const QByteArray longLine = QByteArray("A long paragraph without line breaks. ").repeated(8) +
                                "\r\n";
    QByteArray data;
    data.reserve(size + 4096);
    for (int i = 0; data.size() < size; ++i)
        data.append(i % 20 == 0 ? longLine : (i % 10 == 5 ? frame : line));
    data.append(Marker.toLatin1() + "\r\nlast line\r\n");
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(data);
    return file;
}

struct TFixture {
    QTemporaryDir Dir;
    std::map<int, QString> Files; // by size in MiB

    const QString& File(int mebibytes = 50)
    {
        QString& file = Files[mebibytes];
        if (file.isEmpty())
            file = WriteManual(Dir.path() + QStringLiteral("/MANUAL%1.TXT").arg(mebibytes),
                               qint64(mebibytes) * 1024 * 1024);
        return file;
    }
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

double FileMiB(const QString& file)
{
    return double(QFileInfo(file).size()) / (1024.0 * 1024.0);
}

QByteArray ReadAll(const QString& name)
{
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The longest time the event loop did not run while it was watched: the longest gap between
// two ticks of a 5 ms timer.
class TFreezeMeter {
public:
    TFreezeMeter()
    {
        FTicker.setInterval(5);
        QObject::connect(&FTicker, &QTimer::timeout,
                         [this] { FLongest = std::max(FLongest, FSinceTick.restart()); });
    }
    void Start()
    {
        FSinceTick.start();
        FTicker.start();
    }
    qint64 Stop()
    {
        FLongest = std::max(FLongest, FSinceTick.elapsed());
        FTicker.stop();
        return FLongest;
    }

private:
    QTimer FTicker;
    QElapsedTimer FSinceTick;
    qint64 FLongest = 0;
};

// Runs the event loop for ms milliseconds.
void RunEvents(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the viewer's text is there.
void WaitUntilShown(TShowTextDialog& viewer)
{
    auto* loader = viewer.findChild<TTextLoader*>();
    if (!viewer.Loading())
        return;
    QEventLoop loop;
    QObject::connect(loader, &TTextLoader::Loaded, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the viewer's worker threads have ended.
void WaitUntilIdle(TShowTextDialog& viewer)
{
    auto* loader = viewer.findChild<TTextLoader*>();
    while (loader->Busy())
        RunEvents(5);
}

void ShowInViewer(TShowTextDialog& viewer, const QString& file)
{
    viewer.Execute(QStringLiteral("Manual"), file, {}, {}, {}, {}, {}, {}, {}, QPoint(10, 10), 1,
                   TShowDlgType::stShow, sbSearch | sbCodepage, 437);
}

// The floor: the file's bytes in memory.
void BM_ReadBytesFloor(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray bytes = ReadAll(Fixture().File());
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["file_MiB"] = FileMiB(Fixture().File());
    state.SetBytesProcessed(state.iterations() * QFileInfo(Fixture().File()).size());
}

// What ReadViewerText does: the whole text as one string.
void BM_ReadAndDecode437(benchmark::State& state)
{
    ResetPeakMemory();
    for (auto _ : state) {
        TViewerText loaded;
        if (!ReadViewerText(Fixture().File(), 437, loaded) || loaded.PageRefused)
            state.SkipWithError("437 refused");
        benchmark::DoNotOptimize(loaded.Text.constData());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(Fixture().File()).size());
    state.counters["peak_MiB"] = PeakMiB();
}

// Decoding alone, the bytes already in memory.
void BM_Decode437(benchmark::State& state)
{
    QByteArray bytes = ReadAll(Fixture().File());
    for (auto _ : state) {
        QString text;
        int markSize = 0;
        if (!DecodeViewerText(bytes, 437, text, markSize))
            state.SkipWithError("437 refused");
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

// The whole showing of a file of range(0) MiB, opened, closed and opened again (one iteration
// each): the time until the text is shown, max_blocked_ms the window's longest freeze from the
// call until a second after the text is there (the background layout runs then), peak_MiB the
// process's peak resident memory while it is shown, kept_MiB what stays resident after closing
// compared with before the first showing (after a small text was shown and closed), close_ms the longest closing (the window's thread
// is busy for that long too).
void BM_ShowInWindow(benchmark::State& state)
{
    const QString file = Fixture().File(int(state.range(0)));
    TShowTextDialog viewer;
    TFreezeMeter freezes;
    // The first text shown sets up fonts, glyph caches and the window for good: a small one
    // first, so that kept_MiB tells what the large text leaves behind.
    const QString warmUp = WriteManual(Fixture().Dir.path() + QStringLiteral("/WARMUP.TXT"), 64 * 1024);
    ShowInViewer(viewer, warmUp);
    WaitUntilShown(viewer);
    RunEvents(200);
    viewer.close();
    WaitUntilIdle(viewer);
    const double before = ResidentMiB();
    double peak = 0;
    double kept = 0;
    qint64 closeMs = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        freezes.Start();
        ShowInViewer(viewer, file);
        WaitUntilShown(viewer);
        state.PauseTiming();
        RunEvents(1000);
        freezes.Stop();
        peak = std::max(peak, PeakMiB());
        QElapsedTimer closing;
        closing.start();
        viewer.close();
        closeMs = std::max(closeMs, closing.elapsed());
        // A large text is freed on a worker thread after closing.
        WaitUntilIdle(viewer);
        kept = ResidentMiB() - before;
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = FileMiB(file);
    state.counters["max_blocked_ms"] = double(freezes.Stop());
    state.counters["peak_MiB"] = peak;
    state.counters["peak_x_file"] = peak / FileMiB(file);
    state.counters["kept_MiB"] = kept;
    state.counters["close_ms"] = double(closeMs);
}

// Another code page for the shown text (the text is read again): the peak while it is built
// beside what is shown.
void BM_ChangeCodePage(benchmark::State& state)
{
    const QString file = Fixture().File();
    TShowTextDialog viewer;
    ShowInViewer(viewer, file);
    WaitUntilShown(viewer);
    double peak = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        viewer.ShowFile(file);
        WaitUntilShown(viewer);
        peak = std::max(peak, PeakMiB());
    }
    state.counters["peak_MiB"] = peak;
    viewer.close();
}

// The anchor: the same text in a plain QPlainTextEdit, shown.
void BM_PlainTextEditAnchor(benchmark::State& state)
{
    double peak = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        QPlainTextEdit edit;
        edit.resize(845, 512);
        {
            TViewerText loaded;
            ReadViewerText(Fixture().File(), 437, loaded);
            edit.setPlainText(loaded.Text);
        }
        edit.show();
        QApplication::processEvents();
        peak = std::max(peak, PeakMiB());
    }
    state.counters["peak_MiB"] = peak;
}

// A search from the top for a text near the end, in the shown text.
void BM_SearchNearEnd(benchmark::State& state)
{
    TShowTextDialog viewer;
    ShowInViewer(viewer, Fixture().File());
    WaitUntilShown(viewer);
    QPlainTextEdit* area = viewer.TextArea();
    for (auto _ : state) {
        area->setTextCursor(QTextCursor(area->document()));
        if (!viewer.SearchText(false, Marker, false, frDown | frMatchCase))
            state.SkipWithError("marker not found");
    }
}

} // namespace

BENCHMARK(BM_ReadBytesFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndDecode437)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode437)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowInWindow)->Unit(benchmark::kMillisecond)->Arg(50)->Arg(200)->Iterations(2);
BENCHMARK(BM_ChangeCodePage)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PlainTextEditAnchor)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SearchNearEnd)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { Fixture().File(); });
}
