/*
 * Checks the animated beat display in the header: where it sits, how its waveform is built, when a
 * beat counts, what a tick repaints and what ends up in the pixels. A tick takes a snapshot from
 * the beat provider, judges its age against the clock and derives phase and pulse from it; it also
 * moves the sweep on. The waveform takes its height from the pulse and rests at a fixed height
 * without a valid beat. The clock is set by hand, so ages and phases are exact.
 */
#include <gtest/gtest.h>

#include "ui/rig/ManualUiClock.h"
#include "ui/rig/Painting.h"
#include "ui/rig/RepaintLog.h"
#include "ui/suite/EffectsWindowContentFixture.h"
#include "ui/suite/SuitePaint.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>

namespace
{
constexpr double wrap = 4294967296.0; // the millisecond counter's period

/** A transport playing at 120 bpm from quarter note 4, stamped at a counter value. */
BeatPulse::Snapshot playing (juce::uint32 capturedAt, double bpm = 120.0, bool isPlaying = true)
{
    // Quarter note 4 is a whole number, so the phase is 0 at the stamp and follows from the age
    // alone: 50 ms at 120 bpm is 0.1 of a beat.
    return { bpm, 4.0, isPlaying, capturedAt };
}

using SuitePaint::under;

juce::Colour pixel (const Painting& painting, float x, float y)
{
    // Turns a point in the content's units into image pixels, which differ from them at scale 2,
    // and takes the top left pixel of the unit square.
    const auto at = painting.pixelsOf ({ x, y, 1.0f, 1.0f }).getPosition();
    return painting.image.getPixelAt (at.x, at.y);
}

/** The waveform's ink (teal through orange) at x across the row. */
juce::Colour inkAt (const BeatScreen& screen, float x)
{
    const auto row = screen.getWaveformRow();
    const auto t = (x - row.getX()) / row.getWidth();
    const auto middle = HeaderLook::accentTeal.interpolatedWith (HeaderLook::accentOrange, 0.5f);
    // Two straight blends meet at the middle colour: a quarter of the way across is half way from
    // teal to the middle, three quarters is half way from there to orange.
    return t < 0.5f ? HeaderLook::accentTeal.interpolatedWith (middle, 2.0f * t) : middle.interpolatedWith (HeaderLook::accentOrange, 2.0f * t - 1.0f);
}
} // namespace

// The shown widths are the content's width less 525: 818 gives 293, and the waveform row is
// another 28 px shorter, 265. At 601 only 76 px would remain, one less than the smallest width
// shown.
TEST (BeatScreen, SitsAtTheHeadersRightEndWithTwoBurstsAtTheStandardSizeAndThreeFromA375PxRow)
{
    const struct
    {
        int contentWidth;
        bool shown;
        float width;
        int bursts;
    } cases[] {
        { 818, true, 293.0f, 2 }, // the header band is 774 px wide
        { 927, true, 402.0f, 2 }, // a 374 px row
        { 928, true, 403.0f, 3 }, // a 375 px row
        { 602, true, 77.0f, 2 },  // a 558 px band: 80 px of room
        { 601, false, 0.0f, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.contentWidth);
        VocalToolsContent tools;
        const auto& screen = tools.open (c.contentWidth, 620).getBeatScreen();
        ASSERT_EQ (screen.isShown(), c.shown);
        if (! c.shown)
        {
            // A hidden screen must report an empty area, so that a tick has nothing to repaint.
            EXPECT_TRUE (screen.getRepaintArea().isEmpty());
            continue;
        }
        EXPECT_EQ (screen.getWidth(), c.width);
        // The row starts 14 px inside the screen, at 505.5, and ends 14 px before its right edge.
        EXPECT_EQ (screen.getWaveformRow(), juce::Rectangle<float> (22.0f + 469.5f + 14.0f, 18.5f + 10.14f, c.width - 28.0f, 14.72f));
        EXPECT_EQ (screen.getBurstCount(), c.bursts);
    }
}

