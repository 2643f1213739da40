/*
 * Checks the engine's tuning by running small blocks through a prepared DspEngine and comparing
 * audio, detector state and published values with figures worked out beforehand. The TuningRoad
 * fixture owns an engine and its meter bus, sets the tuner's switches, and cuts longer audio into
 * chunks that the engine processes in place. Most of the state under test sits in the engine's
 * tuningProcessor, so tests write there directly, run a chunk or a publish call, then read the
 * result back. A second stretcher, configured and seeded alike, supplies the sample-exact
 * reference for POST.
 */
#include "bridge/MeterDataBus.h"
#include "dsp/engine/DspEngine.h"
#include "dsp/pitch/TuningDrive.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

// The tuning road of the engine at 48 kHz in chunks of 512: which branch runs, what it leaves in the chunk, the
// readout, the IN KEY feed and Find Key. Where a test needs a known correction it holds the analysis off and sets the
// detector's state itself.

namespace
{
using HostSettings::rate;
constexpr int chunkLength = 512;
// exp (-512 / 6720) is about 0.9266, so a value that fades with 0.14 s keeps 92.7 % of itself over
// one full chunk.
const float chunkFade = (float) std::exp (-chunkLength / (0.14 * rate)); // one chunk of the 0.14 s fade

// Members are public so that a test can set detector state between calls. Audio handed to process
// is overwritten, so a test that compares against the input has to copy it first.
struct TuningRoad
{
    explicit TuningRoad (int maxBlock = chunkLength, bool on = true, bool live = true, float amount = 1.0f)
    {
        engine->prepare (rate, maxBlock, 2, 1);
        engine->meterDataBus = &bus;
        // The seed has to equal the one in ReferenceStretcher, because the mid and side test
        // compares the two stretchers sample for sample with exact equality.
        engine->stretcher.setRandomSeed (1);
        set (on, live, amount);
    }

    void set (bool on, bool live, float amount)
    {
        // The engine and the tuner each hold an on switch, and the two are set together so that
        // they cannot disagree. With live false the chunk takes the POST branch through the
        // stretcher.
        engine->tuningOn = tuner().enabled = on;
        tuner().live = live;
        tuner().amount = amount;
    }

    VocalTuningProcessor& tuner() { return engine->tuningProcessor; }
    // A countdown of about a thousand million keeps the next analysis hop out of reach, so no
    // detection overwrites the pitch, confidence or correction that a test relies on.
    void holdAnalysis() { tuner().hopCountdown = 1 << 30; }

    void process (juce::AudioBuffer<float>& audio)
    {
        for (int start = 0; start < audio.getNumSamples(); start += chunkLength)
        {
            // This buffer refers to the caller's samples and copies nothing, so the engine's
            // output lands in the audio passed in. The last chunk is shorter when the length is no
            // multiple of 512: 24000 samples make 46 full chunks and one of 448.
            juce::AudioBuffer<float> chunk (audio.getArrayOfWritePointers(), audio.getNumChannels(), start,
                                            std::min (chunkLength, audio.getNumSamples() - start));
            engine->processTuningChunk (chunk);
        }
    }

    std::unique_ptr<DspEngine> engine = std::make_unique<DspEngine>();
    MeterDataBus bus;
};

/** A stretcher set up as the engine's, at correction 0, with the same seed. */
struct ReferenceStretcher
{
    ReferenceStretcher()
    {
        // 2880 samples are 60 ms at 48 kHz and equal the stretchLatency that the mid and side test
        // asserts for the engine; 720 is a quarter of that. If the engine's setup changes, these
        // numbers have to follow or the exact comparison fails.
        stretcher.configure (1, 2880, 720);
        stretcher.setRandomSeed (1);
        stretcher.setPitchFactor (1.0f, 0.18f);
        stretcher.setFormantScale (1.0f, true);
    }

