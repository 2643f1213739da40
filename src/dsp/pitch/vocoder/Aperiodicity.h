#pragma once

#include "dsp/pitch/vocoder/Randn.h"

/*  The vocoder's band aperiodicity: per voiced frame, how far the group delay of F0-synchronous windows strays from
    smooth in bands 3 kHz wide, as a ratio per bin from 0 (periodic) to 1 (noise). The band values are pinned to
    -60 dB at 0 Hz and just below 0 dB at fs / 2 and interpolated in dB to the bins. Frames that do not pass the
    voicing test keep full aperiodicity. The scratch is allocated per call; the noise that keeps the windows from
    being exactly 0 restarts with every call, so the same input always gives the same rows.
*/
namespace vocoder
{
struct AperiodicityOption
{
    double threshold; // frames whose voicing measure is at or below it keep full aperiodicity
};

/** Threshold 0.85. */
void InitializeAperiodicityOption (AperiodicityOption* option) noexcept;

/** One aperiodicity row per frame (time in seconds, F0 in Hz, 0 unvoiced) into aperiodicity[i], each of
    fft_size / 2 + 1 values (bin k at k fs / fft_size Hz). Every row starts at 0.999999999999 (full aperiodicity),
    which unvoiced frames, frames at or below the option's voicing threshold and an empty signal keep. */
void EstimateAperiodicity (const double* x, int x_length, int fs, const double* temporal_positions, const double* f0, int f0_length,
                           int fft_size, const AperiodicityOption* option, double** aperiodicity);

/** The voicing test of a frame: the share of the power between 100 Hz and 7.9 kHz that lies below 4 kHz, under a
    Blackman window of three periods of max (f0, 40) Hz; 0 for an F0 of 0. Draws the window's noise from the state
    as EstimateAperiodicity does, which tests every frame in order on a state reseeded at its start. */
double GetAperiodicityVoicingMeasure (const double* x, int x_length, int fs, double temporal_position, double f0, RandnState* noise);

/** The number of 3 kHz bands: (int) (min (15000, fs / 2 - 3000) / 3000), 5 at 44.1 and 48 kHz, 2 at 22.05 kHz. */
int GetAperiodicityBandCount (int fs) noexcept;
} // namespace vocoder
