/*
 * Drives a whole scope with sine tones and checks what its spectrum holds after each tick. Samples
 * go from a FIFO into a ring, are transformed into raw magnitudes, averaged over neighbouring
 * bins, smoothed over time into the display and finally drawn as a path. The first drain after the
 * settle, a change of source or a released hold throws away what the FIFO held, so most tests tick
 * once before they push a tone. After that a full transform of new samples is needed before the
 * update count rises. That count tells a tick that computed from one that left the picture alone.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeSpectrumRig.h"
#include "ui/rig/Snapshots.h"
#include "ui/theme/HeaderLook.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace
{
using Mode = ScopePanel::ScopeMode;

// Flattens the path into numbers so that two states of it can be compared with a plain equality.
std::vector<float> pathCoordinates (const juce::Path& path)
{
    std::vector<float> coordinates;
    for (juce::Path::Iterator it (path); it.next();)
        coordinates.insert (coordinates.end(), { it.x1, it.y1 });
    return coordinates;
}

// Looks at the whole array, including bins past the present transform's count, so leftovers from a
// larger transform would show too.
bool allZero (const std::array<float, ScopeSpectrum::maxBins>& values)
{
    return std::all_of (values.begin(), values.end(), [] (float v)
                        { return v == 0.0f; });
}

// Goes through the real button and notifies synchronously, so the hold is in force when this
// returns. The assertion inside only leaves this helper; the calling test carries on after a
// failure.
void setHold (ScopePanel& scope, bool held)
{
    scopeButton (scope, "HOLD").setToggleState (held, juce::sendNotificationSync);
    ASSERT_EQ (scope.isHoldEnabled(), held);
}
} // namespace

TEST (ScopeSpectrum, ASineReadsItsAmplitudeInItsBinWithEitherTransform)
{
    // 1171.875 Hz sits on bin 100 of 4096 points at 48 kHz and on bin 50 of 2048; the Hann window, not normalised,
    // spreads it as 1/4, 1/2, 1/4 over its bin and the two beside it.
    struct Case
    {
        bool live;
        int bin;
    };
    for (const auto& c : { Case { false, 100 }, Case { true, 50 } })
    {
        const ScopeSwitches switches;
        ScopeWithTaps s;
        s.spectrum().setLiveFft (c.live);
        // Uses up the drain that empties the FIFO. A tone pushed before this tick would be thrown
        // away.
        s.tick();
        // Both cases get 4096 samples. The shorter transform works on the newest 2048 of them and
        // still counts a single update.
        SineFeed { 1171.875 }.into (*s.output, 4096);
        s.tick();

        const auto& raw = s.spectrum().rawMagnitudes;
        EXPECT_NEAR (raw[(size_t) c.bin], 0.5f, 0.005f) << "LIVE " << c.live;
        EXPECT_NEAR (raw[(size_t) c.bin - 1], 0.25f, 0.005f) << "LIVE " << c.live;
        EXPECT_NEAR (raw[(size_t) c.bin + 1], 0.25f, 0.005f) << "LIVE " << c.live;
        // The tone makes a whole number of cycles in either transform, which keeps the leakage
        // this low. A tone between two bins would leave more than 0.001 here.
        EXPECT_LT (raw[(size_t) c.bin + 3], 1.0e-3f) << "LIVE " << c.live;
        EXPECT_EQ (s.spectrum().getUpdateCount(), 1u);
    }
}

TEST (ScopeSpectrum, TheDisplayFollowsAConstantSpectrumWithTheTimeConstantAndStaysPutWithoutAudio)
{
    const ScopeSwitches switches;
    ScopeWithTaps s;
    auto& spectrum = s.spectrum();
    // The block holds exactly 100 cycles, so pushing it again and again makes one unbroken sine
    // and the magnitudes do not move from tick to tick.
    const auto block = Signals::sine (1, 4096, 1171.875, 48000.0, 0.5f);
    s.tick();

    // The same 4096 samples every tick: the averaged magnitude m stays the same, and after k updates a sixtieth of a
    // second apart the display holds m (1 - (1 - a)^k), a = 0.08844.
    constexpr size_t bin = 100;
    for (int k = 1; k <= 6; ++k)
    {
        pushMonoSummedToFifo (*s.output, block);
        s.tick();
        const float m = spectrum.binMagnitudes[bin];
        // After one update the display holds 8.8 % of m, and after six 1 - 0.91156^6, about 43 %.
        EXPECT_NEAR (spectrum.displaySpectrum[bin], m * (1.0f - std::pow (1.0f - 0.08844f, (float) k)), 2.0e-5f) << k;
        EXPECT_EQ (spectrum.getUpdateCount(), (std::uint64_t) k);
    }
    EXPECT_EQ (spectrum.displaySpectrum[0], 0.0f);
    // Values under 1e-5 are set to exactly 0, so nothing may lie between 0 and the floor.
    for (const auto shown : spectrum.displaySpectrum)
        EXPECT_TRUE (shown == 0.0f || shown >= 1.0e-5f) << shown;

    // Ticks without audio, or with the FIFO busy, change nothing: no decay, no path, no count.
    const auto display = spectrum.displaySpectrum;
    const auto path = pathCoordinates (spectrum.spectrumPath);
    ASSERT_FALSE (path.empty());
    s.tick();
    pushMonoSummedToFifo (*s.output, block);
    // The test takes the FIFO's lock itself, so the tick finds it busy and has to skip the drain
    // rather than wait. It must be unlocked again before the next tick can read the block.
    ASSERT_TRUE (s.output->tryLock());
    s.tick();
    s.output->unlock();
    EXPECT_EQ (spectrum.displaySpectrum, display);
    EXPECT_EQ (pathCoordinates (spectrum.spectrumPath), path);
    EXPECT_EQ (spectrum.getUpdateCount(), 6u);

    // The samples the busy FIFO kept arrive on the next tick, a second later: the step counts as a fifteenth.
    const float before = spectrum.displaySpectrum[bin];
    s.tick (1000.0);
    EXPECT_EQ (spectrum.getUpdateCount(), 7u);
    EXPECT_NEAR (spectrum.displaySpectrum[bin], before + 0.3095f * (spectrum.binMagnitudes[bin] - before), 2.0e-5f);
}

// The tone's three bins sum to 0.002, and over the 41 bins around bin 100 that averages to 4.9e-5.
// One smoothing step from zero shows 0.08844 of it, about 4.3e-6, which is under the floor and
// becomes 0. Every update thus starts from zero again and the display never builds up.
TEST (ScopeSpectrum, ADisplayValueBelowTheFloorIsZeroSoAVeryQuietToneNeverShows)
{
    const ScopeSwitches switches;
    ScopeWithTaps s;
    s.tick();
    SineFeed tone { 1171.875, 1.0e-3f };
    for (int k = 0; k < 10; ++k)
    {
        tone.into (*s.output, 4096);
        s.tick();
    }
    // The two bounds make sure the case is the intended one: the magnitude itself is above the
    // floor, and only its first smoothed step is below.
    EXPECT_GT (s.spectrum().binMagnitudes[100], 1.0e-5f);
    EXPECT_LT (s.spectrum().binMagnitudes[100], 1.0e-5f / 0.08844f);
    EXPECT_TRUE (allZero (s.spectrum().displaySpectrum));
}

TEST (ScopeSpectrum, TheCounterRisesOncePerUpdateAndNotForTooFewOrNoNewSamples)
{
    const ScopeSwitches switches;
    ScopeWithTaps s;
    SineFeed tone { 3000.0 };
    s.tick();
    struct Step
    {
        int pushed;
        std::uint64_t count;
    };
    // 4000 + 95 samples are one short of a transform, and the next single sample completes it.
    // From then on the ring stays full, so one new sample is enough for an update, while a tick
    // with none does not count.
    for (const auto& step : { Step { 4000, 0 }, Step { 95, 0 }, Step { 1, 1 }, Step { 0, 1 }, Step { 800, 2 }, Step { 1, 3 }, Step { 0, 3 } })
    {
        tone.into (*s.output, step.pushed);
        s.tick();
        EXPECT_EQ (s.spectrum().getUpdateCount(), step.count) << step.pushed;
    }
}

TEST (ScopeSpectrum, AnUndrainedFifoIsEmptiedSoItsOldSoundNeverShows)
{
    // A FIFO that nobody drains fills and then drops new audio, keeping what it held when it filled. Here it keeps
    // 1 kHz while the voice moves on to 3 kHz; at no tick may the 1 kHz tone show.
    struct Case
    {
        const char* what;
        std::function<void (ScopeWithTaps&, SineFeed& old, SineFeed& now)> leaveFifo;
    };
    const Case cases[] = {
        { "filled before the first update after the settle",
          [] (ScopeWithTaps& s, SineFeed& old, SineFeed&)
          { old.into (*s.output, 40000); } },
        { "left while IN showed, then OUT",
          [] (ScopeWithTaps& s, SineFeed& old, SineFeed& now)
          {
              s.scope.setMode (Mode::input);
              // Only IN is drained here, so OUT gathers 8000 samples of the old tone, more than a
              // whole transform of it.
              for (int t = 0; t < 10; ++t)
              {
                  now.into (*s.input, 800);
                  old.into (*s.output, 800);
                  s.tick();
              }
              s.scope.setMode (Mode::output);
          } },
        { "left under HOLD, then released",
          [] (ScopeWithTaps& s, SineFeed& old, SineFeed& now)
          {
              for (int t = 0; t < 10; ++t)
              {
                  now.into (*s.output, 800);
                  s.tick();
              }
              setHold (s.scope, true);
              // The ring already holds the new tone when the hold begins. The old tone waits in
              // the FIFO and would be the next thing read after the release.
              for (int t = 0; t < 10; ++t)
              {
                  old.into (*s.output, 800);
                  s.tick();
              }
              setHold (s.scope, false);
          } },
    };
    for (const auto& c : cases)
    {
        const ScopeSwitches switches;
        ScopeWithTaps s;
        SineFeed old { 1000.0 }, now { 3000.0 };
        c.leaveFifo (s, old, now);
        // The first of these ticks empties the FIFO, its own 800 samples included. Six more bring
        // 4800, enough for a transform of new audio alone, and the rest let the new tone show.
        for (int t = 0; t < 12; ++t)
        {
            now.into (*s.output, 800);
            s.tick();
            const auto& raw = s.spectrum().rawMagnitudes;
            EXPECT_LT (raw[(size_t) binOf (s.spectrum(), 1000.0)], 0.01f) << c.what << ", tick " << t;
            EXPECT_LT (s.spectrum().displaySpectrum[(size_t) binOf (s.spectrum(), 1000.0)], 1.0e-4f) << c.what << ", tick " << t; // -80 dB
        }
        // 3 kHz lies exactly on bin 256, so its raw reading comes close to the full 0.5. Without
        // this check a spectrum that stayed blank would pass.
        EXPECT_GT (s.spectrum().rawMagnitudes[(size_t) binOf (s.spectrum(), 3000.0)], 0.45f) << c.what << ": the new tone shows";
    }
}

TEST (ScopeSpectrum, AfterAChangeOfSourceNothingShowsUntilOneTransformOfNewAudioArrived)
{
    const ScopeSwitches switches;
    ScopeWithTaps s;
    SineFeed outputTone { 3000.0 }, inputTone { 1000.0 };
    s.tick();
    for (int t = 0; t < 8; ++t)
    {
        outputTone.into (*s.output, 800);
        s.tick();
    }
    ASSERT_FALSE (allZero (s.spectrum().displaySpectrum));
    const auto count = s.spectrum().getUpdateCount();

    inputTone.into (*s.input, 6000); // waiting since before the switch: emptied, never shown
    s.scope.setMode (Mode::input);
    // The ticks just pass one transform: by the sixth 4000 new samples have arrived, by the
    // seventh 4800. Exactly one update is therefore expected, on the last tick.
    for (int t = 1; t <= 7; ++t)
    {
        inputTone.into (*s.input, 800);
        s.tick();
        const bool full = (t - 1) * 800 >= 4096; // the first drain empties the FIFO, these 800 samples with it
        EXPECT_EQ (s.spectrum().getUpdateCount(), count + (full ? 1u : 0u)) << t;
        EXPECT_EQ (allZero (s.spectrum().displaySpectrum), ! full) << t;
    }
}

TEST (ScopeSpectrum, TheTransformSizeChangesOnlyWithTheFlagAndKeepsTheNewestSamplesAndThePicture)
{
    const ScopeSwitches switches;
    ScopeWithTaps s;
    auto& spectrum = s.spectrum();
    EXPECT_FALSE (spectrum.transform().isLive());
    EXPECT_EQ (spectrum.transform().order(), 12);
    EXPECT_EQ (spectrum.transform().size(), 4096);
    EXPECT_EQ (spectrum.transform().numBins(), 2048);

    s.tick();
    SineFeed { 1171.875 }.into (*s.output, 4096);
    s.tick();
    ASSERT_EQ (spectrum.ringCount, 4096);
    // The neighbour average leans the display's top below the tone (wider windows reach it from above).
    const auto displayTop = [&spectrum]
    { return std::max_element (spectrum.displaySpectrum.begin(), spectrum.displaySpectrum.begin() + spectrum.transform().numBins()) - spectrum.displaySpectrum.begin(); };
    // For a tone on bin 100 the top lies around bin 85. That window, 68 to 102, still holds all
    // three of the tone's bins but shares them among 35 instead of 41.
    const auto postTop = displayTop();
    const float peak = spectrum.displaySpectrum[(size_t) postTop];
    ASSERT_GT (peak, 0.0f);
    const auto lastTime = spectrum.spectrumLastTime;

    // The same flag again changes nothing.
    spectrum.setLiveFft (false);
    EXPECT_EQ (spectrum.ringCount, 4096);
    EXPECT_EQ (spectrum.spectrumLastTime, lastTime);
    EXPECT_EQ (spectrum.displaySpectrum[(size_t) postTop], peak);

    struct Step
    {
        bool live;
        int order, size, bins, ringCount, peakBin;
    };
    // Going to LIVE keeps the newest 2048 of 4096 samples. Going back keeps those 2048, since the
    // older half is gone, so the ring is only half full for the larger transform. No tick runs in
    // between: the switch itself moves the raw and displayed bins to the new grid.
    for (const auto& step : { Step { true, 11, 2048, 1024, 2048, 50 }, Step { false, 12, 4096, 2048, 2048, 100 } })
    {
        // The previous switch left the clock at 0. Setting it again makes sure that the 0 expected
        // below comes from this switch.
        spectrum.spectrumLastTime = lastTime;
        spectrum.setLiveFft (step.live);
        EXPECT_EQ (spectrum.transform().isLive(), step.live);
        EXPECT_EQ (spectrum.transform().order(), step.order);
        EXPECT_EQ (spectrum.transform().size(), step.size);
        EXPECT_EQ (spectrum.transform().numBins(), step.bins);
        EXPECT_EQ (spectrum.ringCount, step.ringCount) << "min(count, size)";
        EXPECT_EQ (spectrum.spectrumLastTime, 0.0) << "the smoothing clock starts over";
        EXPECT_NEAR ((double) displayTop(), step.live ? postTop / 2.0 : (double) postTop, 1.0) << "the picture stays at its frequencies";
        EXPECT_EQ (std::max_element (spectrum.rawMagnitudes.begin(), spectrum.rawMagnitudes.end()) - spectrum.rawMagnitudes.begin(), step.peakBin);
    }

    // In LIVE, a change of source waits for 2048 new samples.
    spectrum.setLiveFft (true);
    s.scope.setMode (Mode::input);
    const auto count = spectrum.getUpdateCount();
    SineFeed tone { 3000.0 };
    tone.into (*s.input, 2047);
    s.tick();
    EXPECT_EQ (spectrum.getUpdateCount(), count) << "the first drain after the switch empties the FIFO";
    // If the first 2047 samples had been kept, this batch would pass 2048 and raise the count.
    // That it stays, and rises with one more sample, shows that counting began after the emptying
    // drain.
    tone.into (*s.input, 2047);
    s.tick();
    EXPECT_EQ (spectrum.getUpdateCount(), count);
    tone.into (*s.input, 1);
    s.tick();
    EXPECT_EQ (spectrum.getUpdateCount(), count + 1);
}

TEST (ScopeSpectrum, HoldStopsTheSpectrumAndAMissingSourceOrSafeModeComputesNothing)
{
    {
        const ScopeSwitches switches;
        ScopeWithTaps s;
        SineFeed tone { 3000.0 };
        s.tick();
        setHold (s.scope, true);
        for (int t = 0; t < 8; ++t)
        {
            tone.into (*s.output, 800);
            s.tick();
        }
        EXPECT_EQ (s.spectrum().getUpdateCount(), 0u);
        EXPECT_EQ (s.output->getNumReady(), 6400) << "nothing was read";
    }
    {
        const ScopeSwitches switches;
        ScopeWithTaps s;
        // Without a source the frames must still run, which the count of 8 below confirms, but no
        // update or path may come of them.
        s.scope.outputFifo = nullptr;
        SineFeed tone { 3000.0 };
        for (int t = 0; t < 8; ++t)
        {
            tone.into (*s.output, 800);
            s.tick();
        }
        EXPECT_EQ (s.scope.getFramesRun(), 8);
        EXPECT_EQ (s.spectrum().getUpdateCount(), 0u);
        EXPECT_TRUE (s.spectrum().spectrumPath.isEmpty());
    }
    {
        const ScopeSwitches switches;
        // Set before the scope is built, so the setting is in force from its construction through
        // every tick.
        const ScopedEnvironment safeMode ("CV_SAFE_MODE", "1");
        ScopeWithTaps s;
        SineFeed tone { 3000.0 };
        for (int t = 0; t < 8; ++t)
        {
            tone.into (*s.output, 800);
            s.tick();
        }
        EXPECT_EQ (s.spectrum().getUpdateCount(), 0u);
        // All 8 * 800 samples are still waiting, so the ticks did not even drain the FIFO.
        EXPECT_EQ (s.output->getNumReady(), 6400);
    }
}

TEST (ScopeSpectrum, ASineDrawsItsPeakAtItsPlaceOnTheLogAxis)
{
    const ScopeSwitches switches;
    ScopeWithTaps s;
    SineFeed tone { 1000.0 };
    // The first tick discards its samples and the seventh makes the first update, which leaves 34
    // updates. What the smoothing still lacks by then is about 0.91156^34, or 4 %.
    for (int t = 0; t < 40; ++t)
    {
        tone.into (*s.output, 800);
        s.tick();
    }

    // Stroked on a plain image of the scope's size, for people to look at (build/gui-snapshots/).
    juce::Image image (juce::Image::ARGB, s.scope.getWidth(), s.scope.getHeight(), true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        g.setColour (juce::Colours::darkgrey);
        g.drawRect (s.scope.getPlotBounds());
        g.setColour (HeaderLook::accentTeal);
        g.strokePath (s.spectrum().spectrumPath, juce::PathStrokeType (1.5f));
    }
    Snapshots::save (image, "scope-spectrum-1kHz-sine");

    // The neighbour average spreads the tone over a band about a fifth of its frequency wide either side; 1 kHz lies
    // within 3 dB of its top, and the floor is far from it.
    const auto plot = s.scope.getPlotBounds();
    const auto topOfInk = [&] (int x)
    {
        for (int y = plot.getY(); y < plot.getBottom() + 2; ++y)
            if (image.getPixelAt (x, y).getGreen() > 100)
                return y;
        return plot.getBottom() + 2;
    };
    // Uses width - 1 because the path's last point lies on the plot's last pixel column. 1 kHz
    // comes out at log(50) / log(1000), or 0.566 of the way across.
    const auto xOf = [&] (float hz)
    { return plot.getX() + juce::roundToInt (std::log (hz / 20.0f) / std::log (1000.0f) * (float) (plot.getWidth() - 1)); };
    int top = plot.getBottom();
    for (int x = plot.getX(); x < plot.getRight(); ++x)
        top = std::min (top, topOfInk (x));
    EXPECT_LT (top, plot.getCentreY()) << "well above the floor";
    // The plot's height stands for 80 dB, so 3 dB are 3/80 of it, which makes 7 pixels in a plot
    // 186 high.
    EXPECT_LE (topOfInk (xOf (1000.0f)) - top, juce::roundToInt (plot.getHeight() * 3.0f / 80.0f));
    for (const auto hz : { 100.0f, 10000.0f })
        EXPECT_GE (topOfInk (xOf (hz)), plot.getBottom() - 2) << hz;
}
