// What one paint of Selvan's main window costs: the sketch worked out as
// data, its replay on an image, and a whole offscreen grab of the window.
#include "canvas.h"
#include "classic_font.h"
#include "mathematics.h"
#include "sketch_plan.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

// The main window's client area.
constexpr selvan::SketchArea WindowArea{.ClientWidth = 232, .FontHeight = -11};

// Solves span 500 with height 125, which gives a radius of (250² + 125²) / (2 · 125) = 312.5; the
// empty reporter drops any refusal message.
selvan::ArchState DefaultArch()
{
    selvan::ArchState arch{};
    selvan::SavedState saved{};
    bool calculated = false;
    selvan::CalculateFromPair(arch, saved, calculated, selvan::pkSpan, 500, selvan::pkHeight, 125,
        [](const std::string&) {});
    return arch;
}

void PlanSketch(benchmark::State& state)
{
    // Solved before the loop, so the timing covers planning alone.
    const selvan::ArchState arch = DefaultArch();
    for (auto _ : state)
        benchmark::DoNotOptimize(selvan::PlanSketch(arch, selvan::SketchLayout{}, WindowArea, "."));
}
BENCHMARK(PlanSketch);

void ReplaySketch(benchmark::State& state)
{
    const selvan::SketchPlan plan = selvan::PlanSketch(DefaultArch(), selvan::SketchLayout{}, WindowArea, ".");
    QImage image(232, 438, QImage::Format_RGB32);
    for (auto _ : state) {
        // A new painter for each pass, since its destructor must release the image before the next
        // one can begin; its set-up is therefore timed too.
        QPainter painter(&image);
        painter.setFont(selvan::ClassicFont());
        selvan::ReplaySketch(painter, plan.Ops);
    }
}
BENCHMARK(ReplaySketch);

void GrabWholeWindow(benchmark::State& state)
{
    selvan::TMainFrame frame([](const std::string&) {});
    // Showing the window and draining its events first keeps that one-time work out of the timed
    // grabs.
    frame.show();
    QApplication::processEvents();
    for (auto _ : state)
        benchmark::DoNotOptimize(frame.grab());
}
BENCHMARK(GrabWholeWindow);

} // namespace

int main(int argc, char* argv[])
{
    // Qt picks its platform plugin while constructing QApplication, so the default must be set
    // before; a value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
