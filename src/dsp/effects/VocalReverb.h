#pragma once

#include "dsp/effects/LcgNoise.h"
#include "dsp/effects/MemoryOnDemand.h"
#include "dsp/effects/ReverbTank.h"
#include "dsp/effects/WetGain.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

/**
    The Vocal Suite's Reverb: a predelayed room (Room, Hall, Plate or Chamber) on the framework's reverb (as ReverbTank
    works it), whose wet signal is blended between the sides, tilted, band-limited, gently modulated, saturated and
    given a trace of hiss before it is added to the voice. Ducking lowers it while the voice is loud.

    Works on the first two channels of a block. prepare sizes everything (the tank and the predelay rings too, unless
    they are made on demand); process and reset neither allocate nor lock.
*/
class VocalReverb
{
public:
    enum Mode : int
    {
        room = 0,
        hall = 1,
        plate = 2,
        chamber = 3
    };

    struct Params
    {
        int mode = hall;          // 0 ... 3
        float size = 0.5f;        // 0 ... 1
        float predelayMs = 20.0f; // 0 ... 150
        float tone = 0.5f;        // 0 dark ... 1 bright
        float saturation = 0.0f;  // 0 ... 1
        float duck = 0.0f;        // 0 ... 1
        float width = 1.0f;       // 0 ... 1
        float mix = 0.25f;        // 0 ... 1

        bool operator== (const Params&) const = default;
    };

    /** What one mode brings (one row of the mode table). */
    struct ModeVoicing
    {
        float lowKeep;      // share of the lows the leaky high-pass keeps
        float channelBlend; // > 0 pulls the sides together, < 0 widens
        float wetGain;
        float colour;
        float saturationBase;
        float tiltOffset;
        double lfoRadiansPerSecond;
        float modulationDepth; // samples
        float widthScale;
        float predelayScale;
        float dampingBase;
        float roomSizeAtFull;
        float roomSizeAtZero;
        double highPassHz;
        double lowPassHz;
    };

    static constexpr int scratchChannelsNeeded = 3; // the two wet sides and the wet gain of each sample

    /** The reverb at the rate, predelay rings of max(1024, 0.2 s), every state cleared, the mix follower at mixNow.
        With memoryOnDemand the tank's lines and the rings are not made here (an earlier preparation's go):
        wantMemory asks for them and makeMemory makes them; until then a block passes without reverb. Never while
        makeMemory runs. */
    void prepare (double sampleRate, float mixNow, bool memoryOnDemand = false);

    /** Audio thread: asks for the tank and the rings, when they are made on demand and not made yet. */
    void wantMemory() noexcept;

    /** Off the audio thread, never while prepare runs: makes what was asked for, every page written, and hands it to
        the audio thread, whose next block has the reverb. True when it made it (false also while another thread
        makes it). */
    bool makeMemory();

    bool hasMemory() const noexcept { return memory.isReady(); }

    /** The reverb's tail, the rings, the filters, the modulation and the ducking back to silence, the noise back to
        its seeds. The mix follower keeps its value. */
    void reset() noexcept;

    /** The block in place: the voice plus the reverb, on its first two channels. The scratch must hold at least
        scratchChannelsNeeded channels of the block's length, else nothing is done. */
    void process (juce::AudioBuffer<float>& block, juce::AudioBuffer<float>& scratch, const Params& params) noexcept;

    /** The mode's row; Hall's for any index outside 0 ... 3. */
    static const ModeVoicing& voicingOf (int mode) noexcept;

    /** Room size, damping and width for the framework's reverb, with wet 1, dry 0 and freeze off. */
    static juce::Reverb::Parameters reverbParametersFor (const Params& params) noexcept;

    /** The predelay in samples: the mode's share of the setting, within the ring. */
    int predelaySamples (const Params& params) const noexcept;

private:
    struct Voicing;
    struct ChannelState
    {
        std::vector<float> predelayRing;
        int predelayWrite = 0;
        std::array<float, 128> modulationRing {};
        int modulationWrite = 0;
        float split = 0.0f, lowPass = 0.0f, highPass = 0.0f, bump = 0.0f;
    };

    Voicing voicingFor (const Params& params) const noexcept;
    void predelay (const juce::AudioBuffer<float>& block, juce::AudioBuffer<float>& scratch, int numChannels, int numSamples,
                   int delay) noexcept;
    void computeWetGains (const juce::AudioBuffer<float>& block, float* gains, int numChannels, const Params& params) noexcept;
    static void blendSides (float* left, float* right, int numSamples, float blend, float width) noexcept;
    void addWet (float* out, const float* wet, const float* gains, int channel, int numSamples, const Voicing& v) noexcept;

    ReverbTank reverb;
    MemoryOnDemand memory; // the tank's lines and the predelay rings
    double sampleRate = 44100.0;
    std::array<ChannelState, 2> channels;
    std::array<LcgNoise, 2> noise { LcgNoise (0xA341316Cu), LcgNoise (0xC8013EA4u) };
    double lfoPhase = 0.0;
    WetGain wetGain;
    bool dirty = true; // something may differ from the reset state
};