TEST (BeatScreen, TheBurstsHoldStillAtAmplitudePointFiveFiveWithoutABeatAndSwellWithThePulse)
{
    VocalToolsContent tools;
    const auto& screen = tools.open().getBeatScreen();
    const auto row = screen.getWaveformRow();
    const auto halfHeight = 7.36f;
    const auto centre = row.getCentreY();
    ASSERT_FLOAT_EQ (centre, 18.5f + 17.5f);

    // The resting amplitude is 0.55 of the half height 7.36, about 4.05 px either side of the
    // centre at 36. The pulse of 0.8 must have no effect, because the flag before it says there is
    // no beat.
    const auto still = screen.buildWaveform ({ 0.3f, false, 0.8f, 0.4 });
    EXPECT_EQ (still.getBounds(), screen.buildWaveform ({}).getBounds()) << "pulse and phase count only with a beat";
    // The even burst peaks at its seventh point (height 1), the odd one, turned, dips there.
    EXPECT_NEAR (still.getBounds().getY(), centre - 0.55f * halfHeight, 1.0e-4f);
    EXPECT_NEAR (still.getBounds().getBottom(), centre + 0.55f * halfHeight, 1.0e-4f);
    EXPECT_NEAR (still.getBounds().getX(), row.getX(), 1.0e-4f);
    EXPECT_NEAR (still.getBounds().getRight(), row.getRight(), 1.0e-4f);

    // A full pulse lifts the amplitude to 1, and each point ripples by up to a tenth.
    const auto swollen = screen.buildWaveform ({ 0.0f, true, 1.0f, 0.0 }).getBounds();
    // The crest has to lie between 6.62 and 8.10 px above the centre, so its ripple may carry it
    // past the row's top edge, which is 7.36 px above.
    EXPECT_LT (swollen.getY(), centre - 0.9f * halfHeight);
    EXPECT_GE (swollen.getY(), centre - 1.1f * halfHeight - 1.0e-4f);

    // The turned burst mirrors the upright one in both directions, apart from its ripple.
    juce::Path firstBurst, secondBurst;
    bool inSecond = false;
    for (juce::Path::Iterator it (still); it.next();)
    {
        // Becomes true at the second sub-path and then stays so. At the first one firstBurst is
        // still empty, which keeps the opening point in the first burst.
        inSecond = inSecond || (it.elementType == juce::Path::Iterator::startNewSubPath && ! firstBurst.isEmpty());
        auto& burst = inSecond ? secondBurst : firstBurst;
        if (it.elementType == juce::Path::Iterator::startNewSubPath)
            burst.startNewSubPath (it.x1, it.y1);
        else
            burst.lineTo (it.x1, it.y1);
    }
    const auto cell = row.getWidth() / 2.0f;
    // Mirrors the second burst on both axes about the centre of its own cell, 1.5 cells in, and
    // then moves it one cell to the left, onto the first.
    secondBurst.applyTransform (juce::AffineTransform::scale (-1.0f, -1.0f, row.getX() + 1.5f * cell, centre).translated (-cell, 0.0f));
    EXPECT_TRUE (firstBurst.getBounds().toNearestInt() == secondBurst.getBounds().toNearestInt());
}

