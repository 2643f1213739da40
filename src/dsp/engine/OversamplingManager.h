#pragma once

#include "dsp/common/FloatLanes.h"

#include <array>
#include <vector>

/**
    The POST chain's 2x oversampler: the framework's half-band polyphase IIR design (cascaded allpass sections in a
    direct and a delayed path, one stage up and one down), run by loops of our own. Each section works out the same
    products and sums in the same order as the framework's Oversampling class, which flushes the sections' states
    to zero at the end of each call as well, so every sample comes out as it gives it, bit for bit; but both paths of
    a pair of channels go through one four-lane pass, and a block costs no per-stage, per-channel set-up of its own.
    `prepare` sizes everything; the two passes never allocate.
*/
struct OversamplingManager
{
    enum Factor : int
    {
        off = 0,
        twoTimes = 2
    };

    double sampleRate = 44100.0;
    int numChannels = 2;
    int factor = off;       // an OversamplingManager::Factor; written by the owner, never by prepare
    float latency = 0.0f;   // at the host rate, as the framework's class reports it for the same design
    int latencySamples = 0; // the same in whole samples

    // Designs the filters and clears their states for up to `channels` channels (at least one). Allocates: never
    // call it on the audio thread.
    void prepare (double newSampleRate, int channels);

    // True when the owner has switched oversampling on and the filters are prepared.
    bool isActive() const noexcept { return factor == twoTimes && upSections.designed && downSections.designed; }

    // The first `channels` channels (at most those prepared) of numSamples host-rate samples into 2 numSamples
    // oversampled ones each.
    void upsample (const float* const* input, float* const* output, int channels, int numSamples) noexcept;

    // The first `channels` channels (at most those prepared) of 2 numSamples oversampled samples back into
    // numSamples host-rate ones each.
    void downsample (const float* const* input, float* const* output, int channels, int numSamples) noexcept;

private:
    // One filter's sections, four lanes a section: the direct path's coefficient for a pair's two channels, then the
    // delayed path's (0 where the direct path has a section more). A pair's states, Count of them, are held in locals
    // while a call runs.
    template <int Count, int Shared> // Shared: sections both paths have; the direct path has the rest after them
    struct Sections
    {
        using States = std::array<FloatLanes4, (size_t) Count>;
        States coefficients {};
        std::vector<States> states; // per pair
        bool designed = false;      // the framework's design has these counts of sections

        void design (float transitionWidth, float stopbandDb, int pairs);
        /** Runs one frame of a pair's lanes through every section, each lane through its own path's. */
        FloatLanes4 run (FloatLanes4 input, States& pairStates) const noexcept;
        /** Flushes states at or below 1e-8 (and NaNs) to zero, as the framework's filters do after each call. */
        void snapStatesToZero() noexcept;
    };

    Sections<4, 3> upSections;           // the design's sections for 0.05 of the rate and -90 dB
    Sections<3, 3> downSections;         // and for 0.06 and -75 dB
    std::vector<FloatLanes4> downDelays; // per pair: the delayed path's last outputs in the upper two lanes

    /** A pair's channels: the second one's input is the first's again, and its output null, where it has none. */
    struct PairChannels
    {
        const float *inLeft, *inRight;
        float *outLeft, *outRight;
    };

    int pairsFor (int channels) const noexcept;

    /** Runs runPair (pair, channels, states) on each pair of the first `channels` channels, keeping the states of a
        prepared second channel that the call leaves out, and flushes the states afterwards. */
    template <typename SectionsOfFilter, typename RunPair>
    void eachPair (SectionsOfFilter& sections, const float* const* input, float* const* output, int channels, RunPair&& runPair) noexcept;
};
