/*
 * Assembles the state that the scope draws for the EQ from three sources: the panel, parameter
 * handles and the stage's readings. The constructor resolves the handles, and each build reads
 * their present values into a fresh state, so nothing is carried over from one call to the next.
 * The panel's state comes first because the later steps fill in or replace parts of it.
 */
#include "editor/EqOverlayBuilder.h"

#include "ui/sections/EqSection.h"

#include <cmath>

namespace
{
namespace Id = ParameterIds;

float centreFrom (float baseHz, float octaves)
{
    // The offset is in octaves, so it multiplies the frequency: 250 Hz moved by 0.5 becomes about
    // 354 Hz, and by -1 becomes 125 Hz.
    return juce::jlimit (20.0f, 20000.0f, baseHz * std::exp2 (octaves));
}
} // namespace

EqOverlayBuilder::EqOverlayBuilder (const PlainParameters& parameters)
    : bodyHz (parameters.handle (Id::bodyHz)),
      clarityHz (parameters.handle (Id::clarityHz)),
      airHz (parameters.handle (Id::airHz)),
      bodyQ (parameters.handle (Id::bodyQ)),
      clarityQ (parameters.handle (Id::clarityQ)),
      airQ (parameters.handle (Id::airQ)),
      bodyType (parameters.handle (Id::bodyType)),
      clarityType (parameters.handle (Id::clarityType)),
      airType (parameters.handle (Id::airType)),
      mudOffset (parameters.handle (Id::cleanupMudOffset)),
      boxOffset (parameters.handle (Id::cleanupBoxOffset))
{
    // Band numbers in the parameter names start at 1 and array slots at 0, so band 1 lands in slot
    // 0; build relies on this order.
    for (int number = 1; number <= Id::numBands; ++number)
        bands[(size_t) number - 1] = { parameters.handle (Id::band (Id::peqOnPrefix, number)), parameters.handle (Id::band (Id::peqFreqPrefix, number)),
                                       parameters.handle (Id::band (Id::peqGainPrefix, number)), parameters.handle (Id::band (Id::peqQPrefix, number)),
                                       parameters.handle (Id::band (Id::peqTypePrefix, number)) };
}

ScopeFeed::EqOverlayState EqOverlayBuilder::build (const EqSection& eqPanel, float hpfHz, float lpfHz, const EqStageReadings::Values& stage) const
{
    auto state = eqPanel.getEqOverlayState (hpfHz, lpfHz, bodyHz.value(), clarityHz.value(), airHz.value(), bodyQ.value(), clarityQ.value(), airQ.value());

    // The same index addresses both arrays, so state.bands must not hold more entries than
    // numBands.
    for (size_t i = 0; i < state.bands.size(); ++i)
    {
        auto& band = state.bands[i];
        const auto& from = bands[i];
        // The switch is read as a plain float, hence the threshold halfway between 0 and 1.
        band.on = from.on.value() > 0.5f;
        band.hz = from.hz.value();
        band.gainDb = from.gain.value();
        band.q = from.q.value();
        band.type = from.type.index();
    }
    state.bodyType = bodyType.index();
    state.clarityType = clarityType.index();
    state.airType = airType.index();

    // The base centre comes from the stage but the offset from the parameter, so a changed offset
    // shows at the next build.
    state.mudHz = centreFrom (stage.mudBaseHz, mudOffset.value());
    state.boxHz = centreFrom (stage.boxBaseHz, boxOffset.value());
    state.mudCutDb = stage.mudCutDb;
    state.boxCutDb = stage.boxCutDb;
    state.colourLive = stage.colourLiveDb;
    state.colourReadings = stage.colourBoostDb;
    return state;
}
