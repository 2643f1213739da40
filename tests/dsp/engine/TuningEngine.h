#pragma once

#include "dsp/engine/DspEngine.h"

#include <memory>

/** An engine prepared for stereo chunks of a length at a rate, without oversampling, with tuning on in LIVE or POST
    and its other controls at their defaults. */
inline std::unique_ptr<DspEngine> tuningEngine (double rate, int chunkLength, bool live)
{
    auto engine = std::make_unique<DspEngine>();
    engine->prepare (rate, chunkLength, 2, 1);
    engine->tuningOn = engine->tuningProcessor.enabled = true;
    engine->tuningProcessor.live = live;
    return engine;
}
