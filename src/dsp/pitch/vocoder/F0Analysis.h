#pragma once

#include <vector>

/*  The vocoder's F0 analysis, on 5 ms frames (frame i at i x frame period). EstimateF0 finds a coarse F0
    per frame from the zero-crossing and peak intervals of band-limited versions of the signal and keeps
    the stable part of the contour; RefineF0 refines each frame's F0 from the instantaneous frequencies
    of its first harmonics. An F0 of 0 means unvoiced. Both allocate their scratch per call and keep
    nothing between calls.
*/
namespace vocoder
{
struct F0EstimateOption
{
    double f0_floor;           // lowest F0, Hz
    double f0_ceil;            // highest F0, Hz
    double channels_in_octave; // band density
    double frame_period;       // milliseconds between frames
    int speed;                 // decimation ratio, 1 ... 12
    double allowed_range;      // largest relative F0 step the contour accepts
};

/** 71 ... 800 Hz, 2 bands per octave, 5 ms frames, speed 1, allowed range 0.1. */
void InitializeF0EstimateOption (F0EstimateOption* option) noexcept;

/** (int) (x_length x 1000 / fs / frame_period) + 1: the size of the time and F0 arrays (0 for a rate or
    frame period that is not positive). */
int GetFrameCountForF0 (int fs, int x_length, double frame_period) noexcept;

/** The upper boundaries of EstimateF0's bands, f0_floor x 2^((i + 1) / channels_in_octave), one band per half
    octave by default: 7 bands from about 100 to 803 Hz. A band looks for F0 between half its boundary and it. */
std::vector<double> GetF0BandBoundaries (const F0EstimateOption* option);

/** Fills the frame times (seconds) and the F0 contour (Hz, 0 = unvoiced) of GetFrameCountForF0 frames. A
    signal too short for the contour's stability check gives an all-unvoiced contour. */
void EstimateF0 (const double* x, int x_length, int fs, const F0EstimateOption* option, double* temporal_positions, double* f0);

/** One refined F0 per frame; frames are independent. An F0 of 40 Hz or less, or above fs / 12, gives 0; a
    refinement that moves the F0 by more than 20 % gives the initial F0 back. */
void RefineF0 (const double* x, int x_length, int fs, const double* temporal_positions, const double* f0, int f0_length,
               double* refined_f0);

/** The intervals between the negative-going zero crossings of x (each crossing placed by linear
    interpolation between its two samples): interval_based_f0 = fs / interval (Hz), located at the
    interval's middle in seconds. Returns the number of intervals (0 for fewer than two crossings);
    both outputs need room for x_length values. */
int ZeroCrossingEngine (const double* x, int x_length, double fs, double* interval_locations, double* interval_based_f0) noexcept;
} // namespace vocoder
