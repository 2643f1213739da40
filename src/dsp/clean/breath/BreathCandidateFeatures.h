#pragma once

#include "dsp/clean/breath/BreathCandidateWindow.h"
#include "dsp/clean/breath/BreathFeatures.h"

#include <span>

namespace ZuvovIvez
{

/** The classifier's feature row of a candidate, computed the one way every feature task computes it: the candidate's
    window cut from the capture, brought to 44.1 kHz when asked, then measured. Whatever else needs rows the
    classifier can trust (the model generator's training data) comes through here too. Off the audio thread: it keeps
    its buffers between candidates. */
class CandidateFeatureRows
{
public:
    CandidateFeatureRows (double sampleRate, bool resample);

    /** The row of the candidate's window in the capture, or nullptr when the window is empty or holds fewer than 8
        samples after resampling. The row stays valid until the next call. */
    const breathforest::FeatureRow* rowOf (std::span<const float> capture, const RawRegion& candidate);

private:
    bool resample;
    CandidateResampler resampler;
    BreathFeatureExtractor extractor;
};

} // namespace ZuvovIvez
