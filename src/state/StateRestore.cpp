#include "state/StateRestore.h"

#include "processor/OutputAutoLevelLearner.h"
#include "state/HostStateBlock.h"
#include "state/StateProperties.h"
#include "state/StateSecurity.h"

#include <algorithm>
#include <cmath>

namespace StateRestore
{
namespace
{
namespace Props = StateProperties;

struct DecodedSlots
{
    juce::ValueTree a, b;
    bool malformed = false;
};

// A slot holds one state without analysis maps or slots of its own, a few tens of kilobytes as text; far more than
// that is no slot this plug-in wrote.
constexpr size_t maxSlotTextBytes = 1 << 20;

bool carriesSlots (const juce::ValueTree& snapshot)
{
    return snapshot.hasProperty (Props::abStateA) || snapshot.hasProperty (Props::abStateB);
}

// Decodes the A/B snapshots that a validated state carries; one bad snapshot empties both slots. Slots have one
// level: a snapshot that carries snapshots of its own is malformed, and what it carries is never decoded.
DecodedSlots decodeSlots (const juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    DecodedSlots slots;
    for (auto [name, slot] : { std::pair { Props::abStateA, &slots.a }, std::pair { Props::abStateB, &slots.b } })
    {
        const auto text = state.getProperty (name).toString();
        if (text.isEmpty())
            continue;
        if (text.getNumBytesAsUTF8() > maxSlotTextBytes)
            return { {}, {}, true };

        auto decoded = StateSecurity::decodeAndValidateTreeBase64 (text, parameters);
        if (! decoded.ok || carriesSlots (decoded.tree))
            return { {}, {}, true };

        *slot = decoded.tree;
        Props::removeAnalysisMaps (*slot);
    }
    return slots;
}

struct CheckedTrim
{
    juce::ValueTree tree;
    bool malformed = false;
};

int timesGiven (const juce::ValueTree& tree, const juce::Identifier& property)
{
    int times = 0;
    for (int i = 0; i < tree.getNumProperties(); ++i)
        times += tree.getPropertyName (i) == property ? 1 : 0;
    return times;
}

// A trim given more than once, or one that does not read as a finite number, is malformed: the state loses every copy
// of it (none is installed or saved back) and the trim restores as 1.
CheckedTrim withoutMalformedTrim (const juce::ValueTree& candidate)
{
    const auto times = timesGiven (candidate, Props::outputAutoTrim);
    if (times == 0 || (times == 1 && std::isfinite (static_cast<double> (candidate.getProperty (Props::outputAutoTrim)))))
        return { candidate, false };

    auto kept = candidate.createCopy();
    while (kept.hasProperty (Props::outputAutoTrim))
        kept.removeProperty (Props::outputAutoTrim, nullptr);
    return { kept, true };
}

// The trim within the range that the output auto-level learner itself keeps to; 1 when the state gives none.
float savedTrim (const juce::ValueTree& state)
{
    const auto trim = static_cast<double> (state.getProperty (Props::outputAutoTrim, 1.0));
    return static_cast<float> (std::clamp (trim, (double) OutputAutoLevelLearner::minTrim, (double) OutputAutoLevelLearner::maxTrim));
}

Outcome refused (const juce::String& message)
{
    return { false, message, false };
}
} // namespace

Outcome apply (const juce::ValueTree& candidate, const Target& target)
{
    const auto checked = withoutMalformedTrim (candidate);
    const auto validated = StateSecurity::validateTree (checked.tree, target.parameters);
    if (! validated.ok)
        return refused (validated.message);

    DecodedSlots slots;
    if (target.slots)
        slots = decodeSlots (validated.tree, target.parameters);

    // The maps live in the analyzers; the live tree does not carry their texts on into slot copies and saves.
    auto installed = validated.tree.createCopy();
    Props::removeAnalysisMaps (installed);

    {
        // With the slots comes their lock, held over everything a save takes together with them, so that a save or
        // a swap on another thread sees the old state or the new one, never a mixture.
        std::optional<juce::ScopedLock> hold;
        if (target.slots)
            hold.emplace (target.slots->lock);

        target.parameters.replaceState (installed);

        if (target.slots)
        {
            target.slots->a = slots.a;
            target.slots->b = slots.b;
            target.slots->showingA = validated.tree.getProperty (Props::abShowingA, true);
        }

        if (target.trim)
            target.trim (savedTrim (validated.tree));

        if (target.gainBypass != nullptr)
            target.gainBypass->store ((int) validated.tree.getProperty (Props::gainBypass, 0) != 0);
    }

    // Maps are published as whole snapshots, so the audio thread may keep running while they change.
    if (target.maps)
        AnalysisMapState::restore (validated.tree, target.maps->analyzers, target.maps->targetRate, target.maps->kept);

    return { true, {}, slots.malformed, checked.malformed };
}

Outcome applyHostChunk (const void* data, int sizeInBytes, const Target& target)
{
    if (data == nullptr)
        return refused ("Rejected null state data");
    if (sizeInBytes <= 0)
        return refused ("Rejected empty state data");
    if (sizeInBytes > HostStateBlock::maxBlockBytes)
        return refused ("Rejected oversized state data");

    const auto xml = HostStateBlock::read (data, sizeInBytes);
    if (xml == nullptr)
        return refused ("Rejected malformed state data");

    return apply (juce::ValueTree::fromXml (*xml), target);
}
} // namespace StateRestore