    // Feeds the stretcher in the same chunks of 512 as TuningRoad::process, so both stretchers see
    // the same sequence of calls. Input and output counts are equal in each call, so the length
    // stays as it is, and the output lags the input by the stretcher's delay.
    std::vector<float> process (const std::vector<float>& input)
    {
        std::vector<float> output (input.size());
        for (size_t start = 0; start < input.size(); start += chunkLength)
        {
            const auto n = (int) std::min<size_t> (chunkLength, input.size() - start);
            const float* in[] = { input.data() + start };
            float* out[] = { output.data() + start };
            stretcher.process (in, n, out, n);
        }
        return output;
    }

    spectral::stretch::SpectralStretch<float> stretcher;
};
} // namespace

TEST (TuningRoad, LiveLeavesACorrectionBelowTwoHundredthsOfASemitoneUnheard)
{
    // No voice (confidence 0), so the correction glides back with the release; it starts where one chunk of that glide
    // ends at the wanted value. A correction below 0.02 semitone closes the wet: from 0.5 it fades with 0.14 s while
    // the shifter still runs (cut off at once, the output would jump from the taps' delayed signal to the input), and
    // once it is closed the chunk is left alone. A larger one keeps the wet it aims for (none without a voice).
    const auto voice = Signals::harmonicComplex (2, chunkLength, 447.7, rate);
    const struct
    {
        float wanted, wetBefore;
        bool heard;
    } cases[] = { { 0.019f, 0.5f, true }, { -0.019f, 0.5f, true }, { 0.021f, 0.5f, true }, { 0.019f, 0.0f, false }, { -0.019f, 0.0f, false } };
    for (const auto& c : cases)
    {
        TuningRoad road;
        road.holdAnalysis();
        auto& tuner = road.tuner();
        // The release time in seconds as a function of the setting: 0.01 s at 0 and 0.31 s at 1.
        const double release = 0.3 * tuner.release + 0.01;
        // Dividing by one chunk's decay undoes the glide in advance. With a release of 0.31 s the
        // decay is about 0.966, so a wanted 0.019 starts at about 0.01966 and arrives at 0.019
        // after the chunk.
        tuner.correction = tuner.appliedCorrection = c.wanted / (float) std::exp (-chunkLength / (release * rate));
        tuner.liveSafeWet = c.wetBefore;

        auto chunk = voice;
        road.engine->processTuningChunk (chunk);

        // The wet and activity figures below are worked out from the wanted correction, so they
        // mean nothing if the glide did not end there.
        ASSERT_NEAR (tuner.correction, c.wanted, 1.0e-6f);
        // A wet of 0.5 becomes about 0.463. The same factor holds for the 0.021 case, because
        // without a voice the wet it aims for is also zero.
        const float wet = c.wetBefore * chunkFade;
        EXPECT_NEAR (tuner.liveSafeWet, wet, 1.0e-6f);
        EXPECT_EQ (tuner.appliedCorrection, tuner.correction);
        EXPECT_EQ (Measures::largestDifference (chunk, voice) > 0.0f, c.heard) << c.wanted << " from wet " << c.wetBefore;
        // Activity is twice the size of the correction times the wet: for 0.019 at a wet of 0.463
        // that is about 0.0176. With the wet at 0 it is 0.
        EXPECT_NEAR (tuner.activity, 2.0f * std::abs (c.wanted) * wet * (c.heard ? 1.0f : 0.9f), 1.0e-6f) << c.wanted;
    }
}

