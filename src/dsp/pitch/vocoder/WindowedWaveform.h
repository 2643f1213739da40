#pragma once

#include "dsp/pitch/vocoder/Randn.h"

#include <vector>

namespace vocoder
{
/** How a frame is cut out of the signal: the window's shape, its length in periods of the F0, whether the window is
    scaled to unit energy first, and the level of the noise added to every windowed sample. */
struct FrameWindow
{
    enum class Shape
    {
        hanning,  // 0.5 + 0.5 cos u
        blackman, // 0.42 + 0.5 cos u + 0.08 cos 2u
    };

    Shape shape;
    double periods;
    bool unitEnergy;
    double noiseLevel;
};

/** Cuts frames out of a signal for the spectral analyses, keeping the window's values between calls. */
class WindowedWaveform
{
public:
    /** The frame of x around time t under a window of 2 matlab_round (periods fs / f0 / 2) + 1 samples centred on
        the sample matlab_round (t fs + 0.001) (positions past either end repeat the end sample), with u = pi f0 2k /
        (periods fs) at offset k; each sample is signal x window + randn x noise level, and the frame then loses its
        weighted mean (window x sum of samples / sum of window). Writes the frame's first samples, at most capacity,
        and returns how many. */
    int cut (const double* x, int x_length, int fs, double f0, double t, const FrameWindow& window, RandnState* noise,
             double* frame, int capacity);

private:
    std::vector<double> values;
};
} // namespace vocoder
