// The longest requests of the two searching solvers, and their searches
// against the plain scan that visits every candidate.
#include "arch_search.h"
#include "arch_solver.h"
#include "plain_scan.h"

#include <benchmark/benchmark.h>

using namespace selvan;

namespace {

// A span far shorter than the arc: about 314,000 candidates.
constexpr double WorstSpan = 1;
constexpr double WorstArc = 1200;
// A height just below arc / pi, nearly a semicircle: about 157,000 candidates.
constexpr double WorstHeight = 381;
constexpr double WorstHeightArc = 1197;

void Request(benchmark::State& loop, TArchParam first, double firstValue, TArchParam second, double secondValue)
{
    ArchState state{0, 125, 500, 0, 0, 0};
    SavedState saved{};
    bool calculated = false;
    const MessageReporter report = [](const std::string&) {};
    for (auto _ : loop) {
        const bool solved = CalculateFromPair(state, saved, calculated, first, firstValue, second, secondValue, report);
        benchmark::DoNotOptimize(solved);
        benchmark::DoNotOptimize(state);
    }
}

void BM_WorstSpanArcRequest(benchmark::State& loop) { Request(loop, pkSpan, WorstSpan, pkArcLength, WorstArc); }
void BM_WorstHeightArcRequest(benchmark::State& loop)
{
    Request(loop, pkHeight, WorstHeight, pkArcLength, WorstHeightArc);
}

template <typename Search>
void Searched(benchmark::State& loop, Search search, const FixedStepScan& scan, long double (*ratio)(double),
              long double target)
{
    const ArchRatio function = ratio;
    for (auto _ : loop)
        benchmark::DoNotOptimize(search(scan, function, target, ArcScanTolerance));
}

void BM_WorstSpanArcSearch(benchmark::State& loop)
{
    Searched(loop, FindFirstWithin, SpanArcScan, SpanArcRatio, WorstSpan / WorstArc);
}
void BM_WorstSpanArcPlainScan(benchmark::State& loop)
{
    Searched(loop, PlainScan, SpanArcScan, SpanArcRatio, WorstSpan / WorstArc);
}
void BM_WorstHeightArcSearch(benchmark::State& loop)
{
    Searched(loop, FindFirstWithin, HeightArcScan, HeightArcRatio, WorstHeight / WorstHeightArc);
}
void BM_WorstHeightArcPlainScan(benchmark::State& loop)
{
    Searched(loop, PlainScan, HeightArcScan, HeightArcRatio, WorstHeight / WorstHeightArc);
}

} // namespace

BENCHMARK(BM_WorstSpanArcRequest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstHeightArcRequest)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstSpanArcSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstSpanArcPlainScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstHeightArcSearch)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WorstHeightArcPlainScan)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
