/*
 * Feeds speech-like audio to a playing editor, arms the AUTO passes of the Dynamics and Tape
 * panels, and ticks until they disarm themselves. What a pass decided is then read back from the
 * processor's parameters and compared with the order of the host gestures, the scope's focus and
 * the tape view. The last test carries those parameters into a fresh processor and renders the
 * same voice with and without them. A pass must be armed before the first tick, since disarming is
 * the sign that it has decided.
 */
#include "TestPaths.h"
#include "parameters/ParameterIds.h"
#include "support/ScratchFolder.h"
#include "support/Signals.h"
#include "support/SpokenVoice.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/editor/PlayingEditorFixture.h"
#include "ui/rig/Painting.h"
#include "ui/rig/Snapshots.h"

#include <gtest/gtest.h>

#include <iostream>

namespace
{
namespace Id = ParameterIds;

// The order matters: the first test compares it entry by entry with the gestures the pass made.
// The last test also uses both lists to copy settings, so a parameter that a pass newly writes
// belongs here too.
const char* const dynamicsWrites[] = { Id::dynamicsOn, Id::dynAutoGain, Id::dynStyle, Id::dynPeakFirst, Id::peak, Id::peakRatio, Id::peakAttackMs, Id::peakReleaseMs, Id::level, Id::levelRatio, Id::levelAttackMs, Id::levelReleaseMs, Id::dynMix };
const char* const tapeWrites[] = { Id::tapeOn, Id::tapeMode, Id::tapeSat, Id::tapeTone, Id::tapeWow, Id::tapeVibe };

ListeningSection& dynamicsOf (CorvaneAudioProcessorEditor& editor)
{
    // The index and the type have to agree: a cast to a reference throws std::bad_cast when the
    // panel at this position is no ListeningSection.
    return dynamic_cast<ListeningSection&> (editor.getPanel (5));
}

ListeningSection& tapeOf (CorvaneAudioProcessorEditor& editor)
{
    return dynamic_cast<ListeningSection&> (editor.getPanel (6));
}

/** The buffer's first channel on both channels, then silence. */
PlayingEditorFixture::Signal played (const juce::AudioBuffer<float>& audio)
{
    // The buffer is captured by reference, so it must outlive the returned signal; a temporary
    // must not be passed in.
    return [&audio] (juce::int64 sample)
    { return sample < audio.getNumSamples() ? audio.getSample (0, (int) sample) : 0.0f; };
}

std::vector<juce::String> gestureIds (juce::AudioProcessor& processor, const GestureCounter& gestures)
{
    std::vector<juce::String> ids;
    // gestureOrder holds parameter indices. Repeats are kept, so a parameter listed twice
    // lengthens the result and fails the comparison with the expected list.
    for (const auto index : gestures.gestureOrder)
        ids.push_back (dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index])->paramID);
    return ids;
}
} // namespace

