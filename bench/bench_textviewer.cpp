// The text viewer on a 50 MB DOS text in code page 437: reading and decoding against the floor
// of reading the file's bytes, showing it in the window, and searching for a text near its end.
#include "BenchUtils.h"
#include "tools/ShowMemo.h"
#include "tools/TextLoader.h"

#include <QApplication>
#include <QTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>


namespace {

constexpr qint64 FileSize = 50LL * 1024 * 1024;
const QString Marker = QStringLiteral("THE-END-IS-NEAR");

struct TFixture {
    QTemporaryDir Dir;
    QString File;

    TFixture()
    {
        File = Dir.path() + QStringLiteral("/MANUAL.TXT");
        // Box drawing, accented letters and plain words, as a DOS manual has them; every
        // twentieth line is long enough to wrap.
        const QByteArray frame("\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB Chapter \x84\x94\x81\r\n");
        const QByteArray line("\xBA Press F1 for help, \x9C 5 for the manual. \xB0\xB1\xB2\xDB words "
                              "and more words in this line.\r\n");
        const QByteArray longLine = QByteArray("A long paragraph without line breaks. ").repeated(8) +
                                    "\r\n";
        QByteArray data;
        data.reserve(FileSize + 4096);
        for (int i = 0; data.size() < FileSize; ++i)
            data.append(i % 20 == 0 ? longLine : (i % 10 == 5 ? frame : line));
        data.append(Marker.toLatin1() + "\r\nlast line\r\n");
        QFile file(File);
        file.open(QIODevice::WriteOnly);
        file.write(data);
    }
};

TFixture& Fixture()
{
    static TFixture fixture;
    return fixture;
}

QByteArray ReadAll(const QString& name)
{
    QFile file(name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// The floor: the file's bytes in memory.
void BM_ReadBytesFloor(benchmark::State& state)
{
    for (auto _ : state) {
        const QByteArray bytes = ReadAll(Fixture().File);
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.counters["file_MiB"] = double(QFileInfo(Fixture().File).size()) / (1024.0 * 1024.0);
    state.SetBytesProcessed(state.iterations() * QFileInfo(Fixture().File).size());
}

// What the viewer does before the text goes to the view.
void BM_ReadAndDecode437(benchmark::State& state)
{
    for (auto _ : state) {
        TViewerText loaded;
        if (!ReadViewerText(Fixture().File, 437, loaded) || loaded.PageRefused)
            state.SkipWithError("437 refused");
        benchmark::DoNotOptimize(loaded.Text.constData());
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(Fixture().File).size());
    ReportPeakMemory(state);
}

// Decoding alone, the bytes already in memory.
void BM_Decode437(benchmark::State& state)
{
    QByteArray bytes = ReadAll(Fixture().File);
    for (auto _ : state) {
        QString text;
        int markSize = 0;
        if (!DecodeViewerText(bytes, 437, text, markSize))
            state.SkipWithError("437 refused");
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

void ShowInViewer(TShowTextDialog& viewer)
{
    viewer.Execute(QStringLiteral("Manual"), Fixture().File, {}, {}, {}, {}, {}, {}, {},
                   QPoint(10, 10), 1, TShowDlgType::stShow, sbSearch | sbCodepage, 437);
}

// The whole showing: reading, decoding, filling the view, first painting. max_blocked_ms is
// the longest time the window's event loop did not run meanwhile (a 5 ms timer's longest gap).
void BM_ShowInWindow(benchmark::State& state)
{
    TShowTextDialog viewer;
    QElapsedTimer sinceTick;
    qint64 maxBlocked = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        maxBlocked = std::max(maxBlocked, sinceTick.restart());
    });
    for (auto _ : state) {
        viewer.close();
        sinceTick.start();
        ticker.start();
        ShowInViewer(viewer);
        QApplication::processEvents();
        maxBlocked = std::max(maxBlocked, sinceTick.elapsed());
        ticker.stop();
    }
    state.counters["max_blocked_ms"] = double(maxBlocked);
    ReportPeakMemory(state);
}

// A search from the top for a text near the end, in the shown text.
void BM_SearchNearEnd(benchmark::State& state)
{
    TShowTextDialog viewer;
    ShowInViewer(viewer);
    QPlainTextEdit* area = viewer.TextArea();
    for (auto _ : state) {
        area->setTextCursor(QTextCursor(area->document()));
        if (!viewer.SearchText(false, Marker, false, frDown | frMatchCase))
            state.SkipWithError("marker not found");
    }
    ReportPeakMemory(state);
}

} // namespace

BENCHMARK(BM_ReadBytesFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAndDecode437)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode437)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ShowInWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchNearEnd)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    return RunBenchmarks(argc, argv, [] { Fixture(); });
}
