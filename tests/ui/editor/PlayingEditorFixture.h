#pragma once

#include "support/GestureCounter.h"
#include "support/HostSettings.h"
#include "support/ScopedEnvironment.h"
#include "ui/editor/EditorFixture.h"

#include <algorithm>
#include <chrono>
#include <functional>

/** A prepared processor and its editor on the rig's clock, without the welcome bubble: each tick plays the next
    33 ms of a signal through the processor in 512-sample blocks, then moves the clock and runs the editor's tick,
    timing it on the wall clock. The host's gestures are counted from the editor's opening on. */
struct PlayingEditorFixture
{
    /** The signal's samples for both channels, from a sample index on. */
    using Signal = std::function<float (juce::int64 sample)>;

    ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    EditorFixture f { false };
    GestureCounter gestures { f.processor };
    juce::AudioBuffer<float> block { 2, HostSettings::blockSize };
    juce::MidiBuffer midi;
    juce::int64 playedSamples = 0;
    int ticks = 0;
    double lastTickMs = 0.0; // the wall time of the editor's latest tick

    PlayingEditorFixture()
    {
        f.processor.setPlayConfigDetails (2, 2, HostSettings::rate, HostSettings::blockSize);
        f.processor.prepareToPlay (HostSettings::rate, HostSettings::blockSize);
        f.open();
        gestures.clear();
    }

    CorvaneAudioProcessorEditor& editor() { return *f.editor; }
    double playedSeconds() const { return (double) playedSamples / HostSettings::rate; }

    /** Plays the audio of one editor tick, then runs the tick. */
    void tick (const Signal& signal)
    {
        ++ticks;
        const auto due = (juce::int64) (ticks * CorvaneAudioProcessorEditor::timerIntervalMs * HostSettings::rate / 1000.0);
        while (playedSamples < due)
        {
            for (int i = 0; i < block.getNumSamples(); ++i)
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample (channel, i, signal (playedSamples + i));
            f.processor.processBlock (block, midi);
            playedSamples += block.getNumSamples();
        }
        f.clock.advance (CorvaneAudioProcessorEditor::timerIntervalMs);
        const auto started = std::chrono::steady_clock::now();
        UiTick::run (editor());
        lastTickMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - started).count();
    }

    /** Ticks until the condition holds or the ticks run out; returns whether it held. */
    bool tickUntil (const Signal& signal, const std::function<bool()>& done, int maxTicks)
    {
        for (int i = 0; i < maxTicks; ++i)
        {
            if (done())
                return true;
            tick (signal);
        }
        return done();
    }

    float plain (const char* id)
    {
        auto* parameter = f.processor.parameters.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    int gesturesOn (const char* id) { return gestures.begunByIndex[f.processor.parameters.getParameter (id)->getParameterIndex()]; }
};
