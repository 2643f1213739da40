/*
 * Checks a meter strip's layout, texts, timing, pictures and repaints against worked values, on a
 * clock that moves only when a test moves it. A test typically writes amplitudes or loudness into
 * the fixture's readings, runs a tick, which advances the clock and then calls the strip, and
 * reads the result back as text, state, pixels or logged repaint areas. The clock, the readings
 * and the environment are shared by the strip and its children, so the order matters: variables
 * are set after the defaults have been unset and before the strip reads them. The texts, the tick
 * length and the plate are also checked directly through static functions.
 */
#include <gtest/gtest.h>

#include "ui/displays/MeterFixture.h"
#include "ui/rig/Drawing.h"
#include "ui/rig/Painting.h"
#include "ui/rig/RepaintLog.h"
#include "ui/rig/Snapshots.h"
#include "ui/rig/SyntheticMouse.h"
#include "ui/theme/HeaderLook.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>

namespace
{
using R = juce::Rectangle<int>;
using Source = MeterStrip::Source;
using Readouts = MeterStrip::ReadoutsComponent;

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

/** A left click in the pill's middle, as the pill hears it (its handlers are reached through the component's). */
void mouseClick (juce::Button& pill)
{
    juce::Component& component = pill;
    const auto middle = pill.getLocalBounds().getCentre().toFloat();
    // A juce button by default clicks on release, and only if it was pressed first and the pointer
    // is still over it. Both events therefore go to the same point inside the pill.
    component.mouseDown (SyntheticMouse::at (pill, middle));
    component.mouseUp (SyntheticMouse::at (pill, middle));
}

/** Ticks of silence after a full-scale tick during which PEAK still reads the full-scale peak. */
int silentTicksHeld (StripFixture& f)
{
    int held = 0;
    // The limit of 200 ticks, about 6.7 s, ends the loop even if the peak stays up for good. The
    // readings must already be silent when this is called, or the count is of no use.
    while (held < 200)
    {
        f.tick();
        // The tick that changes the text has already run but is not counted, so the caller finds
        // the hold one step down. The text shows tenths, so a first step has to be larger than
        // about 0.05 dB to be seen here; the smallest one used is 0.5 dB.
        if (f.texts().peak != "0.0 dB")
            break;
        ++held;
    }
    return held;
}
} // namespace

// The expected places add up from both ends. At 400 px with a gap of 8, the toggle ends at 38, the
// status panel runs from 46 to 124 and the bars start at 132. The readouts are 116 tall and end 6
// above the bottom, so they start at 278, and the bars get what is left: 278 - 8 - 132 = 138.
TEST (MeterStripLayout, ChildrenFollowTheHeightTheGapAndTheStatusHeight)
{
    const struct
    {
        int height;
        // An empty optional leaves the variable unset, so that row runs with the default.
        std::optional<juce::String> gap, statusHeight;
        R status, bars, readouts;
    } cases[] = {
        { 400, {}, {}, { 10, 46, 140, 78 }, { 10, 132, 140, 138 }, { 10, 278, 140, 116 } },
        { 300, {}, {}, { 10, 46, 140, 62 }, { 10, 116, 140, 54 }, { 10, 178, 140, 116 } }, // the status panel gives way
        { 915, {}, {}, { 10, 46, 140, 78 }, { 10, 132, 140, 653 }, { 10, 793, 140, 116 } },
        { 400, "20", {}, { 10, 50, 140, 78 }, { 10, 140, 140, 126 }, { 10, 278, 140, 116 } }, // gap at most 12
        { 400, {}, "50", { 10, 46, 140, 62 }, { 10, 116, 140, 154 }, { 10, 278, 140, 116 } }, // status at least 62
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.height) + " px, gap " + c.gap.value_or ("-") + ", status " + c.statusHeight.value_or ("-"));
        StripFixture f;
        // Declared after the fixture, because the fixture unsets these same variables when it is
        // built. Being destroyed first, they also give way before the fixture restores what it
        // found.
        const ScopedEnvironment gap ("CV_STRIP_GAP", c.gap), status ("CV_STATUS_H", c.statusHeight);
        f.strip.setSize (160, c.height);
        // setSize calls resized() only when the size changes, and the 915 px row has the size the
        // fixture already gave the strip. The direct call lays out each row with its own variables
        // in force.
        f.strip.resized();
        EXPECT_EQ (f.strip.getSourceToggle().getBounds(), R (10, 10, 140, 28));
        EXPECT_EQ (f.strip.getStatusPanel().getBounds(), c.status);
        EXPECT_EQ (f.strip.getLevelBars().getBounds(), c.bars);
        EXPECT_EQ (f.strip.getReadouts().getBounds(), c.readouts);
    }

    StripFixture f;
    auto& toggle = f.strip.getSourceToggle();
    // The pills' places are relative to the toggle, which is 140 by 28. Two pills of 44 with 8
    // between them leave 22 at either side, and 4 above and below.
    EXPECT_EQ (toggle.inPill.getBounds(), R (22, 4, 44, 20));
    EXPECT_EQ (toggle.outPill.getBounds(), R (74, 4, 44, 20));
}

