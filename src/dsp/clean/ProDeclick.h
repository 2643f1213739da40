#pragma once

#include "dsp/clean/ClickDetectionLaw.h"
#include "dsp/clean/StateVariableSplit.h"
#include "dsp/clean/analyzers/ClickAnalyzer.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

namespace ZuvovIvez
{

/** The cleanup stage's de-click. A plain structure of fixed arrays for at most 8 channels; it delays the audio by 96
    samples and works in two layers:
    - the soft layer: a per-sample mouth-click detector computes a gain for the band above about 3 kHz and one for
      the whole signal; the output applies both, smoothed, 64 samples later (the high-band gain to what a
      fourth-order low-pass leaves out). Before they are heard, the dips of a burst that turns out to be a voice's
      pulse or a syllable, not a click, are taken back, so a voice without clicks passes unchanged; a click that
      stands out of a voice only in the high band keeps only its high-band dip;
    - repairs: short stretches of the delayed audio are rebuilt inside a 1024-sample ring, by a cubic bridge (clicks
      of width 3 or less) or by linear prediction from both sides (wider clicks).
    While the click analyzer is Ready with a map and the timeline position is known, the mapped clicks are repaired;
    otherwise a slope and curvature detector of its own finds them. Every repair runs when its click is 80 samples
    behind the newest sample, so that the prediction's right-hand context has been written. Everything the de-click
    changes goes to the delta bus. Audio thread only, except `prepare`. */
struct ProDeclick
{
    static constexpr int maxChannels = 8;
    static constexpr int ringSize = 1024;
    static constexpr int ringMask = ringSize - 1;
    static constexpr int latencySamples = 96;
    static constexpr int gainDelaySamples = 64;  // the soft layer's gains reach the output this late
    static constexpr int repairDistance = 80;    // a click is repaired when this far behind the newest sample
    static constexpr int mapWindowFar = 112;     // map clicks further behind than this are missed
    static constexpr int firstMapPosition = 96;  // no map search while the newest timeline sample is earlier
    static constexpr int maxPendingRepairs = 4;  // detector repairs waiting per channel
    static constexpr float clickStandOut = 2.0f; // a click's peak stands at least this far above what came before
    static constexpr float clickDensity = 0.2f;  // what rises above that averages less than this share of the rise
    static constexpr float dippedGain = 0.7f;    // a burst whose gains fall below this counts as a click
    static constexpr int maxRepairSlots = 32;    // the widest stretch a mapped or detected click's repair rebuilds
    static constexpr int bridgeMargin = 2;       // slots a screened click's rebuild reaches beyond its ring either side
    static constexpr float ringEndLevel = 0.5f;  // its ring is over below this share of the high band's peak before it

    using ChannelRing = std::array<std::array<float, ringSize>, maxChannels>;
    template <typename T>
    using PerChannel = std::array<T, maxChannels>;

    /** A detector repair waiting until its click is `repairDistance` behind the newest sample. */
    struct PendingRepair
    {
        int center = 0; // ring slot of the click
        int width = 0;
    };

    /** The detector repairs of one channel, oldest first. A repair waits at most 80 samples and the hold-off spaces
        them at least 28 samples apart, so no more than three wait at once; a full queue would drop the newest. */
    struct PendingRepairs
    {
        std::array<PendingRepair, maxPendingRepairs> items {};
        int first = 0;
        int count = 0;

        void push (PendingRepair repair) noexcept;
        const PendingRepair& front() const noexcept { return items[(size_t) first]; }
        void pop() noexcept;
        void clear() noexcept { first = count = 0; }
    };

    /** The peak of a magnitude over its last four 5 ms blocks and the block being filled. */
    struct RecentPeak
    {
        std::array<float, 4> blocks {}; // oldest first
        float filling = 0.0f;
        int filled = 0;

        void note (float magnitude, int blockLength) noexcept;
        float peak() const noexcept { return std::max ({ filling, blocks[0], blocks[1], blocks[2], blocks[3] }); }
    };

    /** A value for the high band and one for the whole signal. */
    struct GainPair
    {
        float high = 1.0f;
        float broad = 1.0f;
    };

