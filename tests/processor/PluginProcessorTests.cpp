/*
 * Checks what a processor answers to a host outside normal playback: its first state, fixed
 * answers, accepted bus layouts, track name and tail length. Most tests build a processor and
 * question it without preparing it, so these answers must not depend on a prepared engine. The
 * last test alone prepares, then releases, and runs blocks to hear the result.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorAccess.h"

namespace
{
using ProcessorAccess::setPlain;
} // namespace

TEST (ProcessorShell, FreshStateCarriesTheRootPropertiesButTheDefaultStateDoesNot)
{
    CorvaneAudioProcessor processor;
    const auto& state = processor.parameters.state;
    EXPECT_EQ (state.getType().toString(), "Parameters");
    EXPECT_EQ ((int) state.getProperty ("stateVersion"), 4);
    EXPECT_FALSE ((bool) state.getProperty ("analyzerOpen"));
    EXPECT_DOUBLE_EQ ((double) state.getProperty ("outputAutoTrim"), 1.0);

    // The default state must lack these three properties even though the live state of the same
    // processor has them.
    const auto& defaults = processor.presetManager.getDefaultState();
    for (const auto* property : { "stateVersion", "analyzerOpen", "outputAutoTrim" })
        EXPECT_FALSE (defaults.hasProperty (property)) << property;
    EXPECT_EQ (processor.presetManager.getCurrentPresetName(), "Init");
    EXPECT_EQ (processor.presetManager.getLastStatus(), "No preset operation has run");
    // An assertion that ends the test on failure, because back() on an empty list below would be
    // undefined.
    ASSERT_EQ (processor.presetManager.getFactoryPresets().size(), 9u);
    EXPECT_EQ (processor.presetManager.getFactoryPresets().back().name, "Intimate Podcast");
}

TEST (ProcessorShell, HostFacingAnswers)
{
    CorvaneAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Corvane");
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (1), "");
    // 5 lies outside the single program, and neither this call nor the renaming below may change
    // anything.
    processor.setCurrentProgram (5);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getProgramName (0), "Default");

    auto* bypass = processor.getBypassParameter();
    ASSERT_NE (bypass, nullptr);
    // Compares addresses: the host must get the very parameter that the state tree holds, not
    // another one with equal values.
    EXPECT_EQ (bypass, processor.parameters.getParameter (ParameterIds::globalBypass));
    EXPECT_EQ (processor.stateStatus, "No state has been loaded");
    // -1 can't be a real latency, so a new processor has no value here for a host to be told.
    EXPECT_EQ (processor.pendingHostLatency.load(), -1);
    EXPECT_FALSE (processor.prepared.load());
}

// Mono and stereo go together in either direction; a disabled side or more than two channels on a
// side is refused.
TEST (ProcessorShell, BusLayoutTable)
{
    CorvaneAudioProcessor processor;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto disabled = juce::AudioChannelSet::disabled();
    const auto surround = juce::AudioChannelSet::create5point1();

    struct Case
    {
        juce::AudioChannelSet in, out;
        bool accepted;
    };
    const Case cases[] = {
        { mono, mono, true },
        { stereo, stereo, true },
        { mono, stereo, true },
        { stereo, mono, true },
        { stereo, disabled, false },
        { disabled, stereo, false },
        { surround, stereo, false },
        { stereo, surround, false },
        { juce::AudioChannelSet::createLCR(), mono, false },
    };
    for (const auto& c : cases)
    {
        // One bus is added per direction because JUCE turns down a layout whose bus counts differ
        // from the processor's before asking about the channels.
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
}

TEST (ProcessorShell, TrackNameRules)
{
    CorvaneAudioProcessor processor;
    EXPECT_EQ (processor.getTrackName(), "");

    juce::AudioProcessor::TrackProperties named;
    named.name = "Lead Vox";
    processor.updateTrackProperties (named);
    EXPECT_EQ (processor.getTrackName(), "Lead Vox");

    // These properties carry no name at all, which is not the same as an empty one: the first
    // leaves "Lead Vox" in place, the second, given below, clears it.
    processor.updateTrackProperties (juce::AudioProcessor::TrackProperties {});
    EXPECT_EQ (processor.getTrackName(), "Lead Vox") << "no name keeps the earlier one";

    processor.setTrackName (juce::String());
    EXPECT_EQ (processor.getTrackName(), "") << "an empty name given as a name replaces it";
}

TEST (ProcessorShell, TailLengthReadsTheEffectParameters)
{
    CorvaneAudioProcessor processor;
    setPlain (processor, ParameterIds::effectOn, 1.0f);
    setPlain (processor, ParameterIds::effectReverbOn, 1.0f);
    setPlain (processor, ParameterIds::effectReverbSize, 0.5f);
    // With the Delay off the 6 seconds come from the Reverb at size 0.5 alone.
    setPlain (processor, ParameterIds::effectDelayOn, 0.0f);
    EXPECT_NEAR (processor.getTailLengthSeconds(), 6.0, 1e-6);

    // The Reverb's own switch is still on here, so the 0 shows that the suite's main switch
    // overrules it.
    setPlain (processor, ParameterIds::effectOn, 0.0f);
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
}

TEST (ProcessorShell, ReleaseSilencesEveryBlockUntilTheNextPrepare)
{
    CorvaneAudioProcessor processor;
    // Preparing first makes the release the cause of the silence, not a processor that was never
    // ready.
    processor.prepareToPlay (48000.0, 256);
    processor.releaseResources();

    juce::MidiBuffer midi;
    for (int block = 0; block < 3; ++block)
    {
        // Processing works in place, so a new buffer filled with 0.5 is needed per block; a reused
        // one would already be silent after the first and prove nothing.
        juce::AudioBuffer<float> buffer (2, 256);
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 256);
        processor.processBlock (buffer, midi);
        // The magnitude must be exactly 0 from the first block on, so not even a short fade-out
        // may remain.
        EXPECT_EQ (buffer.getMagnitude (0, buffer.getNumSamples()), 0.0f) << "block " << block;
    }
}
