#pragma once

#include "dsp/pitch/spectral/FormantEnvelope.h"
#include "dsp/pitch/spectral/PaddedBands.h"
#include "dsp/pitch/spectral/PitchMap.h"
#include "dsp/pitch/spectral/ResizableStft.h"

#include <complex>
#include <cstdint>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

namespace spectral::stretch
{
/** A phase-vocoder pitch shifter for one channel: it changes the pitch, and optionally moves or keeps the
    formants, while keeping the duration, and delays the signal by one STFT block.

    Every intervalSamples output samples a block runs whole, at one output sample: the last blockSamples
    input samples are analysed (half-bin FFT, so band b is centred on (b + 0.5) / fftSamples), each output
    band reads the input at its pitch-map position, formants are moved back onto the input's envelope when
    asked, each band's phase is predicted from the input's own phase advance and then made consistent with
    its neighbours (vertical phase propagation), and the frame is synthesised into the output ring.

    After 2 x blockSamples samples of digital silence the stretcher passes its input straight through, with
    no delay, until a call with sound in it returns it to the delayed path. Non-finite input samples count
    as silence and enter the input ring as 0; finite ones enter held within a million times full scale, so
    that whatever comes in, every band energy and phase stays a finite number.

    configure() sizes everything; process() and the setters allocate nothing. Audio thread only. Built for
    one channel (the engine's mid signal), whole blocks per output sample, the built-in frequency map and a
    formant base estimated from the signal.
*/
template <typename Sample>
class SpectralStretch
{
    static_assert (std::is_same_v<Sample, float>, "only the float form is built");

public:
    using Complex = std::complex<Sample>;

    /** Seeds the generator of the randomised phase steps once from the random device. */
    SpectralStretch();

    /** Sizes the stretcher for one channel, a block of blockSamples and a hop of intervalSamples
        (0 < interval <= block), and clears it. Returns false and changes nothing for any other channel
        count or sizes. Allocates. */
    bool configure (int channels, int blockSamples, int intervalSamples);

    /** Clears every ring and band: the first block's output fades in over one block. */
    void reset() noexcept;

    /** Scales the pitch by factor up to the tonality limit limit / sqrt (factor) (normalised frequency; 0
        for none) and moves what lies above it by a constant offset. A factor that is not a positive finite
        number is ignored. */
    void setPitchFactor (Sample factor, Sample limit) noexcept;

    /** Scales the formants by scale; with compensatePitch they also stay where they were while the pitch
        moves. A scale that is not a positive finite number is ignored. */
    void setFormantScale (Sample scale, bool compensatePitch) noexcept;

    /** Replaces the random device's seed, so that the randomised phase steps repeat from run to run. */
    void setRandomSeed (std::uint32_t seed) noexcept { randomEngine.seed (seed); }

    /** The delay from input to output: the part before the analysis window's peak and the part after
        the synthesis window's, one block in all. */
    int inputLatency() const noexcept { return block - (int) stft.analysisOffset(); }
    int outputLatency() const noexcept { return (int) stft.synthesisOffset(); }
    int latencySamples() const noexcept { return inputLatency() + outputLatency(); }

    int blockSamples() const noexcept { return block; }
    int intervalSamples() const noexcept { return interval; }
    int fftSamples() const noexcept { return (int) stft.fftSamples(); }
    int bands() const noexcept { return bandCount; }
    Sample pitchFactor() const noexcept { return map.pitchFactor(); }
    Sample tonalityLimit() const noexcept { return map.tonalityLimit(); }

    /** Reads inputCount samples from inputs[0] and writes outputCount samples to outputs[0] (the engine
        passes equal counts; the pitch changes, the duration does not). Input and output must not
        overlap. Unconfigured, it passes the input through. */
    void process (const Sample* const* inputs, int inputCount, Sample* const* outputs, int outputCount) noexcept;

private:
    /** Copies the call's input into the STFT's input ring as the blocks ask for it. */
    struct InputFeed
    {
        const Sample* input;
        int copied = 0;
    };

    void feedInput (InputFeed& feed, int toIndex) noexcept;
    bool isSilent (const Sample* input, int count) const noexcept;
    void passThrough (const Sample* input, int inputCount, Sample* output, int outputCount) noexcept;
    void clearBands() noexcept;
    void moveInputOffset (int count) noexcept;

    void runBlock (int outputIndex, int inputCount, int outputCount, InputFeed& feed) noexcept;
    void analyse (bool reanalysePrevious) noexcept;
    void rotateByOneInterval() noexcept;
    void turnsOverOneHop() noexcept;
    void mapBands() noexcept;
    void moveFormants() noexcept;
    void predict (bool newSpectrum) noexcept;
    void propagatePhases (Sample timeFactor) noexcept;
    void drawSteps (Sample step) noexcept;
    void weighNeighbours (Sample step) noexcept;
    void synthesise() noexcept;

    Sample uniformRandom (Sample low, Sample high) noexcept;

    static constexpr auto noBlockYet = std::numeric_limits<std::uint64_t>::max();

    std::uint64_t samplesSinceBlock = noBlockYet;
    std::uint64_t silenceCount = 0;
    bool silenceFirst = true;

    PitchMap map;
    bool compensatePitch = false;
    Sample formantScale = 1, formantScaleInverse = 1;

    spectral::linear::DynamicSTFT<Sample, false, 1> stft;
    std::vector<Sample> inputScratch; // blockSamples + intervalSamples, for the bounded copy of the input

    int block = 0, interval = 0, bandCount = 0;
    int laneBands = 0; // bandCount rounded up to a whole number of fours: the per-band work runs four at a time
    int longStep = 1;  // the phase propagation's far neighbour, in bands: about the window's main lobe
    int prevInputOffset = -1;
    std::vector<Complex> hopRotations; // per band
    Sample hopAngleScale = 0;          // 2 pi x interval: over fftSamples, a band's turn in radians per hop
    Sample fftLength = 1;

    // Per band: the current analysis, the previous one, the output spectrum and the energy.
    PaddedBands<Complex> bandInput, bandPreviousInput;
    std::vector<Complex> bandOutput; // with longStep spare bands past the lanes, for the terms from above
    PaddedBands<Sample> bandEnergy;

    // Per band: the energy and the input value read at the band's map point, and the previous block's input's
    // turn over one hop there.
    std::vector<Sample> predictionEnergy;
    std::vector<Complex> predictionInput, previousTurns;

    // Per band, for the phase propagation: what turns the output of the neighbour one band and one long step
    // below and above into this band's phase (above: then the terms they give), and the randomised steps they
    // were read at (when they are).
    std::vector<Complex> nearBelow, farBelow, nearAbove, farAbove;
    std::vector<Sample> stepBelow, stepAbove;

    std::minstd_rand randomEngine;

    FormantEnvelope formantEnvelope;
    std::vector<Sample> formantMetric; // laneBands + 2; past the bands they stay 0
};
} // namespace spectral::stretch
