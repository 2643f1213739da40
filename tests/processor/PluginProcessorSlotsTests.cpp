/*
 * Exercises the two A/B slots and the reset to defaults on a bare CorvaneAudioProcessor.
 * storeAbSlot copies the settings in force into a slot and shows it; swapAbSlots keeps the live
 * settings in the shown slot and puts the other one in force, provided both are filled and the
 * other passes validation. The settings are spread over parameters, the live tree, the trim and
 * the gain bypass, so the helpers write and compare these together. Two tests save the state on a
 * second thread during swaps or restores, then check that the saves they sample are whole.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "processor/PluginProcessor.h"
#include "processor/ProcessorAccess.h"
#include "support/GestureCounter.h"

#include <atomic>
#include <functional>
#include <limits>
#include <optional>
#include <thread>

namespace
{
using ProcessorAccess::setPlain;

using ProcessorAccess::plainOf;

/** What a slot puts in force. */
struct Settings
{
    float gainDb;
    float trim;
    bool gainBypass;
};

void putInForce (CorvaneAudioProcessor& processor, const Settings& settings)
{
    setPlain (processor, ParameterIds::outputGainDb, settings.gainDb);
    processor.restoreAutoLevelTrim (settings.trim);
    processor.gainBypass.store (settings.gainBypass);
    // The bypass lives in an atomic and in the live tree, there as 0 or 1; both are written so
    // that a slot or state taken next agrees with what is in force.
    processor.parameters.state.setProperty ("gainBypass", settings.gainBypass ? 1 : 0, nullptr);
}

void expectInForce (CorvaneAudioProcessor& processor, const Settings& settings, const char* when)
{
    EXPECT_FLOAT_EQ (plainOf (processor, ParameterIds::outputGainDb), settings.gainDb) << when;
    EXPECT_FLOAT_EQ (processor.autoLevelTrim.load(), settings.trim) << when;
    EXPECT_FLOAT_EQ (processor.mirroredAutoTrim, settings.trim) << when;
    EXPECT_EQ (processor.gainBypass.load(), settings.gainBypass) << when;
}

// The two differ in every field, so a swap that leaves any one of them behind shows.
constexpr Settings settingsA { -3.0f, 0.5f, true };
constexpr Settings settingsB { 6.0f, 2.0f, false };

/** The output gain a slot holds. */
float slotGain (const juce::ValueTree& slot)
{
    // Parameters are child trees with an id and a value, unlike the trim, which is a property of
    // the slot itself.
    return (float) slot.getChildWithProperty ("id", ParameterIds::outputGainDb).getProperty ("value");
}

/** A saved state whose live settings and slots are all of one sign's: gains of that sign, one trim and one gain
    bypass throughout, so that a state mixed from two of them shows in any of its parts. */
juce::MemoryBlock savedStateOfSign (float sign)
{
    CorvaneAudioProcessor source;
    // For a sign of +1 the trim is 0.5 and the bypass on; for -1 the trim is 2 and the bypass off.
    const auto settingsOf = [sign] (float gainDb)
    { return Settings { sign * gainDb, sign > 0.0f ? 0.5f : 2.0f, sign > 0.0f }; };
    putInForce (source, settingsOf (2.0f));
    source.storeAbSlot (true);
    putInForce (source, settingsOf (3.0f));
    source.storeAbSlot (false);
    // Comes after both stores, so the live gain (1) differs from slot A's (2) and from the shown
    // slot B's (3), each times the sign.
    putInForce (source, settingsOf (1.0f));
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}

/** Saves the processor's state on a host thread over and over while this thread takes its steps (at least
    `minSteps`, and on until the host has saved `minSaves` times), then checks about 40 of the saves, evenly spread,
    each restored into a processor of its own. */
