#pragma once

#include "bridge/EqStageReadings.h"
#include "editor/PlainParameters.h"
#include "parameters/ParameterIds.h"
#include "ui/displays/scope/ScopePanel.h"

#include <array>

class EqSection;

/** The scope's EQ view from the EQ panel, the input filters, the EQ parameters and the live EQ stage. The parameters
    it reads are found once, when it is made, so that the tick's rebuild makes no look-up. Message thread only. */
class EqOverlayBuilder
{
public:
    explicit EqOverlayBuilder (const PlainParameters& parameters);

    /** The EQ panel's part (with the filter cut-offs and the tone bands' centres and widths from the parameters), then
        the tone bands' shapes, the eight parametric bands, the MUD and BOX centres (the stage's base centre moved by
        the user's offset in octaves, within 20 Hz..20 kHz) and the stage's present cuts and colour boosts. The EQ
        AUTO's markers keep their defaults. */
    ScopeFeed::EqOverlayState build (const EqSection& eqPanel, float hpfHz, float lpfHz, const EqStageReadings::Values& stage) const;

private:
    using Handle = PlainParameters::Handle;
    struct Band
    {
        Handle on, hz, gain, q, type;
    };

    Handle bodyHz, clarityHz, airHz, bodyQ, clarityQ, airQ;
    Handle bodyType, clarityType, airType;
    Handle mudOffset, boxOffset;
    std::array<Band, ParameterIds::numBands> bands;
};