// Time is counted in whole ticks of 33.3 ms. With a hold of 450 ms, 13 silent ticks (433 ms) still
// show the peak and the 14th (467 ms) starts the fall; with 250 ms it is 7 ticks (233 ms) and the
// 8th.
TEST (MeterStripReadouts, PeakHoldsAFullScalePeakThenFalls)
{
    const struct
    {
        const char* name;
        std::optional<juce::String> holdMs, holdSec, decay, fall;
        int heldTicks;
        // The rate in dB per second divided by the 30 ticks in a second: 15 dB/s gives 0.5 dB and
        // 60 dB/s gives 2 dB.
        float dropPerTickDb;
    } cases[] = {
        { "defaults: 450 ms, 26 dB/s", {}, {}, {}, {}, 13, 26.0f / 30.0f },
        { "_MS wins over _SEC", "250", "2", {}, {}, 7, 26.0f / 30.0f },
        { "_MS of 0 is not used", "0", {}, {}, {}, 13, 26.0f / 30.0f },
        { "_SEC of 0: no hold", {}, "0", {}, {}, 0, 26.0f / 30.0f },
        { "a decay rate of its own", {}, {}, "15", {}, 13, 0.5f },
        { "the fall rate replaces the decay", {}, {}, "15", "60", 13, 2.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StripFixture f;
        const ScopedEnvironment holdMs ("CV_METER_PEAK_HOLD_MS", c.holdMs), holdSec ("CV_METER_PEAK_HOLD_SEC", c.holdSec),
            decay ("CV_METER_PEAK_HOLD_DECAY_DBPS", c.decay), fall ("CV_METER_PEAK_FALL_DBPS", c.fall);
        // Only the right channel is driven, which is enough because the readout shows the louder
        // of the two channels.
        f.meters.inputPeakRight = 1.0f;
        f.tick();
        EXPECT_EQ (f.texts().peak, "0.0 dB");
        f.meters.inputPeakRight = 0.0f;
        EXPECT_EQ (silentTicksHeld (f), c.heldTicks);
        // The loop in silentTicksHeld has run the first falling tick, so exactly one step is
        // missing here. That step is a whole tick's worth, though the hold ended partway through
        // the tick. The next tick must take off the same amount again, which shows that the fall
        // is linear in dB.
        EXPECT_NEAR (f.heldInputPeakDb(), -c.dropPerTickDb, 1.0e-3f);
        f.tick();
        EXPECT_NEAR (f.heldInputPeakDb(), -2.0f * c.dropPerTickDb, 1.0e-3f);
    }
}

TEST (MeterStripReadouts, TextsOfTheRows)
{
    const struct
    {
        bool hasMeters;
        float amplitude;
        const char* text;
    } levels[] = { { true, 1.0f, "0.0 dB" }, { true, 0.5f, "-6.0 dB" }, { true, 2.0f, "6.0 dB" }, { true, 0.0f, "-inf dB" }, { true, 1.0e-5f, "-inf dB" }, { true, -0.1f, "-- dB" }, { false, 0.5f, "-- dB" } };
    for (const auto& c : levels)
        EXPECT_EQ (Readouts::levelText (c.hasMeters, c.amplitude), c.text) << c.amplitude;

    // Loudness has its own rules: not ready, not a number and an infinite value all give dashes,
    // while a finite value as low as -99.95 gives -inf. A value of -9.96 has to carry over into
    // another digit and become -10.0.
    const struct
    {
        bool ready;
        float lufs;
        const char* text;
    } loudness[] = { { false, -23.0f, "--.-" }, { true, notANumber, "--.-" }, { true, -inf, "--.-" }, { true, -99.95f, "-inf" }, { true, -120.0f, "-inf" }, { true, -23.04f, "-23.0" }, { true, -9.96f, "-10.0" } };
    for (const auto& c : loudness)
        EXPECT_EQ (Readouts::loudnessText (c.ready, c.lufs), c.text) << c.lufs;
}

TEST (MeterStripReadouts, TextsAreWrittenAsTheFrameworkWritesOneDecimal)
{
    // The rows' numbers are written without the framework's String (at every tick, without allocating): they must
    // read as String (value, 1) reads, halves and negative zero included.
    for (int i = 0; i <= 4000; ++i)
    {
        // Runs from -99.8 dB to 24.2 dB, so it starts just above the -100 dB that already reads as
        // -inf and crosses from negative to positive numbers.
        const auto amplitude = std::pow (10.0f, -4.99f + 6.2f * (float) i / 4000.0f);
        EXPECT_EQ (Readouts::levelText (true, amplitude), juce::String (20.0f * std::log10 (amplitude), 1) + " dB") << amplitude;
        // Runs from -99.9 up to about -0.02. The step of just under a quarter of a tenth makes the
        // values drift across the tenths and come close to many halves.
        const auto lufs = -99.9f + 0.02497f * (float) i;
        EXPECT_EQ (Readouts::loudnessText (true, lufs), juce::String (lufs, 1)) << lufs;
    }
    // These are the awkward cases: -0.04 rounds to zero from below, -12.25 is an exact half in
    // binary while -12.35 is only near one, and 1.0e30 needs far more digits than a meter's usual
    // values.
    for (const auto lufs : { -0.04f, -0.05f, 0.05f, -12.25f, -12.35f, 1.0e30f })
        EXPECT_EQ (Readouts::loudnessText (true, lufs), juce::String (lufs, 1)) << lufs;
}

TEST (MeterStripReadouts, ShowTheSelectedPointAndDashesWithoutMeters)
{
    {
        StripFixture f;
        // With the right channel silent, the mean of the squares is (0.25 + 0) / 2 = 0.125, whose
        // root 0.354 is -9.03 dB. A mean of the amplitudes would give 0.25 and read -12.0 dB.
        f.meters.inputRmsLeft = 0.5f;
        f.meters.inputLufs = -23.04f;
        f.meters.sourceRmsLeft = f.meters.sourceRmsRight = 0.25f;
        f.meters.sourcePeakLeft = 0.5f;
        f.meters.sourceLufs = -14.0f;
        f.meters.sourceLufsReady = true;
        f.tick();
        auto texts = f.texts();
        EXPECT_EQ (texts.rms, "-9.0 dB") << "the power mean of 0.5 and 0";
        EXPECT_EQ (texts.peak, "-inf dB");
        EXPECT_EQ (texts.lufs, "--.-") << "loudness is not ready at the input";
        EXPECT_TRUE (texts.loudnessDimmed());

        // Both points hold different values, so the texts after the click can only come from the
        // source fields. The 0.25 in both channels gives -12.0 dB and the single 0.5 peak gives
        // -6.0 dB.
        mouseClick (f.strip.getSourceToggle().outPill);
        EXPECT_EQ (f.strip.getSource(), Source::output);
        f.tick();
        texts = f.texts();
        EXPECT_EQ (texts.rms, "-12.0 dB");
        EXPECT_EQ (texts.peak, "-6.0 dB");
        EXPECT_EQ (texts.lufs, "-14.0");
        EXPECT_FALSE (texts.loudnessDimmed());
    }
    {
        StripFixture f (false);
        f.tick();
        const auto texts = f.texts();
        EXPECT_EQ (texts.rms, "-- dB");
        EXPECT_EQ (texts.peak, "-- dB");
        EXPECT_EQ (texts.lufs, "--.-");
        // Without meters the readouts show dashes, but the status panel still shows a number,
        // +99.9 dB, and the bars rest on their floor.
        EXPECT_EQ (f.strip.getStatusPanel().getDisplay().text, "+99.9 dB");
        EXPECT_EQ (f.strip.getLevelBars().getChannel (0).barDb, LevelBarsComponent::floorDb);
    }
}

// Both times are in seconds. A last time of 0 means that there was no tick yet; without that rule
// the first row would count as a 100 s gap and give 0.25. When the difference is zero, negative or
// not a number, the nominal interval is used, and otherwise it is kept between 1/240 s and 0.25 s.
TEST (MeterStripTick, ItsLengthComesFromTheClockWithinLimits)
{
    constexpr double interval = 0.033;
    const struct
    {
        const char* name;
        double now, last;
        float dt;
    } cases[] = {
        { "first tick", 100.0, 0.0, 0.033f },
        { "no time passed", 100.0, 100.0, 0.033f },
        { "clock not a number", std::numeric_limits<double>::quiet_NaN(), 100.0, 0.033f },
        { "clock went back", 99.0, 100.0, 0.033f },
        { "a 2 s gap", 102.0, 100.0, 0.25f },
        { "10 ms", 100.01, 100.0, 0.01f },
        { "1 ms", 100.001, 100.0, 1.0f / 240.0f },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (MeterStrip::tickLength (c.now, c.last, interval), c.dt, 1.0e-6f) << c.name;

    // A long stall counts as a quarter of a second: the hold (450 ms) outlasts the first 2 s gap, and the second
    // lets the peak fall for 0.25 s at 26 dB/s.
    StripFixture f;
    f.meters.inputPeakLeft = 1.0f;
    f.tick();
    f.meters.inputPeakLeft = 0.0f;
    f.tick (2000.0);
    EXPECT_EQ (f.texts().peak, "0.0 dB");
    f.tick (2000.0);
    // The first stall leaves 200 ms of the hold and the second uses them up. The fall still counts
    // the whole 0.25 s of that tick, so it is 6.5 dB and not the 1.3 dB that the remaining 50 ms
    // would give.
    EXPECT_NEAR (f.heldInputPeakDb(), -6.5f, 1.0e-3f);
}

// The expected counts are the 13 ticks of the default hold less one for each click that really
// changes the source. Going to OUT and back gives 11, which needs both holds to advance at each
// change: if only the newly shown one did, the input's hold would have lost a single tick.
TEST (MeterStripTick, ASourceChangeAdvancesBothHoldsByAThirtiethOfASecond)
{
    const struct
    {
        const char* name;
        std::vector<Source> clicks;
        int heldTicks;
    } cases[] = {
        { "no change", {}, 13 },
        { "IN, already shown", { Source::input }, 13 },
        { "OUT", { Source::output }, 12 },
        { "OUT twice: the second click changes nothing", { Source::output, Source::output }, 12 },
        { "OUT and back to IN", { Source::output, Source::input }, 11 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StripFixture f;
        // Both points get the same peak, so PEAK reads the same whichever is shown and the counts
        // can be compared.
        f.meters.inputPeakLeft = f.meters.sourcePeakLeft = 1.0f;
        f.tick();
        // The silence comes before the clicks, so that the time a click adds is taken from the
        // hold. The clock itself does not move during the clicks.
        f.meters.inputPeakLeft = f.meters.sourcePeakLeft = 0.0f;
        auto& toggle = f.strip.getSourceToggle();
        for (const auto source : c.clicks)
        {
            mouseClick (source == Source::input ? toggle.inPill : toggle.outPill);
            EXPECT_EQ (f.strip.getSource(), source);
            EXPECT_EQ (toggle.inPill.getToggleState(), source == Source::input);
            EXPECT_EQ (toggle.outPill.getToggleState(), source == Source::output);
        }
        EXPECT_EQ (silentTicksHeld (f), c.heldTicks);
    }
}

TEST (MeterStripTick, TimersFollowTheSafeAndBootSwitches)
{
    const struct
    {
        const char* name;
        const char* variable;
        const char* value;
        int stripIntervalMs;
        bool readoutsBoot, panelBoots;
    } cases[] = {
        { "defaults", nullptr, nullptr, 33, true, true },
        { "CORVANE_SAFE_UI 1: no strip timer", "CORVANE_SAFE_UI", "1", 0, true, true },
        { "CORVANE_SAFE_UI other than 1", "CORVANE_SAFE_UI", "yes", 33, true, true },
        { "CV_SAFE_MODE 1: 15 Hz, no static", "CV_SAFE_MODE", "1", 66, false, false },
        { "CV_SAFE_MODE 0", "CV_SAFE_MODE", "0", 33, true, true },
        { "CV_SCREEN_BOOT 0", "CV_SCREEN_BOOT", "0", 33, false, false },
        { "CV_SCREEN_BOOT false: only the panel reads it as 0", "CV_SCREEN_BOOT", "false", 33, true, false },
        { "CV_SCREEN_BOOT no", "CV_SCREEN_BOOT", "no", 33, true, false },
        { "CV_SCREEN_BOOT empty", "CV_SCREEN_BOOT", "", 33, true, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const DefaultMeterSwitches switches;
        // Filled only when the row names a variable, so the defaults row runs with everything
        // unset. It is declared after the defaults for the same reason as elsewhere: the later
        // setting has to win.
        std::optional<ScopedEnvironment> setting;
        if (c.variable != nullptr)
            setting.emplace (c.variable, c.value);
        const ManualUiClock clock;
        // The strip is built last because its timers are checked straight after construction, with
        // no tick in between; the variables must be in place by then.
        MeterStrip strip;
        EXPECT_EQ (UiTick::isRunning (strip), c.stripIntervalMs > 0);
        // A timer that is not running reports an interval of 0, which is how the row without a
        // strip timer expresses it.
        EXPECT_EQ (UiTick::intervalMs (strip), c.stripIntervalMs);
        EXPECT_EQ (strip.getReadouts().isBooting(), c.readoutsBoot);
        EXPECT_EQ (UiTick::isRunning (strip.getReadouts()), c.readoutsBoot);
        EXPECT_EQ (strip.getStatusPanel().isBooting(), c.panelBoots);
        EXPECT_EQ (UiTick::isRunning (strip.getStatusPanel()), c.panelBoots);
    }
}

TEST (MeterStripTick, ThePowerOnStaticEndsAfterAboutHalfASecond)
{
    const DefaultMeterSwitches switches;
    ManualUiClock clock;
    MeterStrip strip;
    // Seventeen ticks of 33 ms make 0.561 s, the first total past 0.55 s. The 100 is only a limit
    // on the ticks to run.
    EXPECT_EQ (clock.runTicks (strip.getReadouts(), 100), 17) << "33 ms ticks until 0.55 s have passed";
    EXPECT_FALSE (strip.getReadouts().isBooting());
    // The readouts' ticks moved the clock that the panel shares. Its static is measured by that
    // clock rather than by its own ticks, so a single tick is enough to notice the end.
    EXPECT_EQ (clock.runTicks (strip.getStatusPanel(), 100), 1) << "its time is over already";
    EXPECT_FALSE (strip.getStatusPanel().isBooting());
}

// A value that is not finite is dangerous in smoothed state, because mixing it with good values
// gives another one and the meter would stay stuck. The test feeds such values for several ticks
// and then checks both the stored state and the recovery.
TEST (MeterStripTick, ValuesThatAreNotFiniteLeaveNoStateThatIsNotFinite)
{
    for (const auto bad : { inf, -inf, notANumber })
    {
        SCOPED_TRACE (bad);
        StripFixture f;
        for (auto* value : { &f.meters.inputPeakLeft, &f.meters.inputRmsLeft, &f.meters.inputRmsRight, &f.meters.sourcePeakRight,
                             &f.meters.sourceRmsLeft, &f.meters.inputLufs })
            *value = bad;
        f.meters.inputLufsReady = true;
        f.ticks (3);

        const auto& status = f.strip.getStatusPanel();
        EXPECT_TRUE (std::isfinite (status.getSmoothedDb()));
        EXPECT_TRUE (status.isClipLatched()) << "a peak that is not finite is a clip";
        // The held readings must also stay between 0 and 16, so infinity may not simply be swapped
        // for some huge finite number.
        for (const auto value : f.strip.getReadouts().getReadings().values)
            EXPECT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 16.0f) << value;
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto& bar = f.strip.getLevelBars().getChannel (channel);
            for (const auto value : { bar.barDb, bar.peakDb, bar.glowDb, bar.holdRemainingMs })
                EXPECT_TRUE (std::isfinite (value)) << value;
        }
        const auto texts = f.texts();
        // A level that is not finite is shown as silence and not as dashes, while loudness shows
        // dashes even though it is marked ready.
        EXPECT_EQ (texts.rms, "-inf dB");
        EXPECT_EQ (texts.peak, "-inf dB");
        EXPECT_EQ (texts.lufs, "--.-");

        for (auto* value : { &f.meters.inputPeakLeft, &f.meters.inputRmsLeft, &f.meters.inputRmsRight })
            *value = 0.5f;
        f.tick();
        EXPECT_EQ (f.texts().peak, "-6.0 dB") << "the hold recovers at once";
        EXPECT_EQ (f.texts().rms, "-6.0 dB");
    }
}

TEST (MeterStripPaint, ThePlateIsPaintedOncePerSizeAndMatchesADirectPaint)
{
    for (const auto scale : { 1.0f, 2.0f })
    {
        SCOPED_TRACE (scale);
        StripFixture f;
        const auto layout = MeterStrip::Layout::forSize (160, 915);
        const auto direct = drawing (
            160, 915, [&] (juce::Graphics& g)
            { MeterStrip::paintPlate (g, 160, 915, layout); },
            {}, scale);

        Painting::of (f.strip, scale);
        // This copy shares the picture and keeps it alive. A picture painted afresh could
        // therefore not land at the same address, which makes the pointer comparison below a
        // reliable sign that nothing was repainted.
        const auto cached = f.strip.getPlate().getImage();
        EXPECT_TRUE (samePixels (cached, direct.image));

        Painting::of (f.strip, scale);
        EXPECT_EQ (f.strip.getPlate().getImage().getPixelData(), cached.getPixelData()) << "kept between paints";

        f.strip.setSize (160, 600);
        Painting::of (f.strip, scale);
        // The picture is held in physical pixels, so at scale 2 the 600 px strip needs 1200 rows.
        EXPECT_EQ (f.strip.getPlate().getImage().getHeight(), juce::roundToInt (600 * scale)) << "painted again at the new size";
    }
}

TEST (MeterStripPaint, PlateSeparatorsAndSmallPlates)
{
    const auto layout = MeterStrip::Layout::forSize (160, 400);
    const auto plate = drawing (160, 400, [&] (juce::Graphics& g)
                                { MeterStrip::paintPlate (g, 160, 400, layout); });
    // The sum of the three channels, from 0 to 765. It is read in the column x = 80, the middle of
    // the plate.
    const auto brightness = [&] (int x, int y)
    {
        const auto c = plate.image.getPixelAt (x, y);
        return c.getRed() + c.getGreen() + c.getBlue();
    };
    // Engraved lines halfway between the status panel (ends at 124) and the bars (from 132), and between the bars
    // (end at 270) and the readouts (from 278): darker at the line, lighter just below it.
    for (const int y : { 128, 274 })
    {
        EXPECT_LT (brightness (80, y - 1), brightness (80, y - 4)) << y;
        EXPECT_GT (brightness (80, y + 1), brightness (80, y - 1)) << y;
    }
    EXPECT_TRUE (nothingOutside (plate, { 4.0f, 4.0f, 155.0f, 396.0f })) << "the plate, its border and its shadow";

    // At 15 px wide there is no room for the plate with its margins, and painting must still fill
    // the area with the plain base colour.
    const auto tiny = drawing (15, 40, [] (juce::Graphics& g)
                               { MeterStrip::paintPlate (g, 15, 40, MeterStrip::Layout::forSize (15, 40)); });
    EXPECT_TRUE (pixelIs (tiny, { 7.5f, 20.5f }, HeaderLook::metalBaseTop, 0)) << "too narrow for the plate: flat metal";
}

TEST (MeterStripPaint, PillsReadoutsAndTheWholeStrip)
{
    StripFixture f;
    const auto backdrop = HeaderLook::metalBaseTop;
    auto& toggle = f.strip.getSourceToggle();
    // Sets the toggle at the origin of its own picture, so the IN pill starts at x = 22 and the
    // OUT pill at x = 74. The points below lie 4.5 px inside each pill's left end.
    toggle.setBounds (0, 0, 140, 28);
    const auto pills = Painting::of (toggle, 1.0f, backdrop);
    // The pills are translucent, so the expected colour is the pill's colour laid over the
    // backdrop, with a tolerance of 3 for rounding.
    EXPECT_TRUE (pixelIs (pills, { 26.5f, 14.5f }, backdrop.overlaidWith (HeaderLook::accentTeal.withAlpha ((juce::uint8) 0xeb)), 3)) << "IN, on";
    EXPECT_TRUE (pixelIs (pills, { 78.5f, 14.5f }, backdrop.overlaidWith (HeaderLook::screenBase.withAlpha ((juce::uint8) 0xb2)), 3)) << "OUT, off";

    auto& readouts = f.strip.getReadouts();
    readouts.setSize (40, 100);
    EXPECT_TRUE (pixelIs (Painting::of (readouts, 1.0f, backdrop), { 20.5f, 50.5f }, juce::Colour (0xff14191c), 0)) << "too narrow for a screen";
    readouts.setSize (21, 100);
    EXPECT_TRUE (isBlank (Painting::of (readouts, 1.0f, backdrop), 0)) << "too narrow for anything";
    // The toggle and the readouts were resized by hand above. The strip's own size has not
    // changed, so only a direct call puts them back in their places before the whole strip is
    // painted.
    f.strip.resized();

    f.meters.inputPeakLeft = f.meters.inputPeakRight = 0.5f;
    f.meters.inputRmsLeft = f.meters.inputRmsRight = 0.2f;
    f.meters.inputLufs = -18.3f;
    f.meters.inputLufsReady = true;
    f.clock.advance (1000.0); // past the power-on static
    f.ticks (30);
    Snapshots::save (Painting::of (f.strip, 1.0f, backdrop).image, "meter-strip");
}

TEST (MeterStripPaint, TheReadoutsFollowTheScanlineSwitchAtTheNextPaint)
{
    StripFixture f;
    // Moves past the power-on static, so that the scanline switch is the only thing that differs
    // between the pictures.
    f.clock.advance (1000.0);
    auto& readouts = f.strip.getReadouts();
    const auto before = Painting::of (readouts);
    {
        const ScopedEnvironment scanlines ("CV_SCREEN_SCANLINES", "0");
        EXPECT_FALSE (samePixels (Painting::of (readouts).image, before.image));
    }
    // There is no tick or resize after the override ends, so the same picture can return only if
    // the switch is read while painting.
    EXPECT_TRUE (samePixels (Painting::of (readouts).image, before.image));
}

TEST (MeterStripPaint, ATickRepaintsOnlyTheReadingsThatChanged)
{
    StripFixture f;
    f.clock.advance (1000.0); // past the power-on static
    // juce ignores repaint calls on a component that is not visible, and the log would stay empty.
    f.strip.setVisible (true);
    RepaintLog repaints { f.strip };
    const auto readouts = f.strip.getReadouts().getBounds();
    const auto status = f.strip.getStatusPanel().getBounds();
    // The first tick brings the strip into a steady state, and its repaints are dropped so that
    // the later ones can be put down to a single change.
    f.tick();
    repaints.clear();

    // Only the RMS changes: one area, within the readouts' top row.
    f.meters.inputRmsLeft = f.meters.inputRmsRight = 0.25f;
    f.tick();
    // A single area also shows that neither the bars nor the status panel react to the RMS alone.
    ASSERT_EQ (repaints.areas().size(), 1u);
    const auto rms = repaints.areas()[0];
    EXPECT_TRUE (readouts.contains (rms)) << rms.toString();
    EXPECT_LT (rms.getBottom(), readouts.getY() + readouts.getHeight() / 2) << rms.toString();
    EXPECT_LT (rms.getHeight(), readouts.getHeight() / 3);

    // A steady RMS, or one that moves within the shown tenth of a dB, repaints nothing more.
    repaints.clear();
    f.tick();
    // The level moves from -12.041 dB to -12.038 dB, and both read -12.0 dB.
    f.meters.inputRmsLeft = f.meters.inputRmsRight = 0.2501f;
    f.tick();
    EXPECT_TRUE (repaints.areas().empty());

    // A peak moves the bars, the PEAK row and the headroom: the PEAK row below the RMS row, the headroom's text
    // inside its screen.
    repaints.clear();
    f.meters.inputPeakLeft = f.meters.inputPeakRight = 0.5f;
    f.tick();
    const auto& areas = repaints.areas();
    const auto peakRow = std::find_if (areas.begin(), areas.end(), [&] (R area)
                                       { return readouts.contains (area); });
    ASSERT_NE (peakRow, areas.end());
    EXPECT_GE (peakRow->getY(), rms.getBottom());
    const auto headroom = std::find_if (areas.begin(), areas.end(), [&] (R area)
                                        { return status.contains (area); });
    ASSERT_NE (headroom, areas.end());
    EXPECT_TRUE (status.reduced (8).contains (*headroom)) << headroom->toString();

    // The rows' places follow the strip's size: in a wider strip the RMS value's place is wider.
    f.strip.setSize (220, 915);
    // The resize itself repaints the strip, so the log is cleared after it and before the reading
    // changes.
    repaints.clear();
    f.meters.inputRmsLeft = f.meters.inputRmsRight = 0.125f;
    f.tick();
    const auto wider = std::find_if (repaints.areas().begin(), repaints.areas().end(), [&] (R area)
                                     { return f.strip.getReadouts().getBounds().contains (area); });
    ASSERT_NE (wider, repaints.areas().end());
    EXPECT_EQ (wider->getY(), rms.getY());
    // The strip grew by 60 px, and at least 50 of them must go to the value's place. Its top stays
    // where it was because the height did not change.
    EXPECT_GE (wider->getWidth(), rms.getWidth() + 50) << wider->toString() << " after " << rms.toString();
}

TEST (MeterStripPaint, TheBarsAndTheStatusScreenKeepThePlateBeneathThemInTheirPictures)
{
    StripFixture f;
    f.meters.inputPeakLeft = f.meters.inputPeakRight = 0.5f;
    f.clock.advance (1000.0);
    // One second of ticks lets the bars settle. Painting does not move the clock, so the pictures
    // compared below show the same state.
    f.ticks (30);
    auto& bars = f.strip.getLevelBars();
    auto& status = f.strip.getStatusPanel();
    // Over the plate in the picture the bars' faint layers and the screen's edges round one by one, as in a direct
    // paint; kept apart from it, together first: the two differ as much as the bars' own images differ from a direct
    // paint, and the screen's by a level or two.
    struct Child
    {
        juce::Component* component;
        std::function<void()> seeThrough;
        int largest;
    };
    for (const auto& child : { Child { &bars, [&]
                                       { bars.setBackground ({}); },
                                       10 },
                               Child { &status, [&]
                                       { status.setBackground ({}); },
                                       4 } })
        for (const auto scale : { 1.0f, 2.0f })
        {
            SCOPED_TRACE (juce::String (scale) + " x, the child at " + juce::String (child.component->getY()));
            EXPECT_TRUE (child.component->isOpaque()) << "the plate lies beneath the whole of it";
            const auto kept = Painting::of (f.strip, scale, HeaderLook::metalBaseTop);
            // An empty background takes the plate's picture away from the child. It is then no
            // longer opaque, so the strip paints the plate beneath it and the child draws over
            // that.
            child.seeThrough();
            EXPECT_FALSE (child.component->isOpaque());
            const auto overThePlate = Painting::of (f.strip, scale, HeaderLook::metalBaseTop);
            int largest = 0;
            double sum = 0.0;
            // The child's bounds are in logical units and have to be turned into pixels of the
            // picture, which has twice as many each way at scale 2.
            const auto area = kept.pixelsOf (child.component->getBounds().toFloat());
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto d = colourDistance (kept.image.getPixelAt (x, y), overThePlate.image.getPixelAt (x, y));
                    largest = std::max (largest, d);
                    sum += d;
                }
            EXPECT_LE (largest, child.largest);
            // The limit on the largest difference alone would allow the whole area to be off by
            // that much. The mean of at most 1 per pixel keeps the larger differences to a few
            // places.
            EXPECT_LE (sum / area.getWidth() / area.getHeight(), 1.0);
            // The rows above the child must match exactly, so that losing its background changes
            // nothing outside its own area.
            EXPECT_TRUE (samePixels (kept.image.getClippedImage ({ 0, 0, kept.image.getWidth(), area.getY() }),
                                     overThePlate.image.getClippedImage ({ 0, 0, kept.image.getWidth(), area.getY() })))
                << "above it";
            // Gives the child its plate picture back; the next scale begins by expecting it to be
            // opaque again.
            f.strip.resized();
        }

    // The plate's rounded corners leave pixels of an area reaching into them uncovered.
    EXPECT_TRUE (MeterStrip::plateCovers (160, 915, { 10, 132, 140, 600 }));
    // This area runs from x = 5 to 155 and from y = 20 to 895 and is still covered. Starting one
    // pixel further left, at x = 4, leaves the plate, and starting at 6, 6 reaches into a rounded
    // corner.
    EXPECT_TRUE (MeterStrip::plateCovers (160, 915, { 5, 20, 150, 875 }));
    EXPECT_FALSE (MeterStrip::plateCovers (160, 915, { 6, 6, 140, 600 }));
    EXPECT_FALSE (MeterStrip::plateCovers (160, 915, { 4, 100, 140, 600 }));
    EXPECT_FALSE (MeterStrip::plateCovers (30, 30, { 10, 10, 5, 5 })) << "a plate of rounded corners only";
    // A screen that reaches into them keeps what lies beneath it painted there.
    for (const auto height : { 915, 600, 150 })
    {
        f.strip.setSize (160, height);
        // The list's type is spelled out because the three pointers have different classes, from
        // which no common type would be deduced. Being opaque must agree with plateCovers at each
        // height, since an opaque child promises to fill its whole area and nothing is painted
        // beneath it.
        for (const auto* child : std::initializer_list<const juce::Component*> { &bars, &status, &f.strip.getReadouts() })
            EXPECT_EQ (child->isOpaque(), MeterStrip::plateCovers (160, height, child->getBounds())) << height << " at " << child->getY();
    }
}
