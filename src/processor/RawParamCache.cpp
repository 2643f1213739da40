/*
 * Fills the cache's slots by name: the parameter list expands to one lookup per single parameter,
 * then a loop builds each band identifier from a prefix and a band number.
 */
#include "processor/RawParamCache.h"

#include "parameters/ParameterIds.h"

RawParamCache::RawParamCache (juce::AudioProcessorValueTreeState& state)
{
// Member and identifier share one name, so each list entry needs a matching constant in
// ParameterIds.
#define CORVANE_FILL_SLOT(name) name = state.getRawParameterValue (ParameterIds::name);
    CORVANE_CACHED_PARAMETERS (CORVANE_FILL_SLOT)
#undef CORVANE_FILL_SLOT

    namespace Id = ParameterIds;
    const std::pair<const char*, BandSlots*> bandPrefixes[] = { { Id::peqOnPrefix, &peqOn },
                                                                { Id::peqFreqPrefix, &peqFreq },
                                                                { Id::peqGainPrefix, &peqGain },
                                                                { Id::peqQPrefix, &peqQ },
                                                                { Id::peqTypePrefix, &peqType } };
    // Identifiers count bands from 1, the arrays from 0.
    for (int band = 1; band <= numBands; ++band)
        for (const auto& [prefix, slots] : bandPrefixes)
            (*slots)[(size_t) band - 1] = state.getRawParameterValue (Id::band (prefix, band));
}
