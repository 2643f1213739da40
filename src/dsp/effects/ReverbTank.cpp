/*
 * Runs a stereo or mono reverb over blocks cut into short stretches. For each stretch the input
 * and the gliding comb controls are laid out in `frames`, the combs read them and leave a side's
 * sum in a scratch array, the all-passes rework that sum in place, and the gains mix it with the
 * dry signal before `advance` moves the side on. The delay lines point into one block of storage,
 * which `makeLines` must have built before any processing.
 */
#include "dsp/effects/ReverbTank.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
// The framework reverb's line lengths at 44.1 kHz; the right side's are each longer by the spread.
constexpr short combTuningsAt44k[] = { 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617 };
constexpr short allPassTuningsAt44k[] = { 556, 441, 341, 225 };
constexpr int tankStereoSpread = 23;
constexpr double tankGlideSeconds = 0.01;

// Multiplies before dividing, so only the final length is truncated: tuning 1116 at 48000 gives
// 53568000 / 44100 = 1214 on side 0, and 1139 gives 1239 on side 1. The floor of 1 keeps
// `stretchFor` from returning 0 at very low rates.
int tankLineLength (int intSampleRate, int tuning, int side) noexcept
{
    return std::max (1, (intSampleRate * (tuning + side * tankStereoSpread)) / 44100);
}

/** One comb step for four combs: the output read a length ago is low-passed into `damped`, and what goes back into
    the line is returned; each lane's operations are the framework comb's own, in its order. */
inline FloatLanes4 combStep (FloatLanes4 output, FloatLanes4& damped, FloatLanes4 keep, FloatLanes4 damp,
                             FloatLanes4 feedback, FloatLanes4 input, FloatLanes4 nudge) noexcept
{
    damped = output * keep + damped * damp;
    // Floats next to 0.1 lie about 7.5e-9 apart, so a magnitude under roughly 3.7e-9 is rounded
    // away to zero.
    damped = (damped + nudge) - nudge; // the framework's guard against denormals
    const auto written = input + damped * feedback;
    return (written + nudge) - nudge;
}
} // namespace

ReverbTank::ReverbTank()
{
    setParameters (juce::Reverb::Parameters());
}

void ReverbTank::prepare (double sampleRate)
{
    setRate (sampleRate);
    makeLines();
}

void ReverbTank::setRate (double sampleRate)
{
    intSampleRate = (int) sampleRate;
    // Clearing would keep the old capacity; the swap gives the memory back. The lines' pointers
    // into it dangle from here, so the next step empties them.
    std::vector<float>().swap (storage);
    sidesState = {};
    for (auto* glide : { &damping, &feedback, &dryGain, &wetGain1, &wetGain2 })
        glide->reset (sampleRate, tankGlideSeconds);
}

void ReverbTank::makeLines()
{
    size_t total = 0;
    for (int side = 0; side < sides; ++side)
    {
        for (auto tuning : combTuningsAt44k)
            total += (size_t) (tankLineLength (intSampleRate, tuning, side) + slideMargin);
        for (auto tuning : allPassTuningsAt44k)
            total += (size_t) (tankLineLength (intSampleRate, tuning, side) + slideMargin);
    }
    storage.assign (total, 0.0f);

    // Taken only once the storage has its final size: a later resize could move the block and
    // leave the lines pointing at freed memory.
    float* next = storage.data();
    shortestLine = std::numeric_limits<int>::max();
    const auto place = [&] (Line& line, int length)
    {
        line.samples = next;
        line.length = length;
        next += length + slideMargin;
        shortestLine = std::min (shortestLine, length);
    };
    for (int side = 0; side < sides; ++side)
    {
        auto& s = sidesState[(size_t) side];
        for (size_t i = 0; i < s.combs.size(); ++i)
            place (s.combs[i], tankLineLength (intSampleRate, combTuningsAt44k[i], side));
        for (size_t i = 0; i < s.allPasses.size(); ++i)
            place (s.allPasses[i], tankLineLength (intSampleRate, allPassTuningsAt44k[i], side));
    }
    reset();
}

void ReverbTank::reset() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);
    for (auto& side : sidesState)
    {
        side.damped.fill (FloatLanes4::all (0.0f));
        side.fill = 0;
    }
}

