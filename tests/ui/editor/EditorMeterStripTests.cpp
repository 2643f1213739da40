/*
 * Plays a steady sine through a prepared processor, then ticks the editor's meter strip on a
 * hand-moved clock and checks that its readouts, bar and status text settle on the level played.
 */
#include <gtest/gtest.h>

#include "support/Signals.h"
#include "ui/displays/MeterFixture.h"
#include "ui/editor/EditorFixture.h"

TEST (EditorMeterStrip, TheStripShowsWhatTheProcessorPlays)
{
    const DefaultMeterSwitches switches;
    EditorFixture f;
    auto& strip = f.editor->getMeterStripArea();
    EXPECT_EQ (strip.getBounds(), juce::Rectangle<int> (630, 211, 160, 915));
    EXPECT_EQ (UiTick::intervalMs (strip), 33);

    f.processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    f.processor.prepareToPlay (48000.0, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 60; ++block) // 0.64 s: more than the RMS window and a loudness block
    {
        auto buffer = Signals::sine (2, 512, 1000.0, 48000.0, 0.5f, block * 512);
        f.processor.processBlock (buffer, midi);
    }
    // 150 ticks of a thirtieth of a second give the display 5 s to settle.
    for (int tick = 0; tick < 150; ++tick)
    {
        f.clock.advance (1000.0 / 30.0);
        UiTick::run (strip);
    }

    EXPECT_EQ (strip.getSource(), MeterStrip::Source::input);
    // An amplitude of 0.5 peaks at -6.02 dB, and a sine's RMS lies 3.01 dB lower, at -9.03 dB.
    EXPECT_EQ (strip.getReadouts().texts().peak, "-6.0 dB");
    EXPECT_EQ (strip.getReadouts().texts().rms, "-9.0 dB");
    EXPECT_EQ (strip.getStatusPanel().getDisplay().text, "+6.0 dB");
    EXPECT_NEAR (strip.getLevelBars().getChannel (1).barDb, -6.0f, 0.1f);
    EXPECT_NE (strip.getReadouts().texts().lufs, "--.-") << "the input's loudness is measured";
}
