#include "editor/EqOverlayBuilder.h"

#include "parameters/ParameterIds.h"
#include "ui/sections/EqSection.h"

#include <array>
#include <cmath>

namespace EqOverlayBuilder
{
namespace Id = ParameterIds;

namespace
{
float centreFrom (float baseHz, float octaves)
{
    return juce::jlimit (20.0f, 20000.0f, baseHz * std::exp2 (octaves));
}

struct BandIds
{
    juce::String on, hz, gain, q, type;
};

/** The eight bands' identifiers, made once rather than at every tick. */
const std::array<BandIds, Id::numBands>& bandIds()
{
    static const auto ids = []
    {
        std::array<BandIds, Id::numBands> made;
        for (int number = 1; number <= Id::numBands; ++number)
            made[(size_t) number - 1] = { Id::band (Id::peqOnPrefix, number), Id::band (Id::peqFreqPrefix, number),
                                          Id::band (Id::peqGainPrefix, number), Id::band (Id::peqQPrefix, number),
                                          Id::band (Id::peqTypePrefix, number) };
        return made;
    }();
    return ids;
}
} // namespace

ScopePanel::EqOverlayState build (const EqSection& eqPanel,
                                  float hpfHz,
                                  float lpfHz,
                                  const PlainParameters& parameters,
                                  const EqStageReadings::Values& stage)
{
    auto state = eqPanel.getEqOverlayState (hpfHz,
                                            lpfHz,
                                            parameters.value (Id::bodyHz),
                                            parameters.value (Id::clarityHz),
                                            parameters.value (Id::airHz),
                                            parameters.value (Id::bodyQ),
                                            parameters.value (Id::clarityQ),
                                            parameters.value (Id::airQ));

    for (size_t i = 0; i < state.bands.size(); ++i)
    {
        auto& band = state.bands[i];
        const auto& ids = bandIds()[i];
        band.on = parameters.value (ids.on) > 0.5f;
        band.hz = parameters.value (ids.hz);
        band.gainDb = parameters.value (ids.gain);
        band.q = parameters.value (ids.q);
        band.type = parameters.index (ids.type);
    }
    state.bodyType = parameters.index (Id::bodyType);
    state.clarityType = parameters.index (Id::clarityType);
    state.airType = parameters.index (Id::airType);

    state.mudHz = centreFrom (stage.mudBaseHz, parameters.value (Id::cleanupMudOffset));
    state.boxHz = centreFrom (stage.boxBaseHz, parameters.value (Id::cleanupBoxOffset));
    state.mudCutDb = stage.mudCutDb;
    state.boxCutDb = stage.boxCutDb;
    state.colourLive = stage.colourLiveDb;
    state.colourReadings = stage.colourBoostDb;
    return state;
}
} // namespace EqOverlayBuilder
