#pragma once

#include "ui/sections/DeEsserCapture.h"

#include <memory>
#include <optional>

/** The de-esser settings that an AUTO pass's evidence supports, before the panel fits them to the current ones. */
struct DeEsserProposal
{
    float amount = 0.0f;
    float frequencyHz = 0.0f;
    float width = 0.0f;
    float sensitivity = 0.0f;
    float releaseMs = 0.0f;
    float confidence = 0.0f; ///< how sure the pass is of the frequency, 0..1
};

/** The last result an AUTO pass wrote, kept while the panel lives (not with the project) so that a later pass can
    stay near it instead of jumping. */
struct DeEsserLastResult
{
    bool valid = false;
    float frequencyHz = 6500.0f;
    float width = 0.62f;
    float confidence = 0.0f;
};

/**
    What the De-Esser AUTO pass asks of its sibilance analysis: analyse the newest part of the rolling capture with
    a weight, count the frames that added evidence, and at the end of the pass decide on settings or on none.
    Message thread only.
*/
class DeEsserListenAnalysis
{
public:
    virtual ~DeEsserListenAnalysis() = default;

    /** A pass starts: what earlier passes gathered is forgotten. */
    virtual void beginPass() = 0;

    /** Takes the newest `seconds` of the capture, sampled at `sampleRate`, for an analysis whose frames
        `analyseFrames` runs, every frame's evidence weighted by passWeight (0..1); an analysis still running is
        finished first. False, with nothing to run, when the capture holds too little audio. */
    virtual bool beginAnalysis (const DeEsserCapture& capture, double sampleRate, float passWeight, double seconds) = 0;

    /** Runs up to `frames` more frames of the analysis begun; true once it has none left (or none was begun). */
    virtual bool analyseFrames (int frames) = 0;

    /** Whether this pass has analysed a frame. */
    virtual bool analysedAnyFrame() const = 0;

    /** A whole analysis at once: true when the capture held enough audio and this pass has analysed a frame. */
    bool analyse (const DeEsserCapture& capture, double sampleRate, float passWeight, double seconds);

    /** Takes one magnitude spectrum of `count` bins from 0 Hz to half the sample rate into this pass (the scope's
        spectrum, where the panel hears no audio of its own). Nothing outside a pass. */
    virtual void feedSpectrum (const float* magnitudes, int count, double sampleRate) = 0;

    /** The frames of this pass that added evidence. */
    virtual int evidenceFrames() const = 0;

    /** Ends the pass: the settings its evidence supports, kept near the last result where that is sound, or none
        when `analysed` is false or the evidence is weak. Forgets the pass's statistics either way. */
    virtual std::optional<DeEsserProposal> decide (bool analysed, const DeEsserLastResult& last) = 0;

    /** The analysis that the De-Esser panel runs. */
    static std::unique_ptr<DeEsserListenAnalysis> make();
};
