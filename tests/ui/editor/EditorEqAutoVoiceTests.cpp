/*
 * Runs the editor's tone, colour, cleanup and De-Esser passes one after another on a looping
 * recording of speech, and prints the values that each one leaves in the parameters. Each tick
 * sends audio through the processor first, then runs the scope, the De-Esser panel and the editor.
 * The passes share one editor and one set of parameters, so a later pass starts from what the
 * earlier ones wrote. The checks cover the tone pass's length, the frame counts of tone and
 * colour, and the cleanup markers on the scope; the other results are printed for a person to
 * read.
 */
#include "EditorFixture.h"

#include "TestPaths.h"
#include "editor/EqColourDecision.h"
#include "editor/EqToneDecision.h"
#include "support/ScratchFolder.h"
#include "support/SpokenVoice.h"
#include "ui/common/UiTick.h"
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/rig/Snapshots.h"
#include "ui/sections/DeEsserSection.h"
#include "ui/sections/EqSection.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>

namespace
{
// The editor with a prepared processor playing the spoken test file in a loop, in the editor's time: for each 33 ms
// tick, 33 ms of audio through the processor, two scope frames, the De-Esser panel's tick and the editor's tick.
struct SpokenVoiceEditor : ScratchFolder
{
    // 3 x 528 = 1584 samples, which at 48000 Hz is 0.033 s. The two 16.5 ms clock steps in tick()
    // and the 0.033 in runPass() stand for the same length, so they have to change together.
    static constexpr int ticksPerBlock = 3;
    static constexpr int blockSize = 528; // three blocks a 33 ms tick at 48 kHz
    // Declared before the references below because their initialisers use it. The panel casts are
    // to reference types, so a panel of another class at index 3 or 4 throws std::bad_cast while
    // the fixture is being built.
    MascotFixture m;
    CorvaneAudioProcessorEditor& editor = m.editor();
    EqSection& eq = dynamic_cast<EqSection&> (editor.getPanel (3));
    DeEsserSection& deEsser = dynamic_cast<DeEsserSection&> (editor.getPanel (4));
    juce::AudioBuffer<float> voice;
    juce::AudioBuffer<float> block { 2, blockSize };
    juce::MidiBuffer midi;
    int position = 0;
    int ticks = 0;
    double tickSeconds = 0.0; // what the De-Esser panel's and the editor's ticks took, in all

    // Has to succeed before the first tick(): until then the voice buffer has no samples, and the
    // wrap in tick() would take a remainder by zero. It returns false both when the tools are
    // absent and when making the file fails, and the test is then skipped.
    bool load()
    {
        if (! SpokenVoice::canBeMade())
            return false;
        auto made = SpokenVoice::make (juce::File (CORVANE_SOURCE_DIR), folder);
        if (! made.has_value())
            return false;
        voice = std::move (*made);
        m.f.processor.setPlayConfigDetails (2, 2, 48000.0, blockSize);
        m.f.processor.prepareToPlay (48000.0, blockSize);
        m.f.processor.timerCallback();
        return true;
    }

    void tick()
    {
        for (int i = 0; i < ticksPerBlock; ++i)
        {
            // The block is filled afresh each time because processBlock() works in place. The wrap
            // is per sample, so the loop may end inside a block: with a voice of 1000 samples,
            // position 528 reads 528 to 999 and then 0 to 55, and the next block starts at 56.
            for (int channel = 0; channel < 2; ++channel)
                for (int s = 0; s < blockSize; ++s)
                    block.setSample (channel, s, voice.getSample (channel, (position + s) % voice.getNumSamples()));
            position = (position + blockSize) % voice.getNumSamples();
            m.f.processor.processBlock (block, midi);
        }
        // Runs on even ticks, so once in 66 ms of audio. A 33 ms step can only give 33 or 66, and
        // 66 is the closer to 50.
        if (ticks % 2 == 0)
            m.f.processor.timerCallback(); // its 50 ms timer, about
        for (int frame = 0; frame < 2; ++frame)
        {
            m.f.clock.advance (16.5);
            UiTick::run (editor.getScopeArea());
        }
        // Real time, unlike the fixture's clock, which moves only when it is advanced.
        const auto started = std::chrono::steady_clock::now();
        UiTick::run (deEsser);
        UiTick::run (editor);
        tickSeconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - started).count();
        ++ticks;
    }

