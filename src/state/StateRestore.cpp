#include "state/StateRestore.h"

#include "state/HostStateBlock.h"
#include "state/StateProperties.h"
#include "state/StateSecurity.h"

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

// A trim that does not read as a finite number costs the state only its trim, which then restores as 1.
juce::ValueTree withoutNonFiniteTrim (const juce::ValueTree& candidate)
{
    if (! candidate.hasProperty (Props::outputAutoTrim) || std::isfinite (static_cast<double> (candidate.getProperty (Props::outputAutoTrim))))
        return candidate;

    auto kept = candidate.createCopy();
    kept.removeProperty (Props::outputAutoTrim, nullptr);
    return kept;
}

Outcome refused (const juce::String& message)
{
    return { false, message, false };
}
} // namespace

Outcome apply (const juce::ValueTree& candidate, const Target& target)
{
    const auto validated = StateSecurity::validateTree (withoutNonFiniteTrim (candidate), target.parameters);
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
            target.trim (static_cast<float> (static_cast<double> (validated.tree.getProperty (Props::outputAutoTrim, 1.0))));

        if (target.gainBypass != nullptr)
            target.gainBypass->store ((int) validated.tree.getProperty (Props::gainBypass, 0) != 0);
    }

    // Maps are published as whole snapshots, so the audio thread may keep running while they change.
    if (target.maps)
        AnalysisMapState::restore (validated.tree, target.maps->analyzers, target.maps->targetRate, target.maps->kept);

    return { true, {}, slots.malformed };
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