void checkStatesSavedDuring (CorvaneAudioProcessor& processor, int minSteps, size_t minSaves, const std::function<void (int)>& step,
                             const std::function<void (CorvaneAudioProcessor& restored)>& check)
{
    std::atomic<bool> stop { false };
    // Counts the saves for the stepping thread, which may not read the vector while the host
    // thread is adding to it.
    std::atomic<size_t> savedCount { 0 };
    std::vector<juce::MemoryBlock> saved;
    std::thread host ([&]
                      {
                          while (! stop.load())
                          {
                              juce::MemoryBlock block;
                              processor.getStateInformation (block);
                              saved.push_back (std::move (block));
                              ++savedCount;
                          } });
    // Both minimums have to be met, so a slow host thread prolongs the stepping rather than
    // leaving too few saves.
    for (int i = 0; i < minSteps || savedCount.load() < minSaves; ++i)
        step (i);
    stop.store (true);
    host.join();

    // At least 1, or the loop below would never advance: 20 saves give 20 / 40 = 0, raised to 1,
    // and all are checked; 200 give 5, so 40 are checked.
    const auto spacing = juce::jmax<size_t> (1, saved.size() / 40);
    for (size_t i = 0; i < saved.size(); i += spacing)
    {
        SCOPED_TRACE ("save " + std::to_string (i));
        CorvaneAudioProcessor restored;
        ASSERT_TRUE (restored.restoreState (saved[i].getData(), (int) saved[i].getSize()));
        check (restored);
    }
}

/** Slot A holds settingsA, slot B (shown, and in force) settingsB. */
void storeBoth (CorvaneAudioProcessor& processor)
{
    // Storing makes a slot the shown one, so B has to come last for it to be shown with its
    // settings in force.
    putInForce (processor, settingsA);
    processor.storeAbSlot (true);
    putInForce (processor, settingsB);
    processor.storeAbSlot (false);
}
} // namespace

TEST (AbSlots, StoringFillsTheSlotAndShowsIt)
{
    CorvaneAudioProcessor processor;
    EXPECT_FALSE (processor.swapAbSlots()) << "nothing stored";
    EXPECT_FALSE (processor.abSlotStatus().aFilled);

    // A state restored from the host leaves the slots' texts and the maps in the live tree; no slot takes them on.
    processor.parameters.state.setProperty ("abStateA", "nested", nullptr);
    processor.parameters.state.setProperty ("abStateB", "nested", nullptr);
    processor.parameters.state.setProperty ("breathAnalysisV1", "map", nullptr);
    putInForce (processor, settingsA);
    processor.storeAbSlot (true);

    auto status = processor.abSlotStatus();
    EXPECT_TRUE (status.aFilled);
    EXPECT_FALSE (status.bFilled);
    EXPECT_TRUE (status.showingA);
    EXPECT_FALSE (processor.swapAbSlots()) << "one slot is not enough";
    for (const char* absent : { "abStateA", "abStateB", "breathAnalysisV1" })
        EXPECT_FALSE (processor.abStateA.hasProperty (absent)) << absent;
    EXPECT_DOUBLE_EQ ((double) processor.abStateA.getProperty ("outputAutoTrim"), 0.5) << "the trim in force is stored with it";

    processor.storeAbSlot (false);
    status = processor.abSlotStatus();
    EXPECT_TRUE (status.bFilled);
    EXPECT_FALSE (status.showingA);
}

TEST (AbSlots, TwoSwapsReturnToTheStart)
{
    for (const bool prepared : { false, true })
    {
        CorvaneAudioProcessor processor;
        if (prepared)
            processor.prepareToPlay (48000.0, 256);
        storeBoth (processor);

        ASSERT_TRUE (processor.swapAbSlots());
        EXPECT_TRUE (processor.abSlotStatus().showingA);
        expectInForce (processor, settingsA, "first swap");
        EXPECT_FALSE (processor.parameters.state.hasProperty ("abStateA"));

        putInForce (processor, { 1.0f, 4.0f, true }); // changed while A is shown: the swap keeps it in A
        ASSERT_TRUE (processor.swapAbSlots());
        expectInForce (processor, settingsB, "second swap");
        ASSERT_TRUE (processor.swapAbSlots());
        expectInForce (processor, { 1.0f, 4.0f, true }, "third swap");
    }
}

TEST (AbSlots, TheSlotsTrimIsReadSafely)
{
    const struct
    {
        const char* what;
        std::optional<double> stored;
        // Finite values are held between 1e-6 and 1024, so -2 and 0 both give 1e-6; absent, NaN
        // and infinite ones give the neutral 1.
        float restored;
    } cases[] = {
        { "absent", std::nullopt, 1.0f },
        { "zero", 0.0, 1.0e-6f },
        { "huge", 5000.0, 1024.0f },
        { "not a number", std::numeric_limits<double>::quiet_NaN(), 1.0f },
        { "infinite", std::numeric_limits<double>::infinity(), 1.0f },
        { "negative", -2.0, 1.0e-6f },
    };
    for (const auto& c : cases)
    {
        CorvaneAudioProcessor processor;
        storeBoth (processor);
        processor.storeAbSlot (true); // A shown: the swap goes to B
        if (c.stored)
            processor.abStateB.setProperty ("outputAutoTrim", *c.stored, nullptr);
        else
            processor.abStateB.removeProperty ("outputAutoTrim", nullptr);

        ASSERT_TRUE (processor.swapAbSlots()) << c.what;
        EXPECT_FLOAT_EQ (processor.autoLevelTrim.load(), c.restored) << c.what;
        EXPECT_FLOAT_EQ ((float) (double) processor.parameters.state.getProperty ("outputAutoTrim"), c.restored) << c.what;
    }
}