TEST (EditorListenPasses, TheDynamicsPassOnPlayedSpeechWritesItsThirteenParametersInOrder)
{
    PlayingEditorFixture playing;
    // Settings none of which a decision keeps: the style and order are the opposite of what these bursts ask for.
    for (const auto& [id, value] : { std::pair { Id::dynAutoGain, 0.0f }, std::pair { Id::dynStyle, 0.0f }, std::pair { Id::dynPeakFirst, 0.0f }, std::pair { Id::peak, 0.0f }, std::pair { Id::peakRatio, 20.0f }, std::pair { Id::peakAttackMs, 0.8f }, std::pair { Id::peakReleaseMs, 1100.0f }, std::pair { Id::level, 0.0f }, std::pair { Id::levelRatio, 5.0f }, std::pair { Id::levelAttackMs, 80.0f }, std::pair { Id::levelReleaseMs, 6000.0f }, std::pair { Id::dynMix, 0.0f } })
    {
        auto* parameter = playing.f.processor.parameters.getParameter (id);
        // The table is in plain units while the host call takes 0 to 1, hence the conversion.
        // Setting a value this way opens no change gesture, so the presets do not add to the
        // thirteen counted below.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    const auto bursts = Signals::speechLikeBursts (1, (int) (12.0 * HostSettings::rate), HostSettings::rate, 91);

    auto& dynamics = dynamicsOf (playing.editor());
    dynamics.startAutoAnalyze();
    // Without this check, a start that failed to arm would satisfy the wait below at once.
    ASSERT_TRUE (dynamics.autoArmed());
    ASSERT_TRUE (playing.tickUntil (
        played (bursts), [&dynamics]
        { return ! dynamics.autoArmed(); },
        400));

    // Compares content, order and length together: a missing, extra or swapped write fails.
    EXPECT_EQ (gestureIds (playing.f.processor, playing.gestures), std::vector<juce::String> (std::begin (dynamicsWrites), std::end (dynamicsWrites)));
    EXPECT_EQ (playing.gestures.ended, 13);
    const auto& focus = playing.editor().getScopeArea().getFocus();
    ASSERT_TRUE (focus.has_value());
    EXPECT_EQ (focus->label, "AUTO DYNAMICS");
    EXPECT_EQ (focus->kind, ScopeFeed::dynamics);
    // The focus sits midway between the two amounts: a peak of 0.6 and a level of 0.4 would put it
    // at 0.5.
    EXPECT_NEAR (focus->norm, (playing.plain (Id::peak) + playing.plain (Id::level)) / 2.0f, 1e-4f);
    EXPECT_EQ (playing.editor().getScopeArea().getMode(), ScopePanel::ScopeMode::input);
}

TEST (EditorListenPasses, TheTapePassRefreshesTheScopesTapeView)
{
    PlayingEditorFixture playing;
    const auto bursts = Signals::speechLikeBursts (1, (int) (12.0 * HostSettings::rate), HostSettings::rate, 92);
    auto& tape = tapeOf (playing.editor());
    tape.startAutoAnalyze();
    ASSERT_TRUE (playing.tickUntil (
        played (bursts), [&tape]
        { return ! tape.autoArmed(); },
        400));

    const auto& focus = playing.editor().getScopeArea().getFocus();
    ASSERT_TRUE (focus.has_value());
    EXPECT_EQ (focus->label, "AUTO TAPE");
    // Expectations are taken from the parameters the pass wrote, not from fixed numbers, so they
    // hold whatever amount it chose. The view below must agree with the same parameters.
    EXPECT_NEAR (focus->norm, playing.plain (Id::tapeSat), 1e-6f);
    const auto& view = playing.editor().getScopeArea().getOverlayAnimation().tapeView;
    EXPECT_TRUE (view.on);
    EXPECT_NEAR (view.saturation, playing.plain (Id::tapeSat), 1e-6f);
    EXPECT_EQ (view.speedIndex, (int) playing.plain (Id::tapeMode));
}

/** The measures of both passes on the project's spoken test file, started together at its beginning. */
class ListenPassesOnTheSpokenFile : public ScratchFolder
{
};

TEST_F (ListenPassesOnTheSpokenFile, BothPassesDecideWithinTheFileAndTheirSettingsShapeItsRender)
{
    if (! SpokenVoice::canBeMade())
        GTEST_SKIP() << "espeak-ng and sox speak the test file";
    const auto voice = SpokenVoice::make (juce::File (CORVANE_SOURCE_DIR), folder);
    ASSERT_TRUE (voice.has_value());

    PlayingEditorFixture playing;
    auto& dynamics = dynamicsOf (playing.editor());
    auto& tape = tapeOf (playing.editor());
    dynamics.startAutoAnalyze();
    tape.startAutoAnalyze();

    // Progress of one panel. A tick count of 0 means undecided, which is also what remains if the
    // loop below gives up.
    struct Run
    {
        const char* name;
        ListeningSection& panel;
        int ticks = 0;
        double slowestTickMs = 0.0;
    };
    Run runs[] = { { "Dynamics", dynamics }, { "Tape", tape } };
    const auto spoken = played (*voice);
    // The cap of 400 ticks is 13.2 s at 33 ms, beyond the 10.1 s allowed below, so a late decision
    // is still measured before it fails.
    while ((dynamics.autoArmed() || tape.autoArmed()) && playing.ticks < 400)
    {
        // One tick serves both panels, so its duration covers the whole editor and not a single
        // pass.
        playing.tick (spoken);
        for (auto& run : runs)
            if (run.ticks == 0)
            {
                // Taken before the panel is checked, so the tick that makes the decision counts
                // towards the slowest one.
                run.slowestTickMs = std::max (run.slowestTickMs, playing.lastTickMs);
                if (! run.panel.autoArmed())
                    run.ticks = playing.ticks;
            }
    }
    for (const auto& run : runs)
    {
        SCOPED_TRACE (run.name);
        ASSERT_GT (run.ticks, 0);
        EXPECT_GT (run.panel.listenStats().weightSum, 3.0f) << "accepted";
        // Ticks become seconds of audio: 300 ticks of 33 ms are 9.9 s. The limit admits 306 ticks
        // (10.098 s) and refuses 307 (10.131 s).
        const double audioSeconds = run.ticks * CorvaneAudioProcessorEditor::timerIntervalMs * 0.001;
        EXPECT_LT (audioSeconds, 10.1);
        std::cout << "[ measure  ] " << run.name << " AUTO on the spoken file: decided after " << run.ticks << " ticks, "
                  << juce::String (audioSeconds, 2) << " s of audio, " << juce::String (run.panel.autoListen().voicedSeconds, 2)
                  << " s of counted voice; slowest tick " << juce::String (run.slowestTickMs, 3) << " ms" << std::endl;
    }

    EXPECT_EQ (playing.plain (Id::dynamicsOn), 1.0f);
    EXPECT_EQ (playing.plain (Id::tapeOn), 1.0f);

    // The file rendered with the processor's defaults and with what the two passes wrote.
    const auto render = [&voice] (const std::function<void (juce::AudioProcessorValueTreeState&)>& settings)
    {
        // A new processor for each render keeps filter and envelope state from one run out of the
        // next. The settings go in before prepareToPlay, so the first block already starts from
        // them.
        CorvaneAudioProcessor processor;
        settings (processor.parameters);
        processor.setPlayConfigDetails (2, 2, HostSettings::rate, HostSettings::blockSize);
        processor.prepareToPlay (HostSettings::rate, HostSettings::blockSize);
        juce::AudioBuffer<float> out (2, voice->getNumSamples());
        juce::AudioBuffer<float> block (2, HostSettings::blockSize);
        juce::MidiBuffer midi;
        for (int start = 0; start < voice->getNumSamples(); start += HostSettings::blockSize)
        {
            // The last block may be shorter: 1000 samples in blocks of 512 would give 512 and then
            // 488. The block is resized without keeping its content, because the copy below
            // overwrites it. The voice needs two channels here.
            const int n = std::min (HostSettings::blockSize, voice->getNumSamples() - start);
            block.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                block.copyFrom (ch, 0, *voice, ch, start, n);
            processor.processBlock (block, midi);
            for (int ch = 0; ch < 2; ++ch)
                out.copyFrom (ch, start, block, ch, 0, n);
        }
        double sumSquares = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (const auto sample : Signals::samplesOf (out, ch))
                sumSquares += (double) sample * sample;
        // Peak first, then RMS, both in decibels. The sum runs over two channels, hence the
        // division by twice the length. A sine of amplitude 0.5 would give about -6.02 and -9.03.
        // An empty voice would divide by zero.
        return std::pair { juce::Decibels::gainToDecibels (out.getMagnitude (0, out.getNumSamples())),
                           juce::Decibels::gainToDecibels ((float) std::sqrt (sumSquares / (2.0 * out.getNumSamples()))) };
    };
    const auto plainRender = render ([] (juce::AudioProcessorValueTreeState&) {});
    std::vector<const char*> everyWrite (std::begin (dynamicsWrites), std::end (dynamicsWrites));
    everyWrite.insert (everyWrite.end(), std::begin (tapeWrites), std::end (tapeWrites));
    const auto autoRender = render ([&playing, &everyWrite] (juce::AudioProcessorValueTreeState& parameters)
                                    {
        for (const auto* id : everyWrite)
        {
            auto* parameter = parameters.getParameter (id);
            // The plain value comes from the editor's processor and is normalised by the new
            // processor's own parameter.
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (playing.plain (id)));
        } });
    juce::String written;
    for (const auto* id : everyWrite)
        written << id << "=" << juce::String (playing.plain (id), 4) << " ";
    std::cout << "[ measure  ] written: " << written << std::endl;
    std::cout << "[ measure  ] render with the defaults: peak " << juce::String (plainRender.first, 2) << " dBFS, RMS "
              << juce::String (plainRender.second, 2) << " dBFS; with the AUTO settings: peak " << juce::String (autoRender.first, 2)
              << " dBFS, RMS " << juce::String (autoRender.second, 2) << " dBFS (peak " << juce::String (autoRender.first - plainRender.first, 2)
              << " dB, RMS " << juce::String (autoRender.second - plainRender.second, 2) << " dB)" << std::endl;
    // Peak minus RMS is the crest, and a plain gain change cancels out of it. Going from -3 and
    // -20 dBFS to -6 and -18 dBFS would narrow it from 17 to 12 dB.
    EXPECT_LT (autoRender.first - autoRender.second, plainRender.first - plainRender.second) << "the compressor narrows the crest";

    for (auto* panel : { (juce::Component*) &dynamics, (juce::Component*) &tape })
        Snapshots::save (Painting::of (*panel, 2.0f).image, panel == &dynamics ? "dynamics_after_auto" : "tape_after_auto");
}
