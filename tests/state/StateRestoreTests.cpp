/*
 * Restores saved states into a throwaway set of live objects and checks what moved and what
 * stayed. Every test builds its own Destination, passes a target to StateRestore::apply, then
 * reads both the outcome and the members the target refers to. The cases cover a full restore, a
 * target with parameters only, a refused tree and a bad snapshot.
 */
#include "parameters/ParameterIds.h"
#include "state/StateRestore.h"
#include "state/StateSecurity.h"
#include "support/ParameterTreeHost.h"

#include <gtest/gtest.h>

namespace
{
// Everything a target can name, with values a restore would change.
struct Destination
{
    ParameterTreeHost host;
    juce::CriticalSection slotLock;
    // slotA starts valid, so a test can tell a cleared slot from an untouched one by isValid().
    // slotB starts as an invalid tree.
    juce::ValueTree slotA { "Parameters" }, slotB;
    bool showingA = true;
    float trim = 0.5f;
    std::atomic<bool> gainBypass { false };

    // The target refers back into this object through the captured this and the gainBypass
    // pointer, so the Destination must outlive any use of it.
    StateRestore::Target everything()
    {
        StateRestore::Target target { host.tree };
        target.slots.emplace (StateRestore::Slots { slotLock, slotA, slotB, showingA });
        target.trim = [this] (float restored)
        { trim = restored; };
        target.gainBypass = &gainBypass;
        return target;
    }

    float plain (const char* id) { return host.tree.getRawParameterValue (id)->load(); }
};

// A saved state of the plug-in with a ceiling, a trim, the gain bypass and B as the current slot.
juce::ValueTree savedState (const juce::String& ceiling)
{
    return juce::ValueTree::fromXml ("<Parameters stateVersion=\"4\" outputAutoTrim=\"2.0\" gainBypass=\"1\" abShowingA=\"0\">"
                                     "<PARAM id=\"limiterCeilingDb\" value=\""
                                     + ceiling + "\"/></Parameters>");
}
} // namespace

TEST (StateRestore, AppliesAValidTreeToEveryPartTheTargetNames)
{
    Destination d;
    const auto outcome = StateRestore::apply (savedState ("-6"), d.everything());

    ASSERT_TRUE (outcome.ok) << outcome.message;
    EXPECT_FALSE (outcome.slotsReset);
    EXPECT_FLOAT_EQ (d.plain (ParameterIds::limiterCeilingDb), -6.0f);
    EXPECT_FLOAT_EQ (d.trim, 2.0f);
    EXPECT_TRUE (d.gainBypass.load());
    EXPECT_FALSE (d.showingA);
    EXPECT_FALSE (d.slotA.isValid()) << "a state without snapshots empties both slots";
}

TEST (StateRestore, LeavesAloneWhatTheTargetDoesNotName)
{
    // A preset load replaces the parameters only.
    Destination d;
    const auto outcome = StateRestore::apply (savedState ("-6"), StateRestore::Target { d.host.tree });

    ASSERT_TRUE (outcome.ok) << outcome.message;
    EXPECT_FLOAT_EQ (d.plain (ParameterIds::limiterCeilingDb), -6.0f);
    EXPECT_FLOAT_EQ (d.trim, 0.5f);
    EXPECT_FALSE (d.gainBypass.load());
    EXPECT_TRUE (d.showingA);
    EXPECT_TRUE (d.slotA.isValid());
}

TEST (StateRestore, ARefusedTreeChangesNothing)
{
    Destination d;
    auto duplicate = savedState ("-6");
    // A ValueTree is a handle to a shared node that can have one parent, so the second PARAM has
    // to be a deep copy.
    duplicate.appendChild (duplicate.getChild (0).createCopy(), nullptr);

    const auto outcome = StateRestore::apply (duplicate, d.everything());

    EXPECT_FALSE (outcome.ok);
    EXPECT_EQ (outcome.message, "Rejected state with a duplicate parameter identifier");
    // -1 is the ceiling's value before any restore; together with the trim, bypass and slot checks
    // it shows that refusal comes before the first write.
    EXPECT_FLOAT_EQ (d.plain (ParameterIds::limiterCeilingDb), -1.0f);
    EXPECT_FLOAT_EQ (d.trim, 0.5f);
    EXPECT_FALSE (d.gainBypass.load());
    EXPECT_TRUE (d.showingA);
    EXPECT_TRUE (d.slotA.isValid());
}

TEST (StateRestore, AMalformedSnapshotEmptiesBothSlots)
{
    Destination d;
    auto state = savedState ("-6");
    // A's snapshot is well formed and only B's fails to decode, yet A is emptied too. The restore
    // still succeeds and reports the loss through slotsReset.
    state.setProperty ("abStateA", StateSecurity::encodeTreeBase64 (savedState ("-3")), nullptr);
    state.setProperty ("abStateB", "not Base64!", nullptr);

    const auto outcome = StateRestore::apply (state, d.everything());

    ASSERT_TRUE (outcome.ok) << outcome.message;
    EXPECT_TRUE (outcome.slotsReset);
    EXPECT_FALSE (d.slotA.isValid());
    EXPECT_FALSE (d.slotB.isValid());
}
