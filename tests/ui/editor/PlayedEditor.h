#pragma once

#include "support/HostSettings.h"
#include "support/ScopedEnvironment.h"
#include "ui/common/UiTick.h"
#include "ui/editor/EditorFixture.h"

#include <chrono>

/** A processor prepared for stereo 512-sample blocks at 48 kHz and its editor on the rig's clock, without a welcome
    bubble: each tick plays the source on through the block callback until 33 ms more of audio have been heard, then
    moves the clock by 33 ms and runs the editor's tick, as a host playing in real time would. Past its end the
    source is silence. */
struct PlayedEditor
{
    static constexpr double tickMs = CorvaneAudioProcessorEditor::timerIntervalMs;

    ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    EditorFixture f { false };
    juce::AudioBuffer<float> block { 2, HostSettings::blockSize };
    juce::MidiBuffer midi;
    juce::int64 playedSamples = 0;
    int ticks = 0;

    PlayedEditor()
    {
        f.processor.setPlayConfigDetails (2, 2, HostSettings::rate, HostSettings::blockSize);
        f.processor.prepareToPlay (HostSettings::rate, HostSettings::blockSize);
        f.open();
    }

    CorvaneAudioProcessorEditor& editor() { return *f.editor; }

    /** One tick of playback; returns the wall time of the editor's tick in milliseconds. */
    double playTick (const juce::AudioBuffer<float>& source)
    {
        ++ticks;
        const auto heardBy = (juce::int64) std::llround (ticks * tickMs * 0.001 * HostSettings::rate);
        while (playedSamples < heardBy)
        {
            block.clear();
            const auto available = juce::jlimit<juce::int64> (0, block.getNumSamples(), source.getNumSamples() - playedSamples);
            for (int ch = 0; ch < block.getNumChannels(); ++ch)
                if (available > 0)
                    block.copyFrom (ch, 0, source, ch % source.getNumChannels(), (int) playedSamples, (int) available);
            f.processor.processBlock (block, midi);
            playedSamples += block.getNumSamples();
        }
        f.clock.advance (tickMs);
        const auto start = std::chrono::steady_clock::now();
        UiTick::run (*f.editor);
        return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
    }

    float plain (const char* id) { return f.processor.parameters.getRawParameterValue (id)->load(); }

    void set (const char* id, float plainValue)
    {
        auto* parameter = f.processor.parameters.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }
};
