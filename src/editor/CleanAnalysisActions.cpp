/*
 * Connects the Clean panel's hooks to the processor's analyses and writes suggested settings into
 * parameters. A start gives the tip, calls the processor, then reads the status text, where a
 * refusal shows at once. Suggestions are narrowed while Master AUTO runs, written by
 * writeSuggestions, and otherwise explained by the result tip. The hooks hold a pointer to this
 * object, so it must outlive the panel's use of them.
 */
#include "editor/CleanAnalysisActions.h"

#include "parameters/ParameterIds.h"
#include "ui/auto/ParameterGestureWriter.h"
#include "ui/sections/CleanSection.h"

#include <cmath>
#include <optional>
#include <utility>

namespace
{
/** The track analysis a Clean tool follows; none for the gate. */
std::optional<TrackAnalysisKind> kindOf (CleanTool tool)
{
    switch (tool)
    {
        case CleanTool::deBreath: return TrackAnalysisKind::breath;
        case CleanTool::deroom: return TrackAnalysisKind::room;
        case CleanTool::denoise: return TrackAnalysisKind::noise;
        case CleanTool::click: return TrackAnalysisKind::click;
        // Breaks out to the empty result, so a caller has to test for a kind before using it.
        case CleanTool::gate: break;
    }
    return std::nullopt;
}
} // namespace

CleanAnalysisActions::CleanAnalysisActions (EditorActions& processorActions, juce::AudioProcessorValueTreeState& parameters, Mascot mascot)
    : actions (processorActions), tree (parameters), speech (std::move (mascot))
{
}

void CleanAnalysisActions::startFromCapture (TrackAnalysisKind kind)
{
    startTip (kind);
    actions.startCaptureAnalysis (kind);
    tellRefusal (kind);
}

void CleanAnalysisActions::startWithMedia (TrackAnalysisKind kind, const std::vector<TrackMediaInfo>& items)
{
    startTip (kind);
    actions.startMediaAnalysis (kind, items);
    tellRefusal (kind);
}

void CleanAnalysisActions::reset (TrackAnalysisKind kind) { actions.resetAnalysis (kind); }

void CleanAnalysisActions::stop (TrackAnalysisKind kind) { actions.stopAnalysis (kind); }

void CleanAnalysisActions::applyRoomSuggestions (float amount, float tailMs)
{
    // Read once, so that the limits and the tip below follow the same answer even if the run's
    // state changes during the writes.
    const bool master = speech.masterAutoRunning();
    if (master)
    {
        // Scaled first, then capped: a suggestion of 0.2 becomes 0.156, while 0.5 gives 0.39 and
        // is held at 0.30.
        amount = juce::jlimit (0.0f, 0.30f, 0.78f * amount);
        tailMs = juce::jlimit (50.0f, 260.0f, tailMs);
    }
    writeSuggestions ({ { ParameterIds::cleanDeroomAmount, amount }, { ParameterIds::cleanDeroomTailMs, tailMs } });
    if (! master)
        resultTip();
}

void CleanAnalysisActions::applyNoiseSuggestions (float amount, float presence, float smoothMs)
{
    const bool master = speech.masterAutoRunning();
    if (master)
    {
        // The same scheme with a lower ceiling: 0.25 becomes 0.18, and 0.5 gives 0.36, held at
        // 0.26.
        amount = juce::jlimit (0.0f, 0.26f, 0.72f * amount);
        // Presence has a floor instead of a ceiling: 0.4 is raised to 0.58 and 0.7 passes
        // unchanged.
        presence = juce::jmax (presence, 0.58f);
        smoothMs = juce::jlimit (35.0f, 120.0f, smoothMs);
    }
    writeSuggestions ({ { ParameterIds::cleanDenoiseAmount, amount },
                        { ParameterIds::cleanDenoisePresence, presence },
                        { ParameterIds::cleanDenoiseSmoothMs, smoothMs } });
    if (! master)
        resultTip();
}

