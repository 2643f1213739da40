#include "processor/RawParamCache.h"

RawParamCache::RawParamCache (juce::AudioProcessorValueTreeState& state)
{
#define CORVANE_FILL_SLOT(name) name = state.getRawParameterValue (#name);
    CORVANE_CACHED_PARAMETERS (CORVANE_FILL_SLOT)
#undef CORVANE_FILL_SLOT

    const std::pair<const char*, BandSlots*> bandPrefixes[] = {
        { "peqOn_", &peqOn }, { "peqFreq_", &peqFreq }, { "peqGain_", &peqGain }, { "peqQ_", &peqQ }, { "peqType_", &peqType }
    };
    for (int band = 1; band <= numBands; ++band)
        for (const auto& [prefix, slots] : bandPrefixes)
            (*slots)[(size_t) band - 1] = state.getRawParameterValue (juce::String (prefix) + juce::String (band));
}