    float plain (const char* id)
    {
        auto* parameter = m.f.processor.parameters.getParameter (id);
        return parameter->convertFrom0to1 (parameter->getValue());
    }

    // Runs ticks while the pass is busy; prints its run time in playback and what the ticks took here (the De-Esser
    // panel's and the editor's, not the processor's or the scope's).
    template <typename Busy>
    double runPass (const char* name, Busy busy)
    {
        // busy() is asked before each tick, so a pass that is already over gives 0 s. The limit of
        // 1000 ticks, 33 s of playback, keeps a pass that never ends from hanging the test.
        const int startTick = ticks;
        const auto tickSecondsBefore = tickSeconds;
        while (busy() && ticks - startTick < 1000)
            tick();
        const auto seconds = (ticks - startTick) * 0.033;
        std::cout << name << ": " << seconds << " s of playback (" << ticks - startTick << " ticks); the ticks took "
                  << (tickSeconds - tickSecondsBefore) * 1000.0 << " ms" << std::endl;
        return seconds;
    }
};
} // namespace

TEST_F (SpokenVoiceEditor, TheFourPassesSetTheirSectionsFromTheSpokenTestFile)
{
    if (! load())
        GTEST_SKIP() << "espeak-ng and sox make the spoken test file";
    for (int i = 0; i < 60; ++i) // past the scope's power-on, with voice in its history
        tick();

    // Kept as a reference, so the lambdas below read the state as it is at each tick.
    auto& passes = editor.getEqAutoPasses();
    eq.onToneAutoRequested();
    const auto toneSeconds = runPass ("tone", [&]
                                      { return passes.isToneListening(); });
    // The plain value is multiplied by 12 for printing: 0.25 shows as 3 dB.
    std::cout << "  body " << 12.0f * plain (ParameterIds::body) << " dB, clarity " << 12.0f * plain (ParameterIds::clarity)
              << " dB, air " << 12.0f * plain (ParameterIds::air) << " dB (" << passes.tonePass().sums.frames << " frames)" << std::endl;
    // Allows at most 306 ticks, 10.098 s; one more makes 10.131 s.
    EXPECT_LT (toneSeconds, 10.1);
    EXPECT_GE (passes.tonePass().sums.frames, EqToneDecision::minimumFrames);

    eq.onColourAutoRequested();
    runPass ("Colour", [&]
             { return passes.isColourListening(); });
    std::cout << "  warmth " << plain (ParameterIds::eqColourWarmth) << ", honey " << plain (ParameterIds::eqColourHoney) << ", bite "
              << plain (ParameterIds::eqColourBite) << ", silk " << plain (ParameterIds::eqColourSilk) << ", character "
              << plain (ParameterIds::eqColourCharacter) << " (" << passes.colourPass().sums.frames << " frames)" << std::endl;
    EXPECT_GE (passes.colourPass().sums.frames, EqColourDecision::minimumFrames);

    eq.onCleanupAutoRequested();
    runPass ("cleanup", [&]
             { return passes.isCleanupRunning(); });
    const auto centres = passes.cleanupCentresHz();
    std::cout << "  MUD " << plain (ParameterIds::mud) << ", BOX " << plain (ParameterIds::box) << ", tune " << plain (ParameterIds::cleanupTune)
              << ", Q " << plain (ParameterIds::cleanupQ) << ", centres " << centres[0] << " / " << centres[1] << " Hz" << std::endl;
    // The scope is given the EQ focus and a single tick to pick the markers up. The centres are
    // compared for exact equality, so they must arrive as the pass reported them, without
    // rounding.
    eq.onSectionFocus (SectionID::eq);
    tick();
    auto& scope = editor.getScopeArea();
    EXPECT_EQ (scope.getEqEditing().eqState.autoMudHz, centres[0]) << "the markers reach the scope";
    EXPECT_GT (scope.getEqEditing().eqState.autoMarkerFade, 0.9f);
    Snapshots::save (scope.createComponentSnapshot (scope.getLocalBounds(), true, 2.0f), "eq-auto-cleanup-markers");

    deEsser.requestAutoAnalyze();
    runPass ("De-Esser", [&]
             { return deEsser.autoArmed(); });
    std::cout << "  on " << plain (ParameterIds::deesserOn) << ", frequency " << plain (ParameterIds::deesserFreqHz) << " Hz, amount "
              << plain (ParameterIds::deesserAmount) << ", width " << plain (ParameterIds::deesserWidth) << std::endl;
}