void CleanAnalysisActions::applyClickSuggestion (float sensitivity)
{
    const bool master = speech.masterAutoRunning();
    // Capped without scaling, so 0.4 stays and 0.8 becomes 0.55.
    if (master)
        sensitivity = juce::jlimit (0.0f, 0.55f, sensitivity);
    writeSuggestions ({ { ParameterIds::cleanClickSensitivity, sensitivity } });
    if (! master)
        resultTip();
}

juce::String CleanAnalysisActions::trackName() const { return actions.getTrackName(); }

void CleanAnalysisActions::installHooks (CleanSection& panel)
{
    using Kind = TrackAnalysisKind;
    // These four helpers build the hooks. The inner lambda copies the kind and the this pointer,
    // so the hooks stay valid after the helpers go out of scope at the end of installHooks.
    const auto capture = [this] (Kind kind)
    { return [this, kind]
      { startFromCapture (kind); }; };
    const auto media = [this] (Kind kind)
    { return [this, kind] (const std::vector<TrackMediaInfo>& items)
      { startWithMedia (kind, items); }; };
    const auto resets = [this] (Kind kind)
    { return [this, kind]
      { reset (kind); }; };
    const auto stops = [this] (Kind kind)
    { return [this, kind]
      { stop (kind); }; };

    // Breath gets no stop or suggestion hook here, unlike the three kinds below.
    panel.onBreathAnalyzeCapture = capture (Kind::breath);
    panel.onBreathReset = resets (Kind::breath);
    panel.onBreathAnalyzeMedia = media (Kind::breath);

    panel.onRoomAnalyzeCapture = capture (Kind::room);
    panel.onRoomReset = resets (Kind::room);
    panel.onRoomAnalyzeMedia = media (Kind::room);
    panel.getTrackName = [this]
    { return trackName(); };
    panel.onRoomStop = stops (Kind::room);
    panel.onRoomApplySuggestions = [this] (float amount, float tailMs)
    { applyRoomSuggestions (amount, tailMs); };

    panel.onNoiseAnalyzeCapture = capture (Kind::noise);
    panel.onNoiseReset = resets (Kind::noise);
    panel.onNoiseAnalyzeMedia = media (Kind::noise);
    panel.onNoiseStop = stops (Kind::noise);
    panel.onNoiseApplySuggestions = [this] (float amount, float presence, float smoothMs)
    { applyNoiseSuggestions (amount, presence, smoothMs); };

    panel.onClickAnalyzeCapture = capture (Kind::click);
    panel.onClickReset = resets (Kind::click);
    panel.onClickAnalyzeMedia = media (Kind::click);
    panel.onClickStop = stops (Kind::click);
    panel.onClickApplySuggestion = [this] (float sensitivity)
    { applyClickSuggestion (sensitivity); };

    panel.onAnalysisEndedWithoutMap = [this] (CleanTool tool)
    {
        // The gate has no kind and stays silent. For the others the status text is read at the end
        // of a run, so here it tells why no map came.
        if (const auto kind = kindOf (tool))
            tellRefusal (*kind);
    };
}

void CleanAnalysisActions::startTip (TrackAnalysisKind kind)
{
    // Breath is tested first, so its tip does not depend on Master AUTO. A suppressed tip leaves
    // startTipShown clear, and a later start can still show it.
    if (kind != TrackAnalysisKind::breath && speech.masterAutoRunning())
        return;
    speech.firstTimeTip (startTipShown, startTipText);
}

void CleanAnalysisActions::tellRefusal (TrackAnalysisKind kind)
{
    // A start clears the kind's status text; what is there at once is why the processor would not start.
    if (const auto reason = actions.analysisStatusText (kind); reason.isNotEmpty())
        speech.notice (reason);
}

void CleanAnalysisActions::writeSuggestions (std::initializer_list<std::pair<const char*, float>> values)
{
    // Each pair stands alone: an unknown id or a NaN or infinite value skips that parameter, and
    // the rest are still written.
    for (const auto& [id, value] : values)
        if (auto* parameter = tree.getParameter (id); parameter != nullptr && std::isfinite (value))
            ParameterGestureWriter::writeInGesture (*parameter, value);
}

void CleanAnalysisActions::resultTip() { speech.firstTimeTip (resultTipShown, resultTipText); }