// Two stages share one road. First, half a second of voice has to pass bit for bit while the
// detector still finds its pitch; then a correction and a wet set by hand have to fade over a
// single chunk.
TEST (TuningRoad, WithoutCorrectionTheDetectorRunsAndTheCorrectionFades)
{
    const struct
    {
        const char* what;
        bool on;
        // An amount of 0.001 is above zero but still counts as no amount, so this case takes the
        // same fading path as tuning switched off.
        float amount;
    } cases[] = { { "tuning off, read", false, 1.0f }, { "LIVE without amount", true, 0.001f } };

    const auto voice = Signals::harmonicComplex (2, (int) (0.5 * rate), 447.7, rate);
    for (const auto& c : cases)
    {
        TuningRoad road (chunkLength, c.on, true, c.amount);
        // Stands for a reader of the detection while tuning is off. The claim is a local object,
        // so it lasts to the end of this pass of the loop and covers the extra chunk below as
        // well.
        const DetectionReaders::Claim window (road.engine->detectionReaders);
        auto& tuner = road.tuner();
        auto audio = voice;
        road.process (audio);

        EXPECT_EQ (Measures::largestDifference (audio, voice), 0.0f) << c.what;
        EXPECT_NEAR (Measures::cents (tuner.detectedF0, 447.7), 0.0, 5.0) << c.what;
        EXPECT_GT (tuner.confidence, 0.8f) << c.what;

        tuner.correction = 1.0f;
        tuner.liveSafeWet = 1.0f;
        // The voice already run has left a confident pitch behind. Holding the analysis keeps a
        // new hop from changing the state while the fade of exactly one chunk is measured.
        road.holdAnalysis();
        juce::AudioBuffer<float> chunk (audio.getArrayOfWritePointers(), 2, chunkLength);
        road.engine->processTuningChunk (chunk);
        EXPECT_NEAR (tuner.correction, chunkFade, 1.0e-6f) << c.what;
        EXPECT_EQ (tuner.appliedCorrection, tuner.correction) << c.what;
        EXPECT_NEAR (tuner.liveSafeWet, chunkFade, 1.0e-6f) << c.what;
        // Twice the correction would be about 1.85, which is held at 1, so activity comes out as
        // the wet itself, about 0.927.
        EXPECT_EQ (tuner.activity, tuner.liveSafeWet) << c.what;
    }
}

// Nothing is processed here: the detector's fields are filled by hand and published at once, so
// each value on the bus can be traced to one field and to the on switch.
TEST (TuningRoad, ReadoutShowsPitchAlwaysAndTheCorrectionOnlyWhileTuningIsOn)
{
    TuningRoad road (chunkLength, false, true, 1.0f);
    auto& tuner = road.tuner();
    // 447.7 Hz lies about 30 cents above the 440 Hz of note 69, so the target and the correction
    // of -0.3 semitone set below agree with this pitch.
    tuner.detectedF0 = 447.7f;
    tuner.targetNote = 69.0f;
    tuner.correction = -0.3f;
    tuner.activity = 0.6f;
    tuner.detectedKey = 9;
    tuner.detectedScale = 1;

    struct Case
    {
        const char* what;
        bool on;
        float confidence;
        float pitch, target, correction, activity;
    };
    // Switched off, the target reads -1 for none, and correction and activity read 0, although the
    // tuner's own fields keep their values. A confidence of 0.12 hides the pitch as 0 Hz but
    // leaves the other values visible.
    const Case cases[] = {
        { "off", false, 0.9f, 447.7f, -1.0f, 0.0f, 0.0f },
        { "on", true, 0.9f, 447.7f, 69.0f, -0.3f, 0.6f },
        { "on without a confident pitch", true, 0.12f, 0.0f, 69.0f, -0.3f, 0.6f },
    };
    for (const auto& c : cases)
    {
        road.set (c.on, true, 1.0f);
        tuner.confidence = c.confidence;
        road.engine->publishTuningReadout();
        EXPECT_EQ (road.bus.tuningPitchHz.load(), c.pitch) << c.what;
        EXPECT_EQ (road.bus.tuningTargetNote.load(), c.target) << c.what;
        EXPECT_EQ (road.bus.tuningConfidence.load(), c.confidence) << c.what;
        EXPECT_EQ (road.bus.tuningCorrection.load(), c.correction) << c.what;
        EXPECT_EQ (road.bus.tuningActivity.load(), c.activity) << c.what;
        // The detected key is published whether tuning is on or off.
        EXPECT_EQ (road.bus.detectedKey.load(), 9) << c.what;
        EXPECT_EQ (road.bus.detectedScale.load(), 1) << c.what;
    }
}

