#pragma once

#include <vector>

namespace spectral::stretch
{
/** Where each output band of the pitch shifter reads its input from.

    Frequencies are normalised (cycles per sample); band b of an FFT of fftSamples points is centred on
    (b + 0.5) / fftSamples, so a frequency f sits at band position f x fftSamples - 0.5. A pitch factor
    scales frequencies up to the tonality limit and moves those above it by the constant offset the limit
    itself moves, so that high, noisy bands keep their spacing.

    build() finds the spectral peaks (runs of bands louder than a smoothed copy of the spectrum), moves each
    peak to its mapped position and fills the bands between peaks by a smooth step, so that every partial
    keeps its shape around its new centre. prepare() sizes everything; the rest allocates nothing.
*/
class PitchMap
{
public:
    /** Output band b reads the input at band position inputBand; slope is the local derivative, which
        scales the energy read there. */
    struct Point
    {
        float inputBand = 0.0f;
        float slope = 1.0f;
    };

    /** One spectral peak: its energy-weighted input position and where the map puts it. */
    struct Peak
    {
        float inputBand = 0.0f;
        float outputBand = 0.0f;
    };

    void prepare (int bands, int fftSamples, int intervalSamples);

    /** Frequencies are scaled by the factor up to limit / sqrt (factor), and moved by a constant offset
        above it; a limit of 0 means no limit (everything is scaled). A factor that is not a positive
        finite number is ignored. */
    void setPitchFactor (float factor, float limit) noexcept;

    float pitchFactor() const noexcept { return factor; }
    float tonalityLimit() const noexcept { return limit; }
    bool mapsFrequencies() const noexcept { return factor != 1.0f; }

    /** The normalised frequency a normalised input frequency goes to. */
    float mapFrequency (float frequency) const noexcept
    {
        return frequency > limit ? frequency + (factor - 1.0f) * limit : frequency * factor;
    }

    /** Every output band reads its own input band. */
    void buildIdentity() noexcept;

    /** Builds the map from the bands' energies (bands values). Any values are taken: NaN and negative energies
        count as none, and infinities as the largest float. */
    void build (const float* energies) noexcept;

    /** One point per band, and past the last band up to a whole number of fours points that stay as prepare()
        left them, so that the bands can be read four at a time. */
    const Point* points() const noexcept { return mapPoints.data(); }
    const Peak* peaks() const noexcept { return peakList.data(); }
    int peakCount() const noexcept { return peaksFound; }

private:
    void takeLevels (const float* energies) noexcept;
    void smoothLevels() noexcept;
    void findPeaks() noexcept;
    void fillPoints() noexcept;

    int bandCount = 0;
    float fftLength = 1.0f;
    float slew = 1.0f;
    float factor = 1.0f;
    float limit = 0.5f;

    std::vector<float> levels; // the energies of the frame, finite and never negative
    std::vector<float> smoothed;
    std::vector<Peak> peakList; // bands / 2: a peak and the band after it take two bands at least
    int peaksFound = 0;
    std::vector<Point> mapPoints;
};
} // namespace spectral::stretch
