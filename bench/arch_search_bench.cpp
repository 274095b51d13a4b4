// The longest requests of the two searching solvers, and their bisection
// against the fixed-step scan, kept as the baseline.
#include "arch_search.h"
#include "arch_solver.h"
#include "plain_scan.h"

#include <benchmark/benchmark.h>

using namespace selvan;

namespace {

// A span far shorter than the arc: about 314,000 steps for the scan.
constexpr double WorstSpan = 1;
constexpr double WorstArc = 1200;
// A height just below arc / pi, nearly a semicircle: about 157,000 steps.
constexpr double WorstHeight = 381;
constexpr double WorstHeightArc = 1197;

// A flat arch, 4e-11 rad: the double estimate settles nearly every step here too.
constexpr double FlatHeight = 1e-8;
constexpr double FlatHeightArc = 1000;

// The scan's limits: pi for span over arc, 2 for height over arc.
constexpr double SpanScanLimit = static_cast<double>(Pi);
constexpr double HeightScanLimit = 2;

void Request(benchmark::State& loop, TArchParam first, double firstValue, TArchParam second, double secondValue)
{
    ArchState state{0, 125, 500, 0, 0, 0};
    SavedState saved{};
    bool calculated = false;
    const MessageReporter report = [](const std::string&) {};
    for (auto _ : loop) {
        bool solved = CalculateFromPair(state, saved, calculated, first, firstValue, second, secondValue, report);
        benchmark::DoNotOptimize(solved);
        benchmark::DoNotOptimize(state);
    }
}

void BM_WorstSpanArcRequest(benchmark::State& loop)
{
    Request(loop, pkSpan, WorstSpan, pkArcLength, WorstArc);
}
void BM_WorstHeightArcRequest(benchmark::State& loop)
{
    Request(loop, pkHeight, WorstHeight, pkArcLength, WorstHeightArc);
}

void Bisected(benchmark::State& loop, const ArcSearch& search, long double target)
{
    for (auto _ : loop)
        benchmark::DoNotOptimize(FindAngle(search, target));
}

void Scanned(benchmark::State& loop, long double (*ratio)(double), double limit, long double target)
{
    for (auto _ : loop)
        benchmark::DoNotOptimize(PlainScan(ratio, limit, target));
}

void BM_WorstSpanArcSearch(benchmark::State& loop)
{
    Bisected(loop, SpanArcSearch, WorstSpan / WorstArc);
}
void BM_WorstSpanArcPlainScan(benchmark::State& loop)
{
    Scanned(loop, SpanArcRatio, SpanScanLimit, WorstSpan / WorstArc);
}
void BM_WorstHeightArcSearch(benchmark::State& loop)
{
    Bisected(loop, HeightArcSearch, WorstHeight / WorstHeightArc);
}
void BM_FlatHeightArcSearch(benchmark::State& loop)
{
    Bisected(loop, HeightArcSearch, FlatHeight / FlatHeightArc);
}
void BM_WorstHeightArcPlainScan(benchmark::State& loop)
{
    Scanned(loop, HeightArcRatio, HeightScanLimit, WorstHeight / WorstHeightArc);
}

} // namespace

BENCHMARK(BM_WorstSpanArcRequest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstHeightArcRequest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstSpanArcSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstSpanArcPlainScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstHeightArcSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FlatHeightArcSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstHeightArcPlainScan)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
