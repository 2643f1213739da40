// One paint of the Output panel's gain-reduction meter, as its 60 Hz repaints ask for it while the limiter works:
// the full well at its size in the panel (30 x 67) and the compact one (20 x 40), at the window scales 1 and 2, into
// an image as the window would. The column stands at 6 dB with its glow and a peak line above it.

#include "ui/common/UiClock.h"
#include "ui/sections/GrMeterWell.h"

#include <benchmark/benchmark.h>

namespace
{
class TickClock final : public UiClock
{
public:
    juce::uint32 millisecondCounter() const override { return (juce::uint32) nowMs; }
    double highResolutionMs() const override { return nowMs; }
    double nowMs = 1000.0;
};

void BM_GrMeterWellPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    TickClock clock;
    const UiClock::Replacement replacement (clock);
    const auto full = state.range (1) != 0;
    const auto width = full ? 30 : 20;
    const auto height = full ? 67 : 40;
    GrMeterWell well;
    well.setSize (width, height);
    for (const auto [reductionDb, ticks] : { std::pair { 12.0f, 30 }, std::pair { 6.0f, 20 } })
    {
        well.target = reductionDb / 24.0f;
        for (int tick = 0; tick < ticks; ++tick)
        {
            clock.nowMs += 16.0;
            UiTick::run (well);
        }
    }

    const auto scale = (int) state.range (0);
    juce::Image image (juce::Image::ARGB, width * scale, height * scale, true);
    const auto paintOnce = [&]
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale ((float) scale));
        well.paintEntireComponent (g, true);
    };
    paintOnce(); // the caption's typeface is loaded, and the still parts are drawn into their image, only once
    for (auto _ : state)
    {
        paintOnce();
        benchmark::DoNotOptimize (image.getPixelAt (10, 30));
    }
}
} // namespace

BENCHMARK (BM_GrMeterWellPaint)->ArgNames ({ "scale", "full" })->ArgsProduct ({ { 1, 2 }, { 1, 0 } })->Unit (benchmark::kMicrosecond);