// With the amount at 0 the correction fades by the fixed 0.14 s, yet the audio still goes through
// the stretcher. POST therefore keeps its delay when the amount is turned down, and the signal
// does not jump in time.
TEST (TuningRoad, PostWithoutAmountFadesTheCorrectionWhileTheStretcherRuns)
{
    TuningRoad road (chunkLength, true, false, 0.0f);
    auto& tuner = road.tuner();
    road.holdAnalysis();
    tuner.correction = 1.0f;

    auto voice = Signals::harmonicComplex (2, chunkLength, 447.7, rate);
    road.engine->processTuningChunk (voice);

    EXPECT_NEAR (tuner.correction, chunkFade, 1.0e-6f);
    EXPECT_EQ (tuner.appliedCorrection, tuner.correction);
    // No wet enters here, unlike in LIVE: twice 0.9266 is about 1.85 and is held at 1.
    EXPECT_EQ (tuner.activity, std::min (1.0f, 2.0f * tuner.correction));
    EXPECT_TRUE (road.engine->stretcherRunning);
    EXPECT_TRUE (road.engine->stretcherInRoad());
    // The chunk has 512 samples and the delay is 2880, so almost nothing of the voice can have
    // come out yet.
    EXPECT_LT (Measures::rms (voice), 1.0e-3) << "the first chunk is still inside the stretcher's delay";
}

TEST (TuningRoad, PostStretchesTheMidAndDelaysTheSideToMatch)
{
    // At correction 0 the stretcher is an identity with a delay of one block: mono input is channel 0 through it; in
    // stereo the mid goes through it and the side waits as long, so each channel is off its delayed input by no more
    // than the stretcher's own identity residual.
    const int length = (int) rate;
    const auto voice = Signals::harmonicComplex (1, length, 447.7, rate, 0.4f);
    const auto other = Signals::harmonicComplex (1, length, 180.0, rate, 0.2f, Signals::closeBackVowel);

    for (int channels : { 1, 2 })
    {
        TuningRoad road (chunkLength, true, false, 1.0f);
        road.holdAnalysis(); // no voice found: the correction stays 0
        const int delay = road.engine->stretchLatency;
        ASSERT_EQ (delay, 2880);

        juce::AudioBuffer<float> audio (channels, length);
        std::vector<float> mid ((size_t) length), side ((size_t) length, 0.0f);
        for (int i = 0; i < length; ++i)
        {
            // In stereo the channels are voice plus other and voice minus other, so the mid is the
            // 447.7 Hz voice and the side the 180 Hz one. In mono the voice stands alone.
            const float left = voice.getSample (0, i) + (channels == 2 ? other.getSample (0, i) : 0.0f);
            const float right = voice.getSample (0, i) - other.getSample (0, i);
            audio.setSample (0, i, left);
            if (channels == 2)
                audio.setSample (1, i, right);
            // The mid is worked out again from the rounded channel samples, not taken from voice,
            // because the comparison below is exact and rounding can shift the last bit.
            mid[(size_t) i] = channels == 2 ? (left + right) * 0.5f : left;
            if (channels == 2)
                side[(size_t) i] = (left - right) * 0.5f;
        }
        // A new reference for each channel count starts with an empty history and the same seed,
        // just as the new road does.
        const auto stretchedMid = ReferenceStretcher().process (mid);
        const auto input = audio;
        road.process (audio);
        ASSERT_EQ (road.tuner().correction, 0.0f);

        double identityResidual = 0.0, residual[2] = {};
        // Starting at the delay gives each output sample an input sample 2880 earlier to be
        // measured against.
        for (int i = delay; i < length; ++i)
        {
            const float sideThen = side[(size_t) (i - delay)];
            // Left is the stretched mid plus the delayed side and right is the mid minus it. A
            // side delayed by even one sample more or less would break this equality. In mono the
            // side is zero.
            ASSERT_EQ (audio.getSample (0, i), stretchedMid[(size_t) i] + sideThen) << channels << " channels at " << i;
            if (channels == 2)
                ASSERT_EQ (audio.getSample (1, i), stretchedMid[(size_t) i] - sideThen) << i;

            identityResidual += std::pow (stretchedMid[(size_t) i] - mid[(size_t) (i - delay)], 2.0);
            for (int ch = 0; ch < channels; ++ch)
                residual[ch] += std::pow (audio.getSample (ch, i) - input.getSample (ch, i - delay), 2.0);
        }
        // The side cancels when the delayed input is subtracted, which leaves only the error of
        // the mid. The extra 0.1 % and the tiny constant allow for rounding.
        for (int ch = 0; ch < channels; ++ch)
            EXPECT_LE (residual[ch], identityResidual * 1.001 + 1.0e-9) << channels << " channels, channel " << ch;
        // Mean squared error against the voice's level, in decibels: below -30 means that the
        // error carries less than a thousandth of the voice's power.
        EXPECT_LT (10.0 * std::log10 (identityResidual / (length - delay)) - 20.0 * std::log10 (Measures::rms (voice)), -30.0);
    }
}

