// The De-Esser panel's AUTO pass: the rolling capture it hears, the pass's clock and the settings it writes.

#include "ui/sections/DeEsserSection.h"

#include "parameters/ParameterIds.h"
#include "ui/common/UiClock.h"

#include <cmath>

namespace
{
// A pass completes after 4.5 s of voice or 14 s in all; without a FIFO after 4.5 s.
constexpr double requiredVoiceSeconds = 4.5;
constexpr double longestPassSeconds = 14.0;
// Voice: a tick whose drained level is above an RMS of -55 dBFS.
constexpr float voiceGate = 0.0017783f;
// A tick counts as voice until 0.6 s after the last loud one, and for at most a quarter of a second.
constexpr double voiceHoldSeconds = 0.6;
constexpr double longestTickSeconds = 0.25;
// A completing pass that found fewer than 12 new evidence frames listens on from 2.9 s of voice, until 13.5 s.
constexpr int enoughNewEvidenceFrames = 12;
constexpr double extendedVoiceSeconds = 2.9;
constexpr double lastExtensionSeconds = 13.5;
// What a pass analyses when it starts (what was sung before, weighed less) and when it completes.
constexpr float startWeight = 0.48f;
constexpr double startSeconds = 3.25;
constexpr double completionSeconds = 6.0;
constexpr float startProgress = 0.01f;
} // namespace

void DeEsserSection::connectAnalysis (DeEsserCapture::Fifo* fifo, double rate)
{
    analysisFifo = fifo;
    setAnalysisSampleRate (rate);
    if (analysisFifo != nullptr)
        capture.fitTo (sampleRate);
}

void DeEsserSection::setAnalysisSampleRate (double rate)
{
    if (rate > 0.0)
        sampleRate = rate;
}

void DeEsserSection::drainAnalysisAudio()
{
    if (analysisFifo != nullptr)
        level = capture.drain (*analysisFifo, sampleRate);
}

void DeEsserSection::requestAutoAnalyze()
{
    if (listening)
        return;
    if (onAutoListenStarted != nullptr)
        onAutoListenStarted();

    listening = true;
    progress = 0.0f;
    showAutoProgress (startProgress);

    startMs = UiClock::current().highResolutionMs();
    lastTickValid = false;
    lastTickSeconds = 0.0;
    lastLoudValid = false;
    lastLoudSeconds = 0.0;
    voiced = 0.0;
    completing = false;
    analysis->beginPass();

    // What was sung just before: its first tick's share of frames now, the rest on the ticks that follow.
    beginRollingAnalysis (startWeight, startSeconds);
    analysis->analyseFrames (analysisFramesPerTick);
    repaint();
}

bool DeEsserSection::analyzeRollingCapture (float weight, double seconds)
{
    drainAnalysisAudio();
    return analysis->analyse (capture, sampleRate, juce::jlimit (0.0f, 1.0f, weight), seconds);
}

bool DeEsserSection::beginRollingAnalysis (float weight, double seconds)
{
    drainAnalysisAudio();
    return analysis->beginAnalysis (capture, sampleRate, juce::jlimit (0.0f, 1.0f, weight), seconds);
}

void DeEsserSection::feedSpectrumData (const float* magnitudes, int count, double rate)
{
    if (listening)
        analysis->feedSpectrum (magnitudes, count, rate);
}