// A snapshot counts while it is less than 250 ms old: 249 ms at 120 bpm still gives phase 0.498,
// 250 ms gives no beat. A tempo of 1 bpm counts as no beat even while playing.
TEST (BeatScreen, TheBeatIsFreshAlikeForTheHeaderAndTheContent)
{
    struct Case
    {
        const char* what;
        std::function<BeatPulse::Snapshot (ManualUiClock&)> beat; // given the clock at the tick; null: no provider
        double phase;                                             // negative: no beat
        double startMs = 100000.0;
    };
    // In the wrap case the counter stands at 20 and the stamp lies 30 before the wrap, so the
    // unsigned difference is 50 ms. A stamp made during the tick can be 1 ms ahead of the tick's
    // own reading; it must count as age 0, not as a huge unsigned age.
    const Case cases[] {
        { "no provider", nullptr, -1.0 },
        { "stopped", [] (ManualUiClock& clock)
          { return playing (clock.millisecondCounter(), 120.0, false); },
          -1.0 },
        { "1 bpm", [] (ManualUiClock& clock)
          { return playing (clock.millisecondCounter(), 1.0); },
          -1.0 },
        { "249 ms old", [] (ManualUiClock& clock)
          { return playing (clock.millisecondCounter() - 249); },
          0.498 },
        { "250 ms old", [] (ManualUiClock& clock)
          { return playing (clock.millisecondCounter() - 250); },
          -1.0 },
        { "stamped while the tick reads it", [] (ManualUiClock& clock)
          { clock.advance (1.0); return playing (clock.millisecondCounter()); },
          0.0 },
        { "50 ms old across the counter's wrap", [] (ManualUiClock&)
          { return playing ((juce::uint32) (juce::int64) (wrap - 30.0)); },
          0.1, wrap + 20.0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ManualUiClock clock (c.startMs);
        // Makes a separate function for each receiver. The case without a beat has to return a
        // null function, not a wrapper around one, so that the receiver sees no provider.
        const auto provider = [&]() -> std::function<BeatPulse::Snapshot()>
        {
            if (! c.beat)
                return nullptr;
            return [&]
            { return c.beat (clock); };
        };

        HeaderBar header;
        header.beatInfoProvider = provider();
        UiTick::run (header);

        VocalToolsContent tools;
        auto& content = tools.open();
        content.beatInfoProvider = provider();
        UiTick::run (content);

        const auto valid = c.phase >= 0.0;
        // One tick brings the pulse to 0.65 of exp(-3.5 * phase): 0.65 at phase 0, about 0.46 at
        // phase 0.1.
        const auto pulse = valid ? 0.65 * std::exp (-3.5 * c.phase) : 0.0;
        EXPECT_EQ (header.isBeatActive(), valid);
        EXPECT_EQ (content.getBeat().isValid(), valid);
        EXPECT_NEAR (header.getBeatPhase(), std::max (c.phase, 0.0), 1.0e-9);
        EXPECT_NEAR (content.getBeat().getPhase(), std::max (c.phase, 0.0), 1.0e-9);
        EXPECT_NEAR (header.getBeatPulse(), pulse, 1.0e-6);
        EXPECT_NEAR (content.getBeat().getPulse(), pulse, 1.0e-6);
    }
}

TEST (BeatScreen, TheSweepCrossesEveryEightyTicksAndEachTickRepaintsOnlyTheScreen)
{
    ManualUiClock clock;
    VocalToolsContent tools;
    auto& content = tools.open();
    content.setVisible (true);
    RepaintLog log (content);
    UiTick::run (content); // the first tick of a content just shown repaints it whole
    log.clear();

    UiTick::run (content);
    // This is the second tick, and each moves the sweep by 1/80, which makes 0.025.
    EXPECT_FLOAT_EQ (content.getSweepPhase(), 0.025f);
    const auto area = content.getBeatScreen().getRepaintArea();
    // The bezel (491.5 .. 784.5 with its shadow down to 63.5), grown by 8 px and kept within the header band grown by
    // 8 px.
    EXPECT_EQ (area, juce::Rectangle<int> (483, 10, 310, 62));
    // The area reaches down to 72, but what the content logs ends at 70.
    EXPECT_EQ (log.areas(), std::vector<juce::Rectangle<int>> { area.withBottom (70) });
    EXPECT_FALSE (area.intersects (content.suitePresetBox.getBounds())) << "the selector beside it is not repainted";

    for (int tick = 2; tick < 40; ++tick)
        UiTick::run (content);
    EXPECT_NEAR (content.getSweepPhase(), 0.5f, 1.0e-4f);
    for (int tick = 40; tick < 80; ++tick)
        UiTick::run (content);
    // Adding a half before folding treats 0.9999 and 0.0001 alike, since the summed steps may stop
    // just short of 1 or just past the start.
    EXPECT_NEAR (std::fmod (content.getSweepPhase() + 0.5f, 1.0f), 0.5f, 1.0e-4f) << "back at the start after 80 ticks (4 s)";
    // One entry for each tick since the log was cleared: 1, then 38, then 40.
    EXPECT_EQ (log.areas(), std::vector<juce::Rectangle<int>> (79, area.withBottom (70)));

    // A header too narrow for the screen has nothing to animate.
    VocalToolsContent narrowTools;
    auto& narrow = narrowTools.open (601, 620);
    narrow.setVisible (true);
    RepaintLog narrowLog (narrow);
    UiTick::run (narrow);
    narrowLog.clear();
    UiTick::run (narrow);
    EXPECT_TRUE (narrowLog.areas().empty());
}

TEST (BeatScreen, PaintsItsBezelPlotAndBurstsStillWithoutABeatAndSwollenOnIt)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE ("scale " + juce::String (scale));
        ManualUiClock clock;
        VocalToolsContent tools;
        auto& content = tools.open();
        const auto& screen = content.getBeatScreen();
        // Painted before a provider is set, as the resting picture the later one is compared with.
        const auto still = Painting::of (content, scale);

        // The bezel between its inner rim and the screen, at mid height: its gradient, 0.512 of the way down.
        const auto bezelTop = 18.5f;
        // The gradient reaches its second colour at 0.55 of the bezel's 43 px; 22 px down is 0.512
        // of the height, so t is 0.93.
        const auto t = (40.5f - bezelTop) / 43.0f / 0.55f;
        EXPECT_TRUE (pixelIs (still, { 779.5f, 40.5f }, juce::Colour (0xff1a2630).interpolatedWith (juce::Colour (0xff0c141a), t), 2)) << "bezel";

        // A vertical plot line a sixth of the way across, clear of the scan lines and the bursts.
        const auto plot = screen.getPlot();
        const auto lineX = (float) juce::roundToInt (plot.getX() + plot.getWidth() / 6.0f);
        // The expected colour is teal laid thinly over the pixel two to the right, so the check
        // does not depend on the plot's own shade.
        EXPECT_TRUE (pixelIs (still, { lineX + 0.5f, 49.5f }, under (pixel (still, lineX + 2.5f, 49.5f), HeaderLook::accentTeal, 0x09), 1)) << "plot line";
        EXPECT_TRUE (pixelIs (still, { lineX + 1.5f, 49.5f }, pixel (still, lineX + 2.5f, 49.5f), 1)) << "one pixel wide";
        EXPECT_TRUE (pixelIs (still, { 600.5f, plot.getY() + 12.0f }, under (pixel (still, 600.5f, plot.getY() + 13.0f), HeaderLook::accentTeal, 0x26), 2)) << "centre line";

        // The first burst's crest: ink at amplitude 0.55, nothing bright above it.
        const auto row = screen.getWaveformRow();
        const auto crestX = row.getX() + 0.32f * row.getWidth() / 2.0f;
        const auto crestY = row.getCentreY() - 0.55f * 7.36f;
        EXPECT_TRUE (holdsInk (still, { crestX - 1.0f, crestY, 2.0f, 3.0f }, inkAt (screen, crestX), 50)) << "the stroke at the crest";
        // Reaches from 1 px above the row to 2 px above the still crest, about 2.3 px: clear of
        // the resting stroke, but crossed once the crest climbs towards the row's top.
        const juce::Rectangle<float> aboveCrest (crestX - 1.0f, row.getY() - 1.0f, 2.0f, crestY - 2.0f - (row.getY() - 1.0f));
        EXPECT_FALSE (holdsInk (still, aboveCrest, inkAt (screen, crestX), 60)) << "nothing above the still crest";

        content.beatInfoProvider = [&clock]
        { return playing (clock.millisecondCounter()); };
        // One tick would leave the pulse at 0.65. The clock stands still and each snapshot is
        // stamped anew, so the phase stays 0 while the pulse climbs past 0.95.
        for (int tick = 0; tick < 4; ++tick)
            UiTick::run (content);
        ASSERT_GT (content.getBeat().getPulse(), 0.95f);
        const auto swollen = Painting::of (content, scale);
        EXPECT_TRUE (holdsInk (swollen, aboveCrest, inkAt (screen, crestX), 60)) << "on the beat the crest rises";
        EXPECT_TRUE (pixelIs (swollen, { 779.5f, 40.5f }, pixel (still, 779.5f, 40.5f), 0)) << "the bezel stays";
    }
}

TEST (BeatScreen, TheSweepsTrailStaysOnThePlot)
{
    ManualUiClock clock;
    VocalToolsContent tools;
    auto& content = tools.open();
    UiTick::run (content); // the sweep 0.025 across: its trail would reach 25 px to the left of the plot
    const auto plot = content.getBeatScreen().getPlot();
    const auto atTheStart = Painting::of (content);
    // Another 39 ticks take the sweep far from the left edge, so the second painting shows that
    // edge without a trail. With no beat provided the bursts rest in both.
    for (int tick = 1; tick < 40; ++tick)
        UiTick::run (content);
    const auto midway = Painting::of (content);

    // The three distances lie within the 25 px the trail could reach, so a trail not clipped to
    // the plot would make the colours differ.
    for (const auto left : { 2.5f, 12.5f, 22.5f })
        EXPECT_EQ (pixel (atTheStart, plot.getX() - left, plot.getCentreY()), pixel (midway, plot.getX() - left, plot.getCentreY())) << left;
}