// A chunk of 65 samples meets buffers made for 64. It has to pass untouched, without starting the
// stretcher, since processing it would write one sample past their end.
TEST (TuningRoad, PostPassesAChunkLongerThanTheStretcherBuffers)
{
    TuningRoad road (64, true, false, 1.0f); // buffers of max(64, block) samples
    // Serves as a marker: a chunk that went through the POST branch would replace it with the
    // current correction.
    road.tuner().appliedCorrection = 0.25f;
    const auto voice = Signals::harmonicComplex (2, 65, 447.7, rate);
    auto chunk = voice;
    road.engine->processTuningChunk (chunk);

    EXPECT_EQ (Measures::largestDifference (chunk, voice), 0.0f);
    EXPECT_FALSE (road.engine->stretcherRunning);
    EXPECT_EQ (road.tuner().appliedCorrection, 0.25f);
}

TEST (TuningRoad, StretcherResumesWithoutReplayingOldVoice)
{
    // A voice through POST, then half a second of analysis only, then POST again on silence: the stretcher must not
    // hand out the voice it still held when it stopped.
    TuningRoad road (chunkLength, true, false, 1.0f);
    auto voice = Signals::harmonicComplex (2, (int) (0.5 * rate), 447.7, rate);
    road.process (voice);

    // With tuning off the stretcher stops, although it still holds the end of the voice, up to
    // 2880 samples.
    road.set (false, false, 1.0f);
    juce::AudioBuffer<float> silence (2, (int) (0.5 * rate));
    silence.clear();
    road.process (silence);
    EXPECT_FALSE (road.engine->stretcherRunning);

    road.set (true, false, 1.0f);
    // process works in place, so the buffer is cleared again to make sure that the input of the
    // resumed run is true silence.
    silence.clear();
    road.process (silence);
    // Half a second is far longer than the delay, so a remainder of the old voice would show up
    // within this range. The peak has to be exactly 0, not merely small.
    EXPECT_EQ (Measures::peak (silence, 0, 0, silence.getNumSamples()), 0.0f);
    EXPECT_EQ (Measures::peak (silence, 1, 0, silence.getNumSamples()), 0.0f);
}

// While POST runs, the untreated input is also written into the rings that LIVE reads from, so a
// switch to LIVE finds current audio there and not what was left from its last use.
TEST (TuningRoad, PostKeepsTheLiveSafeRingsCurrent)
{
    TuningRoad road (chunkLength, true, false, 1.0f);
    auto voice = Signals::harmonicComplex (2, chunkLength, 447.7, rate);
    // Copied before the call, because the rings have to hold the input and not the stretched
    // output that replaces it.
    const auto input = voice;
    road.engine->processTuningChunk (voice);

    for (int ch = 0; ch < 2; ++ch)
    {
        const auto& channel = road.tuner().channelStates[(size_t) ch];
        ASSERT_EQ (channel.writeIndex, chunkLength);
        for (int i = 0; i < chunkLength; ++i)
            ASSERT_EQ (channel.ring[(size_t) i], input.getSample (ch, i)) << ch << " " << i;
    }
}

