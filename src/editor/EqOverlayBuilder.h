#pragma once

#include "bridge/EqStageReadings.h"
#include "editor/PlainParameters.h"
#include "ui/displays/ScopePanel.h"

class EqSection;

/** The scope's EQ view from the EQ panel, the input filters, the EQ parameters and the live EQ stage. Message thread
    only. */
namespace EqOverlayBuilder
{
/** The EQ panel's part (with the filter cut-offs and the tone bands' centres and widths from the parameters), then
    the tone bands' shapes, the eight parametric bands, the MUD and BOX centres (the stage's base centre moved by the
    user's offset in octaves, within 20 Hz..20 kHz) and the stage's present cuts and colour boosts. The EQ AUTO's
    markers keep their defaults. */
ScopePanel::EqOverlayState build (const EqSection& eqPanel,
                                  float hpfHz,
                                  float lpfHz,
                                  const PlainParameters& parameters,
                                  const EqStageReadings::Values& stage);
} // namespace EqOverlayBuilder
