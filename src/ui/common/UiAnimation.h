#pragma once

/** The environment switches that every animated part of the interface obeys, read as they are now. */
namespace UiAnimation
{
/** CV_UI_ANIM set and reading 0 (an empty value reads 0): animations are off. */
bool switchedOff();

/** CV_SAFE_MODE set and not reading 0: no power-on effects, and animations tick at 15 Hz. */
bool safeMode();

/** The interval of an animation's timer: 1000 / 15 ms in safe mode, else 1000 / 30 ms. */
int frameIntervalMs();
} // namespace UiAnimation