    /** What the screen found a stretch of dips to be: a voice's sound (no click), a click that stands out of the
        voice only in the high band (only the high-band gain is kept), or a click standing out of the whole signal. */
    enum class Verdict : uint8_t
    {
        sound,
        highBandClick,
        click
    };

    double sampleRate = 44100.0;
    int numChannels = 0;                            // channels handled, min(prepared, 8)
    ClickDetectionLaw::Followers detectorFollowers; // the detector's level, slope and curvature envelopes
    ChannelRing inputRing {};                       // the output reads it 96 samples late
    ChannelRing removedRing {};                     // what the repairs took out of each slot
    PerChannel<int> writeIndex {};
    PerChannel<float> prevSample {};
    PerChannel<float> prevSlope {};
    PerChannel<float> energyEnv {};
    PerChannel<float> slopeEnv {};
    PerChannel<float> curveEnv {};
    PerChannel<int> runLength {};
    PerChannel<float> runPeakSlope {};
    PerChannel<float> runPeakCurve {};
    PerChannel<int> repairCenter {}; // ring slot the repair functions rebuild around, -1 for none
    PerChannel<PendingRepairs> pendingRepairs {};
    PerChannel<int> holdoff {};                                  // detector: samples during which no new repair may be scheduled
    int64_t lastMapRepair = std::numeric_limits<int64_t>::min(); // timeline position of the last mapped click repaired
    float svfG = 0.0f, svfK = 0.0f, svfH = 0.0f;                 // crossover and detector high-pass at min(3 kHz, 0.45 x rate)
    std::array<float, 4> gainCoefs {};
    float highGainRiseCoef = 0.0f;
    std::array<float, 2> broadGainCoefs {};
    int latchLimit = 0; // a high-band run longer than this is not a click
    int dipCount = 0;   // gain dips counted in the current chunk
    ChannelRing highGainRing {};
    ChannelRing broadGainRing {};
    PerChannel<StateVariableSplit::SplitState> splitState {};
    PerChannel<std::array<float, 2>> detectState {};
    PerChannel<float> hpFastEnv {};
    PerChannel<float> hpSlowEnv {};
    PerChannel<int> hpRun {};
    PerChannel<bool> hpLatched {};
    PerChannel<float> highGainEnv {};
    PerChannel<float> broadGainEnv {};
    ChannelRing highRing {};             // the detector's high-passed input per slot
    PerChannel<RecentPeak> inputPeak {}; // of the input's magnitude
    PerChannel<RecentPeak> highPeak {};  // of the high-passed input's magnitude
    int peakBlockLength = 1;             // 5 ms
    int riseSamples = 1;                 // how long the detector may take to answer a rise (0.4 ms)
    int fadeSamples = 1;                 // a click has lost half its rise this long after its peak (0.5 ms)
    PerChannel<int> burstAge {};         // samples into the stretch of dips being screened, 0 outside one
    PerChannel<GainPair> burstPrior {};  // the input's and the high band's peaks over the 20 to 25 ms before it
    PerChannel<GainPair> burstLowest {}; // the lowest of each gain in it so far
    PerChannel<Verdict> burstVerdict {}; // what the stretch it goes on from was
    PerChannel<bool> burstCounted {};    // that click has been counted
    bool rebuildScreenedClicks = false;  // detector mode: the screen rebuilds the rings of the clicks it confirms
    PerChannel<float> levelEnv {};
    PerChannel<float> levelTrend {};
    PerChannel<float> fastEnv {};
    PerChannel<float> slowEnv {};
    PerChannel<int> broadRun {};
    std::array<float, 2> levelCoefs {};
    float slowCoef = 0.0f;
    std::array<float, 2> trendCoefs {};

    // Set by the block callback, the processor's preparation and the cleanup stage.
    juce::SmoothedValue<float> clickSensitivity; // cleanClickSensitivity, 20 ms ramp
    int clicksLastChunk = 0;                     // repairs plus gain dips of the last chunk
    const ClickAnalyzer* clickAnalyzer = nullptr;
    juce::AudioBuffer<float>* deltaBus = nullptr;
    int64_t clickPosition = -1; // timeline sample of the chunk's first sample

