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

// Decodes the A/B snapshots that a validated state carries; one bad snapshot empties both slots.
DecodedSlots decodeSlots (const juce::ValueTree& state, juce::AudioProcessorValueTreeState& parameters)
{
    DecodedSlots slots;
    for (auto [name, slot] : { std::pair { Props::abStateA, &slots.a }, std::pair { Props::abStateB, &slots.b } })
    {
        const auto text = state.getProperty (name).toString();
        if (text.isEmpty())
            continue;

        auto decoded = StateSecurity::decodeAndValidateTreeBase64 (text, parameters);
        if (! decoded.ok)
            return { {}, {}, true };

        *slot = decoded.tree;
        Props::removeEmbeddedData (*slot);
    }
    return slots;
}

// A trim that does not read as a finite number is refused and unity gain used instead.
float restoredTrim (const juce::ValueTree& state)
{
    if (! state.hasProperty (Props::outputAutoTrim))
        return 1.0f;

    const auto trim = static_cast<double> (state.getProperty (Props::outputAutoTrim));
    return std::isfinite (trim) ? static_cast<float> (trim) : 1.0f;
}

Outcome refused (const juce::String& message)
{
    return { false, message, false };
}
} // namespace

Outcome apply (const juce::ValueTree& candidate, const Target& target)
{
    const auto validated = StateSecurity::validateTree (candidate, target.parameters);
    if (! validated.ok)
        return refused (validated.message);

    DecodedSlots slots;
    if (target.slots)
        slots = decodeSlots (validated.tree, target.parameters);

    // The maps live in the analyzers; the live tree does not carry their texts on into slot copies and saves.
    auto installed = validated.tree.createCopy();
    Props::removeAnalysisMaps (installed);
    target.parameters.replaceState (installed);

    if (target.slots)
    {
        const juce::ScopedLock lock (target.slots->lock);
        target.slots->a = slots.a;
        target.slots->b = slots.b;
        target.slots->showingA = validated.tree.getProperty (Props::abShowingA, true);
    }

    // Maps are published as whole snapshots, so the audio thread may keep running while they change.
    if (target.maps)
        AnalysisMapState::restore (validated.tree, target.maps->analyzers, target.maps->targetRate, target.maps->kept);

    if (target.trim)
        target.trim (restoredTrim (validated.tree));

    if (target.gainBypass != nullptr)
        target.gainBypass->store ((int) validated.tree.getProperty (Props::gainBypass, 0) != 0);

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
