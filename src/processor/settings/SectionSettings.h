#pragma once

#include "processor/RawParamCache.h"
#include "processor/settings/CleanSettings.h"
#include "processor/settings/DeEsserSettings.h"
#include "processor/settings/DynamicsSettings.h"
#include "processor/settings/EqSettings.h"
#include "processor/settings/GlobalSettings.h"
#include "processor/settings/InputSettings.h"
#include "processor/settings/MicPreSettings.h"
#include "processor/settings/OutputSettings.h"
#include "processor/settings/SuiteSettings.h"
#include "processor/settings/TapeSettings.h"
#include "processor/settings/TuningSettings.h"

/** Every section's settings as the block callback reads them, in one go: it keeps the last reading and reads again
    only once a parameter changed, and pushes into the engine only the sections that differ. */
struct SectionSettings
{
    GlobalSettings global;
    InputSettings input;
    CleanSettings clean;
    TuningSettings tuning;
    MicPreSettings micPre;
    EqSettings eq;
    DeEsserSettings deesser;
    DynamicsSettings dynamics;
    TapeSettings tape;
    SuiteSettings suite;
    OutputSettings output;

    static SectionSettings read (const RawParamCache& params) noexcept;
};