void DeEsserSection::stepAutoPass()
{
    // The final analysis runs on: the pass's clock waits for it.
    if (completing)
    {
        if (analysis->analyseFrames (analysisFramesPerTick))
            completeAutoPass();
        return;
    }
    // What the start left unanalysed comes first.
    const auto caughtUp = analysis->analyseFrames (analysisFramesPerTick);

    const auto nowMs = UiClock::current().highResolutionMs();
    const auto now = nowMs / 1000.0;
    const auto elapsed = (nowMs - startMs) / 1000.0;

    bool complete = false;
    if (analysisFifo != nullptr)
    {
        const auto step = lastTickValid ? juce::jlimit (0.0, longestTickSeconds, now - lastTickSeconds) : 0.0;
        lastTickSeconds = now;
        lastTickValid = true;
        if (level > voiceGate)
        {
            lastLoudSeconds = now;
            lastLoudValid = true;
        }
        if (lastLoudValid && now - lastLoudSeconds <= voiceHoldSeconds)
            voiced += step;
        progress = (float) (voiced / requiredVoiceSeconds);
        complete = elapsed >= longestPassSeconds || voiced >= requiredVoiceSeconds;
    }
    else
    {
        progress = (float) (elapsed / requiredVoiceSeconds);
        complete = progress >= 1.0f;
    }
    showAutoProgress (juce::jlimit (startProgress, 1.0f, progress));
    if (! complete || ! caughtUp)
        return;

    // The newest 6 s: one tick's share of frames now, the rest on the next ticks.
    completing = true;
    completionElapsed = elapsed;
    evidenceBeforeCompletion = analysis->evidenceFrames();
    completionHeardEnough = beginRollingAnalysis (1.0f, completionSeconds);
    if (analysis->analyseFrames (analysisFramesPerTick))
        completeAutoPass();
}

void DeEsserSection::completeAutoPass()
{
    completing = false;
    // Too little new evidence while there is time left: listen on, the statistics kept.
    if (analysisFifo != nullptr && analysis->evidenceFrames() - evidenceBeforeCompletion < enoughNewEvidenceFrames && completionElapsed < lastExtensionSeconds)
    {
        voiced = extendedVoiceSeconds;
        return;
    }
    endAutoPass (completionHeardEnough && analysis->analysedAnyFrame());
}

void DeEsserSection::endAutoPass (bool analysed)
{
    listening = false;
    progress = 0.0f;
    autoChip.stopSweep();
    showAutoProgress (0.0f);

    const auto proposal = analysis->decide (analysed, lastResult);
    if (proposal.has_value())
        applyProposal (*proposal);
    repaint();
    if (onAutoListenFinished != nullptr)
        onAutoListenFinished (proposal.has_value());
}

void DeEsserSection::applyProposal (const DeEsserProposal& proposal)
{
    using namespace ParameterIds;
    const auto amount = juce::jlimit (0.14f, 0.44f, stabilizePlainValue (deesserAmount, proposal.amount, 0.02f, 0.025f));
    const auto width = juce::jlimit (0.42f, 0.88f, stabilizePlainValue (deesserWidth, proposal.width, 0.03f, 0.035f));
    const auto sensitivity = juce::jlimit (0.1f, 0.86f, stabilizePlainValue (deesserSens, proposal.sensitivity, 0.03f, 0.035f));
    const auto releaseMs = juce::jlimit (48.0f, 135.0f, stabilizePlainValue (deesserReleaseMs, proposal.releaseMs, 5.0f, 6.0f));
    lastResult = { true, proposal.frequencyHz, width, proposal.confidence };

    setBoolParameterPlainValue (deesserOn, true);
    setRangedParameterPlainValue (deesserAmount, amount);
    setRangedParameterPlainValue (deesserFreqHz, proposal.frequencyHz);
    setRangedParameterPlainValue (deesserWidth, width);
    setRangedParameterPlainValue (deesserSens, sensitivity);
    setRangedParameterPlainValue (deesserReleaseMs, releaseMs);
}

float DeEsserSection::stabilizePlainValue (const juce::String& id, float proposedPlainValue, float step, float tolerance) const
{
    const auto onGrid = std::round (proposedPlainValue / step) * step;
    if (const auto* parameter = parameters.getParameter (id))
    {
        const auto current = parameter->convertFrom0to1 (parameter->getValue());
        if (std::abs (current - onGrid) <= tolerance)
            return current;
    }
    return onGrid;
}

void DeEsserSection::setBoolParameterPlainValue (const juce::String& id, bool on)
{
    writer.setBool (id, on);
}

void DeEsserSection::setRangedParameterPlainValue (const juce::String& id, float plainValue)
{
    writer.setFloat (id, plainValue);
}

void DeEsserSection::showAutoProgress (float chipProgress)
{
    autoChip.progress = chipProgress;
    autoChip.repaint();
}