// From 0.05 up the expected factors follow 2 to the power of 0.85 x (formant - 0.5): at 0.05 the
// exponent is -0.3825, which gives 0.7671, and at 0.5 it is 0, which gives 1. Compensation
// switches on at the same threshold.
TEST (TuningRoad, FormantSettingOfTheStretcher)
{
    const struct
    {
        float formant, factor;
        bool compensate;
    } cases[] = {
        { 0.0f, 1.0f, false }, // 2^-0.425 would be due, but below 0.05 nothing moves
        { 0.04f, 1.0f, false },
        { 0.05f, 0.7671f, true },
        { 0.5f, 1.0f, true },
        { 1.0f, 1.3425f, true },
    };
    for (const auto& c : cases)
    {
        const auto setting = DspEngine::formantSetting (c.formant);
        EXPECT_NEAR (setting.factor, c.factor, 1.0e-4f) << c.formant;
        EXPECT_EQ (setting.compensate, c.compensate) << c.formant;
    }
}

// A key from 0 to 11 is a chosen one and wins over the detector, while 12 or a negative key means
// Auto. Auto uses the detected key only when it is valid, its weight is above 220 and its
// stability is at least 5.
TEST (TuningRoad, InKeyFollowsTheChosenKeyOrTheStableDetectedOne)
{
    struct Case
    {
        const char* what;
        int manualKey, manualScale;
        bool keyValid;
        float weight;
        int stability;
        InKeyFeed expected;
    };
    constexpr float f0 = 196.0f, confidence = 0.7f;
    // Without a stable key, Auto still passes on a key held in range, so 12 becomes 11, and marks
    // it as not known. The scale is held to 10 at most, so 15 becomes 10.
    const Case cases[] = {
        { "a chosen key, detector unsure", 2, 1, false, 0.0f, 0, { f0, confidence, 2, 1, true } },
        { "a chosen key over a stable detected one", 0, 0, true, 400.0f, 9, { f0, confidence, 0, 0, true } },
        { "Auto, stable", 12, 3, true, 400.0f, 5, { f0, confidence, 7, 1, true } },
        { "Auto, stability 4", 12, 3, true, 400.0f, 4, { f0, confidence, 11, 3, false } },
        { "Auto, weight 220", 12, 3, true, 220.0f, 9, { f0, confidence, 11, 3, false } },
        { "Auto, not valid", 12, 3, false, 400.0f, 9, { f0, confidence, 11, 3, false } },
        { "a negative key counts as Auto", -1, 0, true, 400.0f, 5, { f0, confidence, 7, 1, true } },
        { "chosen values are held in range", 5, 15, false, 0.0f, 0, { f0, confidence, 5, 10, true } },
    };

    TuningRoad road;
    auto& tuner = road.tuner();
    tuner.detectedF0 = f0;
    tuner.confidence = confidence;
    tuner.detectedKey = 7;
    tuner.detectedScale = 1;
    for (const auto& c : cases)
    {
        road.engine->manualKey = c.manualKey;
        road.engine->manualScale = c.manualScale;
        tuner.keyValid = c.keyValid;
        tuner.historyWeight = c.weight;
        tuner.keyStability = c.stability;

        road.engine->feedInKey();
        // Both cores have to receive the same feed, whichever of them is running.
        for (const auto* core : { &road.engine->router.liveCore, &road.engine->router.postCore })
        {
            const auto& feed = core->suite.inKey;
            EXPECT_EQ (feed.f0Hz, c.expected.f0Hz) << c.what;
            EXPECT_EQ (feed.confidence, c.expected.confidence) << c.what;
            EXPECT_EQ (feed.key, c.expected.key) << c.what;
            EXPECT_EQ (feed.scale, c.expected.scale) << c.what;
            EXPECT_EQ (feed.keyKnown, c.expected.keyKnown) << c.what;
        }
        road.engine->publishTuningReadout();
        // The stable flag on the bus describes the detector alone. In the second case a chosen key
        // is fed, and the flag is still true.
        EXPECT_EQ (road.bus.keyStable.load(), c.keyValid && c.weight > 220.0f && c.stability >= 5) << c.what;
    }
}

