#include "editor/MicPreAutoDecision.h"

#include "ui/auto/AutoPassStats.h"
#include "ui/auto/AutoValueShaping.h"

#include <algorithm>

namespace MicPreAutoDecision
{
namespace
{
// A raw value above `ceiling` becomes `aboveCeiling`, else it is quantised to 0.02; below `floor` it becomes the floor;
// then it is held against the current value within 0.025 and clamped to floor..ceiling.
float shaped (float raw, float floor, float ceiling, float aboveCeiling, float current)
{
    float proposed = raw > ceiling ? aboveCeiling : AutoValueShaping::quantise (raw, 0.02f);
    if (proposed < floor)
        proposed = floor;
    return std::clamp (AutoValueShaping::holdAgainst (current, proposed, 0.025f), floor, ceiling);
}
} // namespace

Scores scoresOf (const AutoPassStats& stats)
{
    const auto heard = HeardVoice::from (stats);
    return { VoiceScores::of (heard), std::clamp (2.0f * (heard.voicedRatio - 0.35f), 0.0f, 1.0f) };
}

Type typeFor (float meanCrestDb, float maxCrestDb, const Scores& scores)
{
    if (meanCrestDb >= 15.0f || maxCrestDb >= 19.0f)
        return transformer;
    if (scores.peaks > 0.8f && scores.steadiness > 0.55f)
        return solidState;
    return tube;
}

Focus focusFor (const Scores& scores)
{
    if (scores.crest < 0.45f && scores.peaks > 0.72f)
        return high;
    if (scores.crest >= 0.55f || scores.quietness <= 0.64f)
        return full;
    return low;
}

Result decide (const AutoPassStats& stats, float currentDrive, float currentMix)
{
    const auto s = scoresOf (stats);
    Result result;
    result.type = typeFor (stats.mean (stats.sumCrest), stats.maxCrestDb, s);
    result.focus = focusFor (s);

    const float drive = 0.09f + 0.04f * s.crest - 0.035f * s.peaks - 0.02f * s.levelSpread;
    result.drive = shaped (drive, 0.06f, 0.16f, 0.16f, currentDrive);

    // Past its ceiling the mix asks for 0.56, which the hold compares before the clamp brings it to 0.55.
    const float mix = 0.45f + 0.035f * s.steadiness - 0.03f * s.peaks - 0.02f * s.levelSpread;
    result.mix = shaped (mix, 0.38f, 0.55f, 0.56f, currentMix);
    return result;
}

float scopeAmount (const Result& result)
{
    return std::clamp (result.drive * result.mix, 0.0f, 1.0f);
}
} // namespace MicPreAutoDecision
