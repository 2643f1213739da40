/*
 * Turns the detected pitch into a correction in semitones, one control step at a time. While a
 * confident pitch is present, the step smooths it, lets proposeTarget choose a note and holdTarget
 * decide whether to move to it, then glides the correction toward the remaining gap. Note state
 * persists between steps, with -1 meaning no note, and is cleared when voicing fades so that the
 * next phrase starts fresh.
 */
#include "dsp/pitch/VocalTuningProcessor.h"

#include "dsp/common/Clamp01.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float sameNote = 1.0e-4f;
constexpr float lowConfidenceHoldSeconds = 0.22f;
constexpr float clearlyNearer = 0.1f; // semitones
} // namespace

void VocalTuningProcessor::updateCorrection (const float* first, const float* second, int numSamples) noexcept
{
    takeInput (first, second, numSamples, true);
}

void VocalTuningProcessor::correctionStep() noexcept
{
    const double n = stepLength;
    float raw = 0.0f;

    if (detectedF0 > 20.0f && confidence > 0.4f && ! pitchInTransit)
    {
        const float sung = noteOfFrequency (detectedF0);

        // A jump of over three semitones is taken at once, since gliding would leave the centre on
        // pitches between the two notes.
        if (noteCentre < 0.0f || std::abs (sung - noteCentre) > 3.0f)
            noteCentre = sung;
        else
            noteCentre += (sung - noteCentre) * glides.noteCentre;

        if (confidence > 0.5f)
            accumulateKeyHistory (noteCentre, confidence);

        if (smoothedNote >= 0.0f && std::abs (sung - smoothedNote) <= 0.75f)
            smoothedNote += (sung - smoothedNote) * glides.smoothedNote;
        else
            smoothedNote = sung;

        holdTarget (proposeTarget (smoothedNote), sung);

        if (lastTarget >= 0.0f && std::abs (heldTarget - lastTarget) > sameNote)
            noteCentre = sung; // a new target: the correction restarts from the sung pitch
        lastTarget = targetNote = heldTarget;

        raw = std::clamp (heldTarget - noteCentre, -rangeSemitones, rangeSemitones);
        // Small deviations are left alone: with humanize at 0.5, any gap under 17.5 cents counts
        // as zero.
        if (std::abs (100.0f * raw) < 35.0f * humanize)
            raw = 0.0f;
    }

    const float ramp = voicingRamp();
    float weight = ramp;
    // The block above was skipped, so raw is zero and the correction glides to nothing, while
    // heldCorrection keeps its last value.
    if (pitchInTransit && ramp >= 0.5f)
    {
        weight = 1.0f; // between two notes: the correction lets go with the attack
    }
    else if (ramp >= 0.5f)
    {
        heldCorrection = raw;
        lowConfidenceTime = 0.0f;
    }
    else
    {
        lowConfidenceTime += (float) (n / sampleRate);
        // A dropout shorter than 0.22 s keeps the last correction at full weight, so a brief loss
        // of voicing doesn't let the pitch sag back.
        if (lowConfidenceTime < lowConfidenceHoldSeconds && heldTarget >= 0.0f)
        {
            raw = heldCorrection;
            weight = 1.0f;
        }
    }

    const float glide = ramp < 0.2f ? glides.released : attack < 0.02f ? glides.fastest
                                                                       : glides.attacked;
    correction += glide * (raw * amount * weight - correction);

    if (ramp < 0.05f) // the voice has ended
    {
        closeNoteRun();
        // heldTarget keeps its old value, but a zero count makes holdTarget accept the next
        // proposal immediately.
        holdCount = 0;
        targetNote = noteCentre = lastTarget = smoothedNote = -1.0f;
    }
}

float VocalTuningProcessor::proposeTarget (float sungNote) const noexcept
{
    const float nearestSemitone = std::round (sungNote);

    int tonic = std::clamp (key, 0, 11);
    int scaleIndex = scale;
    if (autoKey)
    {
        if (! keyIsStable())
            return nearestSemitone;
        tonic = detectedKey;
        scaleIndex = detectedScale;
    }

    if (targetMode == chromaticTargets || std::clamp (scaleIndex, 0, numScales - 1) == chromaticScale)
        return nearestSemitone;

    const float octave = std::floor (sungNote / 12.0f) * 12.0f;
    float nearest = nearestSemitone;
    float nearestDistance = 128.0f;
    // Neighbouring octaves are needed because tonic plus degree can pass 11: for 60.2 in B major,
    // the nearest note, 61, comes from the -12 offset.
    for (float octaveOffset : { -12.0f, 0.0f, 12.0f })
    {
        for (int degree : scaleDegrees (scaleIndex))
        {
            const float candidate = (float) (tonic + degree) + octave + octaveOffset;
            // Candidates rise in pitch, so the strict comparison gives a tie to the lower note.
            if (std::abs (candidate - sungNote) < nearestDistance)
            {
                nearest = candidate;
                nearestDistance = std::abs (candidate - sungNote);
            }
        }
    }

    // In Auto, a clearly sung passing note stays the target.
    if (targetMode == autoTargets && std::abs (nearestSemitone - sungNote) < 0.1f && nearestDistance > 0.5f)
        return nearestSemitone;

    return nearest;
}

void VocalTuningProcessor::holdTarget (float proposed, float sungNote) noexcept
{
    if (smoothing < 0.05f || heldTarget < 0.0f || holdCount < 1)
    {
        heldTarget = candidateTarget = proposed;
        candidateCount = 0;
        holdCount = 1;
        return;
    }

    if (std::abs (proposed - heldTarget) <= sameNote)
    {
        candidateCount = 0;
        ++holdCount;
        return;
    }

    bool young = true;
    if (std::abs (proposed - candidateTarget) <= sameNote)
    {
        // Tested before the increment, so a new note stops being young on its fourth proposal in a
        // row.
        young = candidateCount < 3;
        ++candidateCount;
    }
    else
    {
        candidateTarget = proposed;
        candidateCount = 1;
    }

    // The held target gives way once the proposed one is clearly nearer: a hold of half a semitone would keep
    // a voice that stepped a semitone (or glided in from a third away) pulled toward the note it left.
    const float heldDistance = std::abs (heldTarget - sungNote);
    // With 60 held and 61 proposed, singing 60.6 gives 0.6 - 0.4 = 0.2 and switches once no longer
    // young; 60.54 gives 0.08 and stays. Beyond 1.5 semitones the wait is skipped.
    if (heldDistance > 1.5f || (heldDistance - std::abs (proposed - sungNote) > clearlyNearer && ! young))
    {
        heldTarget = proposed;
        holdCount = 1;
        candidateCount = 0;
    }
    else
    {
        ++holdCount;
    }
}
