#pragma once

#include "bridge/MeterReadings.h"
#include "support/ScopedEnvironment.h"
#include "ui/displays/MeterStrip.h"
#include "ui/rig/ManualUiClock.h"

/** Every variable the meters read, unset for the life of the object, so that a test starts from the defaults. */
struct DefaultMeterSwitches
{
    ScopedEnvironment safeUi { "CORVANE_SAFE_UI", std::nullopt };
    ScopedEnvironment safeMode { "CV_SAFE_MODE", std::nullopt };
    ScopedEnvironment screenBoot { "CV_SCREEN_BOOT", std::nullopt };
    ScopedEnvironment gap { "CV_STRIP_GAP", std::nullopt };
    ScopedEnvironment statusHeight { "CV_STATUS_H", std::nullopt };
    ScopedEnvironment holdMs { "CV_METER_PEAK_HOLD_MS", std::nullopt };
    ScopedEnvironment holdSec { "CV_METER_PEAK_HOLD_SEC", std::nullopt };
    ScopedEnvironment decay { "CV_METER_PEAK_HOLD_DECAY_DBPS", std::nullopt };
    ScopedEnvironment fall { "CV_METER_PEAK_FALL_DBPS", std::nullopt };
    ScopedEnvironment attack { "CV_METER_BAR_ATTACK_MS", std::nullopt };
    ScopedEnvironment release { "CV_METER_BAR_RELEASE_MS", std::nullopt };
    ScopedEnvironment clipDb { "CV_STATUS_CLIP_DB", std::nullopt };
    ScopedEnvironment clipHold { "CV_STATUS_CLIP_HOLD_MS", std::nullopt };
};

/** A meter strip at the editor's size on a stopped clock, reading meter values that the test sets. */
struct StripFixture
{
    static constexpr double tickMs = 1000.0 / 30.0;

    DefaultMeterSwitches switches;
    ManualUiClock clock { 100000.0 };
    MeterReadings meters;
    MeterStrip strip;

    explicit StripFixture (bool withMeters = true)
    {
        strip.setSize (160, 915);
        if (withMeters)
            strip.setGlobalMeters (&meters);
    }

    /** Moves the clock by a thirtieth of a second and runs the strip's tick. */
    void tick (double ms = tickMs)
    {
        clock.advance (ms);
        UiTick::run (strip);
    }

    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
            tick();
    }

    MeterStrip::ReadoutsComponent::Texts texts() { return strip.getReadouts().texts(); }

    /** The readouts' held input peak in dB. */
    float heldInputPeakDb() { return 20.0f * std::log10 (strip.getReadouts().getReadings().values[1]); }
};