void ReverbTank::setParameters (const juce::Reverb::Parameters& p) noexcept
{
    const float wet = p.wetLevel * 3.0f;
    dryGain.setTargetValue (p.dryLevel * 2.0f);
    // At width 1 the first gain is the whole of `wet` and the second 0, so nothing crosses over;
    // at width 0 both are half of `wet`, and left and right get the same reverb.
    wetGain1.setTargetValue (0.5f * wet * (1.0f + p.width));
    wetGain2.setTargetValue (0.5f * wet * (1.0f - p.width));

    const bool frozen = p.freezeMode >= 0.5f;
    // Frozen, the combs get no new input, no damping and a feedback of 1, so each writes back what
    // it reads and the tail keeps circulating. Otherwise a room size of 0 ... 1 maps to a feedback
    // of 0.7 ... 0.98. This gain switches at once, without a glide.
    gain = frozen ? 0.0f : 0.015f;
    damping.setTargetValue (frozen ? 0.0f : p.damping * 0.4f);
    feedback.setTargetValue (frozen ? 1.0f : p.roomSize * 0.28f + 0.7f);
}

void ReverbTank::processStereo (float* left, float* right, int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        const int count = stretchFor (numSamples - done, 2);
        float* l = left + done;
        float* r = right + done;

        for (int i = 0; i < count; ++i)
            frames[(size_t) i].input = FloatLanes4::all ((l[i] + r[i]) * gain);
        // Called once for both sides: a second call would move the glides on by another stretch
        // and give the right side different controls.
        glideCombControls (count);
        runCombs (sidesState[0], sumLeft.data(), count);
        runCombs (sidesState[1], sumRight.data(), count);
        runAllPasses (sidesState[0], sumLeft.data(), count);
        runAllPasses (sidesState[1], sumRight.data(), count);

        fillGlide (dryGain, dryGains.data(), count);
        fillGlide (wetGain1, wetGains1.data(), count);
        fillGlide (wetGain2, wetGains2.data(), count);
        for (int i = 0; i < count; ++i)
        {
            const float outL = sumLeft[(size_t) i], outR = sumRight[(size_t) i];
            const float dry = dryGains[(size_t) i], wet1 = wetGains1[(size_t) i], wet2 = wetGains2[(size_t) i];
            l[i] = outL * wet1 + outR * wet2 + l[i] * dry;
            r[i] = outR * wet1 + outL * wet2 + r[i] * dry;
        }

        advance (sidesState[0], count);
        advance (sidesState[1], count);
        done += count;
    }
}

// Works on the first side alone, so the two sides' `fill` can drift apart when mono and stereo
// calls alternate; `stretchFor` therefore checks each side in use.
void ReverbTank::processMono (float* samples, int numSamples) noexcept
{
    for (int done = 0; done < numSamples;)
    {
        const int count = stretchFor (numSamples - done, 1);
        float* s = samples + done;

        for (int i = 0; i < count; ++i)
            frames[(size_t) i].input = FloatLanes4::all (s[i] * gain);
        glideCombControls (count);
        runCombs (sidesState[0], sumLeft.data(), count);
        runAllPasses (sidesState[0], sumLeft.data(), count);

        // As the framework's mono reverb, the second wet gain does not glide on here.
        fillGlide (dryGain, dryGains.data(), count);
        fillGlide (wetGain1, wetGains1.data(), count);
        for (int i = 0; i < count; ++i)
            s[i] = sumLeft[(size_t) i] * wetGains1[(size_t) i] + s[i] * dryGains[(size_t) i];

        advance (sidesState[0], count);
        done += count;
    }
}

int ReverbTank::stretchFor (int numSamples, int numSides) const noexcept
{
    // The scratch arrays, the shortest line and the room left in the margin each cap the stretch.
    // At 44.1 kHz, 600 samples from a fill of 0 go as four stretches of 128, which use up the 512
    // and trigger a move, then one of 88.
    int count = std::min ({ numSamples, maxStretch, shortestLine });
    for (int side = 0; side < numSides; ++side)
        count = std::min (count, slideMargin - sidesState[(size_t) side].fill);
    return count;
}

void ReverbTank::fillGlide (juce::SmoothedValue<float>& glide, float* values, int count) noexcept
{
    if (glide.isSmoothing())
        for (int i = 0; i < count; ++i)
            values[i] = glide.getNextValue();
    else
        std::fill_n (values, count, glide.getTargetValue());
}