TEST (AbSlots, TheLatencyFollowsASwapOnlyWhilePrepared)
{
    for (const bool prepared : { false, true })
    {
        CorvaneAudioProcessor processor;
        if (prepared)
            processor.prepareToPlay (48000.0, 256);
        // Slot A gets LIVE and slot B, stored last and so shown, gets POST; the swap below
        // therefore goes from POST to LIVE.
        setPlain (processor, ParameterIds::mode, 0.0f);
        processor.storeAbSlot (true);
        setPlain (processor, ParameterIds::mode, 1.0f);
        processor.storeAbSlot (false);
        // Clears what the mode changes above may have posted, so that a value found after the swap
        // would come from the swap.
        processor.pendingHostLatency.store (-1);

        ASSERT_TRUE (processor.swapAbSlots());
        EXPECT_EQ (processor.engine.router.getModeInForce(), ModeRouter::LIVE) << "at once, without a crossfade";
        EXPECT_EQ (processor.pendingHostLatency.load(), -1) << "told at once while prepared, nothing before";
        if (prepared)
            EXPECT_EQ (processor.getLatencySamples(), processor.computeHostLatencySamples());
    }
}

TEST (AbSlots, StatesSavedOnAnotherThreadDuringSwapsAlwaysRestore)
{
    CorvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    storeBoth (processor);

    checkStatesSavedDuring (
        processor, 200, 20, [&] (int)
        { processor.swapAbSlots(); },
        [] (CorvaneAudioProcessor& restored)
        {
            // The live state and the shown slot were saved together.
            const auto shown = restored.abShowingA ? settingsA : settingsB;
            // A save caught between the change of the live settings and the change of the shown
            // slot would pair a gain of -3 with B or 6 with A.
            EXPECT_FLOAT_EQ (plainOf (restored, ParameterIds::outputGainDb), shown.gainDb);
            EXPECT_TRUE (restored.abStateA.isValid() && restored.abStateB.isValid());
        });
}

TEST (AbSlots, StatesSavedOnAnotherThreadDuringRestoresAreNeverMixed)
{
    CorvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    const juce::MemoryBlock wholes[] = { savedStateOfSign (1.0f), savedStateOfSign (-1.0f) };
    // Starts from a whole negative state, so a save made before the first step is already of one
    // sign; step 0 then restores the positive one.
    ASSERT_TRUE (processor.restoreState (wholes[1].getData(), (int) wholes[1].getSize()));

    checkStatesSavedDuring (
        processor, 100, 40,
        [&] (int restore)
        {
            const auto& whole = wholes[restore % 2];
            EXPECT_TRUE (processor.restoreState (whole.getData(), (int) whole.getSize()));
            // Steps 0, 3, 6 and so on fall on the positive and the negative state in turn, so
            // swaps run within both.
            if (restore % 3 == 0)
                processor.swapAbSlots(); // a swap keeps the state of one sign
        },
        [] (CorvaneAudioProcessor& restored)
        {
            // The sign of the live gain decides what the rest must be: above zero, both slots
            // positive, a trim of 0.5 and the bypass on.
            const bool positive = plainOf (restored, ParameterIds::outputGainDb) > 0.0f;
            ASSERT_TRUE (restored.abStateA.isValid() && restored.abStateB.isValid());
            EXPECT_EQ (slotGain (restored.abStateA) > 0.0f, positive);
            EXPECT_EQ (slotGain (restored.abStateB) > 0.0f, positive);
            EXPECT_FLOAT_EQ (restored.autoLevelTrim.load(), positive ? 0.5f : 2.0f);
            EXPECT_EQ (restored.gainBypass.load(), positive);
        });
}