// Find Key shrinks the gathered history to a quarter and clears the stability, so newly sung notes
// soon outweigh the old ones. The request has to be used up by the chunk that takes it, or the
// history would shrink again with each chunk.
TEST (TuningRoad, FindKeyIsTakenByExactlyOneChunk)
{
    TuningRoad road (chunkLength, false, true, 1.0f);
    auto& tuner = road.tuner();
    TuningDrive::holdStableKey (tuner, 4, 1);
    tuner.noteHistogram.fill (2.0f);
    tuner.noteCountTotal = 24.0f;
    tuner.runLength = 12;
    tuner.runPitchClass = 4;
    road.engine->publishTuningReadout();
    // The key has to be stable beforehand, otherwise the false readings below would prove nothing.
    ASSERT_TRUE (road.bus.keyStable.load());

    tuner.findKeyRequest->store (true); // as the Vocal Suite window does
    juce::AudioBuffer<float> silence (2, chunkLength);
    for (int chunk = 0; chunk < 2; ++chunk) // silence: no observation adds to the history
    {
        silence.clear();
        road.engine->processTuningChunk (silence);
        road.engine->publishTuningReadout();
        EXPECT_FALSE (tuner.findKeyRequest->load());
        EXPECT_FALSE (road.bus.keyStable.load());
        // A second quartering would leave 2.5 here. The weight goes from 480 to 120 in the same
        // step, which is below the 220 that a stable key needs.
        EXPECT_FLOAT_EQ (tuner.pitchClassHistogram[3], 10.0f) << "quartered once, chunk " << chunk;
        EXPECT_FLOAT_EQ (tuner.historyWeight, 120.0f) << chunk;
        EXPECT_FLOAT_EQ (tuner.noteHistogram[3], 0.5f) << chunk;
        EXPECT_FLOAT_EQ (tuner.noteCountTotal, 6.0f) << chunk;
        EXPECT_EQ (tuner.keyStability, 0);
        EXPECT_EQ (tuner.runPitchClass, -1);
        EXPECT_EQ (road.bus.detectedKey.load(), 4) << "the key stays until it is scored again";
        EXPECT_EQ (road.bus.detectedScale.load(), 1);
    }
}

// State from an earlier run has to be gone after prepare. The published key falls back to 0, a
// valid index for readers of the bus, while the stable flag says that it does not count.
TEST (TuningRoad, PreparationForgetsTheKeyWithoutANegativeKey)
{
    TuningRoad road;
    auto& tuner = road.tuner();
    TuningDrive::holdStableKey (tuner, 4, 1);
    tuner.detectedF0 = 220.0f;
    tuner.confidence = 0.9f;
    // Set away from zero so that the checks below can tell a reset from a field that was never
    // touched.
    tuner.correction = tuner.appliedCorrection = tuner.liveSafeWet = 0.5f;
    tuner.runPitchClass = 4;
    tuner.targetNote = 57.0f;

    road.engine->prepare (rate, chunkLength, 2, 1);
    road.engine->publishTuningReadout();

    EXPECT_EQ (road.bus.detectedKey.load(), 0);
    EXPECT_EQ (road.bus.detectedScale.load(), 0);
    EXPECT_FALSE (road.bus.keyStable.load());
    EXPECT_FALSE (tuner.keyValid);
    EXPECT_EQ (tuner.historyWeight, 0.0f);
    EXPECT_EQ (tuner.pitchClassHistogram[2], 0.0f);
    EXPECT_EQ (tuner.runPitchClass, -1);
    // -1 means no target, as in the readout, since 0 would be a note of its own.
    EXPECT_EQ (tuner.targetNote, -1.0f);
    EXPECT_EQ (tuner.detectedF0, 0.0f);
    EXPECT_EQ (tuner.correction, 0.0f);
    EXPECT_EQ (tuner.liveSafeWet, 0.0f);
    EXPECT_FALSE (road.engine->inKeyFeed().keyKnown);
}
