#pragma once
// Pieces every benchmark program shares.
#include "catalogue/AppSettings.h"

#include <QApplication>

#include <benchmark/benchmark.h>
#include <memory>
#include <sys/resource.h>

// The process's peak resident memory so far, as the counter peak_rss_MiB.
inline void ReportPeakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
}

// Runs the registered benchmarks in an offscreen application, after prepare() has built the
// fixture (outside the measured time).
template <class TPrepare>
int RunBenchmarks(int argc, char** argv, TPrepare prepare)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