void ReverbTank::glideCombControls (int count) noexcept
{
    fillGlide (damping, damps.data(), count);
    fillGlide (feedback, feedbacks.data(), count);
    for (int i = 0; i < count; ++i)
    {
        auto& frame = frames[(size_t) i];
        const float damp = damps[(size_t) i];
        frame.keep = FloatLanes4::all (1.0f - damp);
        frame.damp = FloatLanes4::all (damp);
        frame.feedback = FloatLanes4::all (feedbacks[(size_t) i]);
    }
}

void ReverbTank::runCombs (Side& side, float* sum, int count) noexcept
{
    const auto nudge = FloatLanes4::all (0.1f);

    for (size_t group = 0; group < side.damped.size(); ++group)
    {
        const float* in[4];
        float* out[4];
        for (size_t lane = 0; lane < 4; ++lane)
        {
            const auto& comb = side.combs[group * 4 + lane];
            in[lane] = comb.read (side.fill);
            out[lane] = comb.write (side.fill);
        }

        auto damped = side.damped[group];
        int i = 0;
        for (; i + 4 <= count; i += 4)
        {
            // Four frames of the four combs: rows of frames in, one register per frame, rows of frames out.
            FloatLanes4 x[4] = { FloatLanes4::loadFrom (in[0] + i), FloatLanes4::loadFrom (in[1] + i),
                                 FloatLanes4::loadFrom (in[2] + i), FloatLanes4::loadFrom (in[3] + i) };
            transpose (x[0], x[1], x[2], x[3]);
            // Frames must go in order, because `damped` carries over from one to the next; only
            // the four combs are independent.
            for (int k = 0; k < 4; ++k)
            {
                const auto& frame = frames[(size_t) (i + k)];
                x[k] = combStep (x[k], damped, frame.keep, frame.damp, frame.feedback, frame.input, nudge);
            }
            transpose (x[0], x[1], x[2], x[3]);
            for (int lane = 0; lane < 4; ++lane)
                x[lane].storeTo (out[lane] + i);
        }
        // Up to three frames remain when the count is no multiple of four: 90 leaves two.
        for (; i < count; ++i)
        {
            const auto& frame = frames[(size_t) i];
            const auto x = FloatLanes4::of (in[0][i], in[1][i], in[2][i], in[3][i]);
            float written[4];
            combStep (x, damped, frame.keep, frame.damp, frame.feedback, frame.input, nudge).storeTo (written);
            for (int lane = 0; lane < 4; ++lane)
                out[lane][i] = written[lane];
        }
        side.damped[group] = damped;
    }

    // The combs' outputs summed in the framework's order, from nought.
    std::fill_n (sum, count, 0.0f);
    // The outputs can be read again after the combs have written: new samples land a full line
    // length further on, and the stretch is no longer than that.
    for (const auto& comb : side.combs)
    {
        const float* output = comb.read (side.fill);
        for (int i = 0; i < count; ++i)
            sum[i] += output[i];
    }
}

void ReverbTank::runAllPasses (Side& side, float* samples, int count) noexcept
{
    for (const auto& allPass : side.allPasses)
    {
        const float* in = allPass.read (side.fill);
        float* out = allPass.write (side.fill);
        for (int i = 0; i < count; ++i)
        {
            const float buffered = in[i];
            // Needs the incoming sample before it is replaced below, where the delayed sample
            // minus the input becomes the next all-pass's input.
            float written = samples[i] + buffered * 0.5f;
            written += 0.1f; // the framework's guard against denormals
            written -= 0.1f;
            out[i] = written;
            samples[i] = buffered - samples[i];
        }
    }
}

void ReverbTank::advance (Side& side, int count) noexcept
{
    side.fill += count;
    // `stretchFor` keeps the fill from passing the margin, so a move happens at exactly 512, where
    // the samples still needed begin.
    if (side.fill < slideMargin)
        return;

    // Source and destination overlap when a line is longer than the margin, as 1116 is against
    // 512, so memcpy would not do.
    const auto slide = [] (const Line& line)
    { std::memmove (line.samples, line.samples + slideMargin, (size_t) line.length * sizeof (float)); };
    std::for_each (side.combs.begin(), side.combs.end(), slide);
    std::for_each (side.allPasses.begin(), side.allPasses.end(), slide);
    side.fill = 0;
}
