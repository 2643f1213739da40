#include "dsp/clean/analyzers/ClickSampleDetector.h"

#include <algorithm>
#include <cmath>

namespace ZuvovIvez
{
namespace
{
using ClickDetectionLaw::follow;
using ClickDetectionLaw::restingEnvelope;

constexpr int longestClick = 10; // events of more samples are not clicks
constexpr int longestEvent = 13; // an event goes on while its differences stay up, at most this long
constexpr int checkpointSpacing = 65536;

/** Which visited indices start a stretch, consumed in pass order. */
class SegmentStarts
{
public:
    SegmentStarts (const std::vector<int64_t>& starts, PassDirection direction)
        : ascending (starts), forward (direction == PassDirection::forward), next (forward ? 0 : starts.size())
    {
    }

    /** True when the pass, visiting index i, enters a new stretch there (every visited index is asked, in order). */
    bool entersAt (int64_t i) noexcept
    {
        bool enters = false;

        if (forward)
        {
            for (; next < ascending.size() && ascending[next] <= i; ++next)
                enters = enters || ascending[next] == i;
        }
        else
        {
            // Going down, a stretch is entered at its last sample, just before the next stretch's start.
            for (; next > 0 && ascending[next - 1] - 1 >= i; --next)
                enters = enters || ascending[next - 1] - 1 == i;
        }

        return enters;
    }

private:
    const std::vector<int64_t>& ascending;
    bool forward;
    size_t next;
};

struct DetectorState
{
    float previous = 0.0f, previousSlope = 0.0f;
    float power = restingEnvelope, slopeEnv = restingEnvelope, bendEnv = restingEnvelope;
    int eventLength = 0, hold = 0;
    int64_t eventStart = 0;
    float peakSlope = 0.0f, peakBend = 0.0f;

    void restAt (float x) noexcept
    {
        *this = {};
        previous = x;
    }
};
} // namespace

ClickSampleDetectorSettings ClickSampleDetectorSettings::make (double sampleRate, float s)
{
    return { ClickDetectionLaw::Thresholds::at (s), ClickDetectionLaw::Followers::at (sampleRate) };
}

std::vector<ClickCandidate> detectSampleClicks (const float* samples, int64_t count, PassDirection direction,
                                                const std::vector<int64_t>& segmentStarts,
                                                const ClickSampleDetectorSettings& settings,
                                                const ClickPassProgress* progress)
{
    std::vector<ClickCandidate> found;

    if (samples == nullptr || count <= 0)
        return found;

    const bool forward = direction == PassDirection::forward;
    const int64_t step = forward ? 1 : -1;
    const int64_t first = forward ? 0 : count - 1;
    SegmentStarts starts (segmentStarts, direction);
    DetectorState st;
    const auto& t = settings.thresholds;
    const auto& k = settings.followers;

    for (int64_t i = first; i >= 0 && i < count; i += step)
    {
        const float x = std::isfinite (samples[i]) ? samples[i] : 0.0f;

        if (starts.entersAt (i) || i == first)
            st.restAt (x);

        // The level a sample is measured against is that of the signal before it: a loud click would otherwise
        // raise the level it is compared with so far that it could never stand out.
        const float rms = std::sqrt (std::max (st.power, 0.0f)) + 1.0e-8f;
        st.power = follow (st.power, x * x, k.levelRise, k.levelFall);
        const float slope = x - st.previous;
        const float bend = slope - st.previousSlope;
        st.slopeEnv = follow (st.slopeEnv, std::abs (slope), k.slopeRise, k.slopeFall);
        st.bendEnv = follow (st.bendEnv, std::abs (bend), k.bendRise, k.bendFall);
        st.previous = x;
        st.previousSlope = slope;

        if (st.hold > 0)
        {
            --st.hold;
            continue;
        }

        const float quietGain = ClickDetectionLaw::quietGain (rms);
        const float absSlope = std::abs (slope);
        const float slopeContrast = absSlope / (st.slopeEnv + 1.0e-8f);
        const float bendContrast = std::abs (bend) / (st.bendEnv + 1.0e-8f);

        if (slopeContrast > t.slopeContrast / quietGain && absSlope / rms > t.slopeLevel / quietGain)
        {
            if (st.eventLength == 0)
            {
                st.eventStart = i;
                st.peakSlope = absSlope;
                st.peakBend = bendContrast;
            }
            else
            {
                st.peakSlope = std::max (st.peakSlope, absSlope);
                st.peakBend = std::max (st.peakBend, bendContrast);
            }

            ++st.eventLength;
        }
        else if (st.eventLength > 0)
        {
            if (absSlope > 0.2f * st.peakSlope && st.eventLength <= longestEvent)
            {
                ++st.eventLength;
                st.peakBend = std::max (st.peakBend, bendContrast);
            }
            else
            {
                const int u = st.eventLength;
                st.hold = 0;

                if (u <= longestClick && st.peakBend > t.bendContrast / quietGain)
                {
                    const auto centre = std::clamp<int64_t> (st.eventStart + step * (u / 2), 0, count - 1);
                    found.push_back ({ centre, u, st.peakSlope, st.peakBend });
                    st.hold = 4 * u + 24;
                }

                st.eventLength = 0;
            }
        }

        if (progress != nullptr && i % checkpointSpacing == 0)
        {
            const auto visited = forward ? i : count - 1 - i;

            if (progress->checkpoint.reach (progress->start + progress->span * (float) visited / (float) count))
                return found;
        }
    }

    return found;
}

} // namespace ZuvovIvez
