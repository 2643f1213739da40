#pragma once

namespace spectral::stretch
{
/** The spectral envelope that the pitch shifter keeps its formants on, drawn over the band energies of
    a frame.

    estimateFundamental() guesses the spacing of the harmonics (in bands) from the three largest maxima
    of the energies, smoothed from frame to frame; shape() turns the energies into their envelope by a
    peak hold that decays over about that spacing, followed by the matching release, so the envelope
    rides over the harmonics and bridges the gaps between them. Neither allocates.
*/
class FormantEnvelope
{
public:
    /** Forgets the running estimate. */
    void reset() noexcept;

    /** The fundamental, in bands, of the energies of bands bands: the largest maximum, reduced by its
        distance to the next largest ones when that distance looks like a harmonic spacing, then averaged
        over frames weighted by the largest maximum's energy. */
    float estimateFundamental (const float* energies, int bands) noexcept;

    /** Replaces the energies of bands bands by their envelope for a fundamental of that many bands; with no
        fundamental (0 bands or fewer) they are left as they are. */
    static void shape (float* energies, int bands, float fundamentalBands) noexcept;

private:
    float weightedSum = 0.0f;
    float weight = 0.0f;
};
} // namespace spectral::stretch