TEST (AbSlots, ASwapToASlotThatFailsValidationChangesNothing)
{
    CorvaneAudioProcessor processor;
    storeBoth (processor);
    putInForce (processor, { 1.0f, 4.0f, true }); // changed while B is shown, not yet kept in B
    // Stored directly, past restoreAutoLevelTrim, so the live tree still says 4 while 3 is in
    // force; the two figures show below whether a refused swap has copied one over the other.
    processor.autoLevelTrim.store (3.0f);         // a learning pass moves the trim in force
    // The slot stays filled, so the refusal below comes from its NaN value and not from an empty
    // slot.
    processor.abStateA.getChildWithProperty ("id", ParameterIds::outputGainDb)
        .setProperty ("value", std::numeric_limits<double>::quiet_NaN(), nullptr);

    // Taken as text before the swap, so that the comparison covers the whole trees and not just
    // the settings this test knows.
    const auto live = processor.parameters.copyState().toXmlString();
    const auto slotA = processor.abStateA.toXmlString(), slotB = processor.abStateB.toXmlString();

    EXPECT_FALSE (processor.swapAbSlots());
    EXPECT_EQ (processor.parameters.copyState().toXmlString(), live) << "the live tree keeps its trim of 4";
    EXPECT_EQ (processor.abStateA.toXmlString(), slotA);
    EXPECT_EQ (processor.abStateB.toXmlString(), slotB) << "the shown slot is not overwritten";
    EXPECT_FALSE (processor.abSlotStatus().showingA);
    EXPECT_FLOAT_EQ (processor.autoLevelTrim.load(), 3.0f);
    EXPECT_TRUE (processor.gainBypass.load());
}

TEST (ResetToDefaults, EveryRangedParameterReturnsToItsDefaultInAGestureOfItsOwn)
{
    CorvaneAudioProcessor processor;
    processor.prepareToPlay (48000.0, 256);
    // Moves each parameter to the end of its range farther from its default: a default of 0.3 goes
    // to 1, one of 0.5 or more goes to 0. None can pass by having stayed put.
    for (auto* parameter : processor.getParameters())
        parameter->setValueNotifyingHost (parameter->getDefaultValue() < 0.5f ? 1.0f : 0.0f);
    processor.syncLatencyRelevantDspState();
    processor.timerCallback(); // the host knows the latency of these settings
    ASSERT_EQ (processor.pendingHostLatency.load(), -1);
    putInForce (processor, { 4.0f, 3.0f, true });
    processor.parameters.state.setProperty ("analyzerOpen", true, nullptr);
    setPlain (processor, ParameterIds::outputAutoLevel, 1.0f);

    // Created after the setup, so that it counts the gestures of the reset and not those of the
    // changes above.
    GestureCounter gestures (processor);
    processor.resetToDefaults();

    int ranged = 0;
    for (auto* parameter : processor.getParameters())
    {
        if (dynamic_cast<juce::RangedAudioParameter*> (parameter) == nullptr)
            continue;
        ++ranged;
        EXPECT_FLOAT_EQ (parameter->getValue(), parameter->getDefaultValue()) << parameter->getName (64);
        EXPECT_EQ (gestures.begunByIndex[parameter->getParameterIndex()], 1) << parameter->getName (64);
    }
    EXPECT_EQ (ranged, processor.getParameters().size()) << "every host parameter is a ranged one: none escapes the reset";
    // A gesture begun and not ended would leave the host believing that the control is still held.
    EXPECT_EQ (gestures.begun, gestures.ended);

    const auto& state = processor.parameters.state;
    EXPECT_EQ ((int) state.getProperty ("gainBypass"), 0);
    EXPECT_FALSE (processor.gainBypass.load());
    EXPECT_FALSE ((bool) state.getProperty ("analyzerOpen"));
    EXPECT_FLOAT_EQ (processor.autoLevelTrim.load(), 1.0f);
    EXPECT_DOUBLE_EQ ((double) state.getProperty ("outputAutoTrim"), 1.0);
    EXPECT_FLOAT_EQ (plainOf (processor, ParameterIds::outputAutoLevel), 0.0f);
    // No tick runs after the reset, so the host must have been told within resetToDefaults itself.
    EXPECT_EQ (processor.getLatencySamples(), processor.computeHostLatencySamples()) << "the defaults' latency is told at once";
    EXPECT_EQ (processor.pendingHostLatency.load(), -1);
}
