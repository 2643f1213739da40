#pragma once

// The real-time cleanup tools of the clean chain.

#include "dsp/clean/ProDeBreath.h"
#include "dsp/clean/ProDeclick.h"
#include "dsp/clean/ProDenoise.h"
#include "dsp/clean/ProDeroom.h"
#include "dsp/clean/ProGate.h"
