#include "editor/EqOverlayBuilder.h"

#include "parameters/ParameterIds.h"
#include "ui/sections/EqSection.h"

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

    for (int number = 1; number <= Id::numBands; ++number)
    {
        auto& band = state.bands[(size_t) number - 1];
        band.on = parameters.value (Id::band (Id::peqOnPrefix, number)) > 0.5f;
        band.hz = parameters.value (Id::band (Id::peqFreqPrefix, number));
        band.gainDb = parameters.value (Id::band (Id::peqGainPrefix, number));
        band.q = parameters.value (Id::band (Id::peqQPrefix, number));
        band.type = parameters.index (Id::band (Id::peqTypePrefix, number));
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
