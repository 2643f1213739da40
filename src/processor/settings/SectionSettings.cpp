/*
 * Gathers every section's settings from one parameter cache.
 */
#include "processor/settings/SectionSettings.h"

SectionSettings SectionSettings::read (const RawParamCache& p) noexcept
{
    // The members are filled by position, so this order must follow their declarations in
    // SectionSettings.
    return { GlobalSettings::read (p), InputSettings::read (p), CleanSettings::read (p), TuningSettings::read (p),
             MicPreSettings::read (p), EqSettings::read (p), DeEsserSettings::read (p), DynamicsSettings::read (p),
             TapeSettings::read (p), SuiteSettings::read (p), OutputSettings::read (p) };
}
