/*
 * Checks that the slots of RawParamCache point at the very atomics in which the parameter tree
 * keeps its raw values, so that a read through the cache needs no lookup by name. namedSlots
 * flattens the cache into pairs of identifier and pointer, and both tests walk that list: one
 * against the full processor, the other against a tree that lacks one parameter. The atomics
 * belong to the tree, so a cache is usable only while its tree lives.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "parameters/Parameters.h"
#include "processor/PluginProcessor.h"
#include "support/NullProcessor.h"
#include "support/ParameterTreeHost.h"

namespace
{
std::vector<std::pair<juce::String, std::atomic<float>*>> namedSlots (const RawParamCache& cache)
{
    std::vector<std::pair<juce::String, std::atomic<float>*>> slots;
// The macro runs once per listed name and uses it twice: as text for the identifier and as the
// member that holds the pointer. A member whose name differs from its parameter's identifier
// therefore fails the alias test.
#define CORVANE_COLLECT_SLOT(name) slots.emplace_back (#name, cache.name);
    CORVANE_CACHED_PARAMETERS (CORVANE_COLLECT_SLOT)
#undef CORVANE_COLLECT_SLOT
    const std::pair<const char*, const RawParamCache::BandSlots*> bands[] = {
        { "peqFreq_", &cache.peqFreq },
        { "peqGain_", &cache.peqGain },
        { "peqOn_", &cache.peqOn },
        { "peqQ_", &cache.peqQ },
        { "peqType_", &cache.peqType },
    };
    // Identifiers count bands from 1 and the arrays from 0: "peqFreq_3" is paired with element 2
    // of peqFreq.
    for (const auto& [prefix, array] : bands)
        for (int band = 1; band <= RawParamCache::numBands; ++band)
            slots.emplace_back (juce::String (prefix) + juce::String (band), (*array)[(size_t) band - 1]);
    return slots;
}

} // namespace

TEST (RawParamCache, EverySlotAliasesItsParameter)
{
    CorvaneAudioProcessor processor;
    const auto slots = namedSlots (processor.rawParams);
    ASSERT_EQ (slots.size(), 190u);

    std::set<juce::String> cachedIdentifiers;
    for (const auto& [identifier, slot] : slots)
    {
        cachedIdentifiers.insert (identifier);
        ASSERT_NE (slot, nullptr) << identifier;
        EXPECT_EQ (slot, processor.parameters.getRawParameterValue (identifier)) << identifier;
    }
    // The set drops duplicates, so 190 identifiers from 190 slots means that none is listed twice.
    EXPECT_EQ (cachedIdentifiers.size(), 190u);

    // A write through the tree shows through the slot at once.
    auto* ceiling = processor.parameters.getParameter (ParameterIds::limiterCeilingDb);
    ceiling->setValueNotifyingHost (ceiling->convertTo0to1 (-3.0f));
    EXPECT_FLOAT_EQ (processor.rawParams.limiterCeilingDb->load(), -3.0f);

    // The ten parameters that real-time code never reads stay out of the cache.
    for (const auto* uncached : { ParameterIds::analyzerSource, ParameterIds::analyzerHold, ParameterIds::cleanModeView, ParameterIds::deesserAdvOpen, ParameterIds::dynAdvOpen,
                                  ParameterIds::tapeAdvOpen, ParameterIds::tuningStyle, ParameterIds::effectType, ParameterIds::outputAutoLevel, ParameterIds::limiterAdvOpen })
    {
        EXPECT_NE (processor.parameters.getParameter (uncached), nullptr) << uncached;
        EXPECT_EQ (cachedIdentifiers.count (uncached), 0u) << uncached;
    }
}

TEST (RawParamCache, AMissingIdentifierLeavesOnlyItsSlotEmpty)
{
    // The full layout again, as plain float parameters, without globalBypass.
    juce::AudioProcessorValueTreeState::ParameterLayout reduced;
    {
        ParameterTreeHost full;
        for (auto* parameter : full.getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (ranged->getParameterID() == ParameterIds::globalBypass)
                continue;
            // The copies own all they need, because the full tree is gone when this scope ends.
            // getDefaultValue is normalised while AudioParameterFloat takes a plain default, hence
            // the conversion.
            reduced.add (std::make_unique<juce::AudioParameterFloat> (
                juce::ParameterID { ranged->getParameterID(), 0 }, ranged->getName (64),
                ranged->getNormalisableRange(), ranged->convertFrom0to1 (ranged->getDefaultValue())));
        }
    }
    NullProcessor withoutBypass;
    juce::AudioProcessorValueTreeState state (withoutBypass, nullptr, "Parameters", std::move (reduced));
    RawParamCache cache (state);
    for (const auto& [identifier, slot] : namedSlots (cache))
    {
        if (identifier == ParameterIds::globalBypass)
            EXPECT_EQ (slot, nullptr);
        else
            EXPECT_NE (slot, nullptr) << identifier;
    }
}
