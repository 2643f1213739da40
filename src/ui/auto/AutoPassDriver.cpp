/*
 * Drives a listen pass from start to decision. Each step pushes the tick into the window, adds
 * voiced frames to the statistics and reports progress; the window's finishing frame leads to
 * acceptance and, if that holds, to the decision callback. Statistics and window restart together,
 * so both describe the same pass.
 */
#include "ui/auto/AutoPassDriver.h"

#include <algorithm>

float AutoPassSettings::listeningWeight (const AutoListenFrame& frame)
{
    // A frame at -38 dB has weight 0.5 and counts as 0.65.
    return 0.3f + 0.7f * frame.weight;
}

AutoPassDriver::AutoPassDriver (AutoPassSettings passSettings, AutoPassSink& passSink)
    : settings (std::move (passSettings)), sink (passSink)
{
}

bool AutoPassDriver::start (double nowSeconds)
{
    if (listening)
        return false;

    passStats = {};
    listening = true;
    listenWindow.start (settings.requiredVoicedSeconds, settings.maxSeconds, nowSeconds);
    sink.chipProgress (settings.startProgress);
    sink.started();
    sink.scopeEvent ("AUTO LISTEN", 0.0f, 0.0f, 0.35f);
    return true;
}

float AutoPassDriver::voicedFraction() const noexcept
{
    // Without a required time there is nothing to divide by, so the pass reads as complete.
    if (listenWindow.requiredVoicedSeconds <= 0.0)
        return 1.0f;
    return (float) std::clamp (listenWindow.voicedSeconds / listenWindow.requiredVoicedSeconds, 0.0, 1.0);
}

void AutoPassDriver::step (const AutoTickInput& input)
{
    if (! listening)
        return;

    const auto frame = listenWindow.push (input.level, input.peak, input.nowSeconds);
    if (settings.frameHeard != nullptr)
        settings.frameHeard (frame);
    if (frame.voiced)
        passStats.addVoiced (frame, settings.frameWeight (frame));
    if (frame.counted)
        ++passStats.countedFrames;

    // The limits keep 0 free to mean that the pass has ended.
    sink.chipProgress (std::clamp (voicedFraction(), 0.01f, 0.999f));

    if (frame.finished)
        finish();
}

void AutoPassDriver::finish()
{
    // Cleared before the sink and the decision are called, so they already see the pass as not
    // listening.
    listening = false;
    sink.chipProgress (0.0f);

    if (! settings.acceptance.accepts (passStats))
    {
        sink.finished (false);
        if (settings.rejectionLabel.isNotEmpty())
            sink.scopeEvent (settings.rejectionLabel, 0.0f, 0.0f, 0.0f);
        return;
    }

    const float amount = settings.decide != nullptr ? settings.decide (passStats) : 0.0f;
    sink.scopeEvent (settings.label, 0.0f, 0.0f, std::clamp (amount, 0.0f, 1.0f));
    sink.finished (true);
}
