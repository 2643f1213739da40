/*
 * Zeroes the sample ring, its counters and the spectra together, so nothing of the old source
 * remains afterwards.
 */
#include "ui/displays/ScopeSpectrum.h"

#include "ui/displays/ScopePanel.h"

void ScopeSpectrum::clearHistory() noexcept
{
    sampleRing.fill (0.0f);
    ringWritePos = 0;
    ringCount = 0;
    spectrumLastTime = 0.0;
    binMagnitudes.fill (0.0f);
    rawMagnitudes.fill (0.0f);
    displaySpectrum.fill (0.0f);
}

void ScopePanel::updateSpectrum() {}

void ScopePanel::updateMicPreCurve() {}