    void prepare (double newSampleRate, int channels);

    /** Processes the first min(handled, buffer) channels in place, delayed by 96 samples. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** The mouth-click detector on one input sample already written at the channel's `writeIndex`: writes that
        slot of both gain rings and counts a gain dip once its burst has shown to be a click. */
    void mouthDetectSample (int channel, float x, float sensitivity) noexcept;

    /** Rebuilds 2h + 8 slots around the channel's `repairCenter` (h = min(width / 2, 12)) with a cubic bridge
        between its neighbours; does nothing when `repairCenter` is negative. */
    void repairClick (int channel, float confidence, int width) noexcept;

    /** The same stretch rebuilt by linear prediction from 64 samples on either side. */
    void repairClickLP (int channel, float confidence, int width) noexcept;

    /** Rebuilds `length` (at most 64) slots of the channel's input ring from `first` (taken modulo the ring) by
        linear prediction from the 64 slots before them and the `writtenAfter` (at most 64) slots after them that
        hold audio already written. */
    void predictSlots (int channel, int first, int length, int writtenAfter) noexcept;

    StateVariableSplit::Coefficients splitCoefficients() const noexcept { return { svfG, svfK, svfH }; }

private:
    using SamplePointers = std::array<float*, maxChannels>;

    /** A one-pole follower in the increment form, with one coefficient while the input is above it, another below. */
    static float follow (float env, float input, float risingCoef, float fallingCoef) noexcept
    {
        return env + (input - env) * (input > env ? risingCoef : fallingCoef);
    }

    int processMapMode (const ClickMap& map, const SamplePointers& audio, const SamplePointers& delta, int handled, int numSamples) noexcept;
    int processDetectorMode (const SamplePointers& audio, const SamplePointers& delta, int handled, int numSamples) noexcept;

    /** Writes the channel's input sample into the rings and runs the mouth detector on it; returns it made finite. */
    float writeInput (int channel, float input, float sensitivity) noexcept;

    /** Repairs the strongest mapped click 80 to 112 samples behind the newest sample; true when one was repaired. */
    bool repairFromMap (const ClickMap& map, int64_t newestPosition, float sensitivity, int handled) noexcept;

    /** The slope and curvature detector on one sample, measured against the level before it; schedules a repair
        when a short curved run ends. */
    void detectRun (int channel, float slope, float curvature, float level, float sensitivity) noexcept;
    void scheduleRepair (int channel, int width) noexcept;

    /** Runs the channel's scheduled repairs whose clicks have reached `repairDistance`; returns how many ran. */
    int runDueRepairs (int channel) noexcept;

    /** Repairs around `center` on one channel: the cubic bridge for width 3 or less, else the prediction. */
    void repairAt (int channel, int center, float confidence, int width) noexcept;

    /** The channel's output sample: the delayed slot through the crossover and the smoothed gains; adds what it
        changed to *delta when delta is set. */
    float outputSample (int channel, float sensitivity, float* delta) noexcept;

    /** Whether the newest `gainDelaySamples` + `riseSamples` slots of a ring (the input's or the high band's) look
        like a click over `prior`, the peak of that ring over the 20 to 25 ms before them, with a peak above
        `lowestPeak` as well. */
    bool standsOutAsClick (const std::array<float, ringSize>& ring, int newest, float prior, float lowestPeak) const noexcept;

    /** Keeps the gains of a burst only while it looks like a click (see the mouth detector): sets the gains to write
        and counts the burst's dip once it is known to be a click. */
    void screenBurst (int channel, float& highGain, float& broadGain) noexcept;

    /** Rebuilds the whole ring of a click the screen has just confirmed, in the input ring before it is heard: from
        where it rises out of the high band's level before the burst to where it falls back below it. */
    void bridgeScreenedClick (int channel) noexcept;

    /** The delayed slot unchanged (sensitivity off in detector mode). */
    float passThrough (int channel, float* delta) noexcept;
};

} // namespace ZuvovIvez
