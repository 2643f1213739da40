/*
 * Decides what the mascot says and when. All speech here ends in showCatBubble, which also holds
 * back hover tooltips. showCatLine adds a minimum interval and a random choice, showFirstTimeTip a
 * once-only flag, and speakTip picks between those two. They share lastCatLineMs, so a first-time
 * tip also delays the next ordinary line.
 */
#include "editor/PluginEditor.h"

#include "editor/MascotAnchor.h"
#include "platform/EnvironmentValues.h"
#include "ui/common/UiClock.h"
#include "ui/common/UiRandom.h"

namespace
{
const char* const welcomeText =
    "Welcome to Corvane: a voice-first chain for cleanup, tone, dynamics, tape, tuning, and produced vocal space.";
} // namespace

std::optional<juce::Rectangle<int>> CorvaneAudioProcessorEditor::logoAreaInEditor() const
{
    if (headerBar == nullptr)
        return std::nullopt;
    return getLocalArea (headerBar.get(), headerBar->logoArea);
}

void CorvaneAudioProcessorEditor::showCatBubble (const juce::String& text, int durationMs)
{
    if (catBubble == nullptr)
        return;
    // Tooltips stay away for the bubble's duration plus a margin: a 4000 ms bubble shown at 10000
    // holds them until 14000 + tooltipsAfterBubbleMs.
    suppressHoverTooltipsUntil (UiClock::current().highResolutionMs() + durationMs + tooltipsAfterBubbleMs);
    catBubble->show (text, durationMs, MascotAnchor::at (logoAreaInEditor()));
}

void CorvaneAudioProcessorEditor::showCatLine (const juce::StringArray& lines)
{
    if (! catCommentsEnabled || catBubble == nullptr || lines.isEmpty())
        return;
    const auto nowMs = UiClock::current().highResolutionMs();
    // A line that comes too early is dropped, not queued.
    if (nowMs - lastCatLineMs < catLineIntervalMs)
        return;
    lastCatLineMs = nowMs;

    auto& random = UiRandom::generator();
    auto index = random.nextInt (lines.size());
    // Draws again until the index differs from the last one. With three lines and a last index of
    // 1, only 0 or 2 ends the loop; the size test keeps a single line from looping forever.
    while (lines.size() > 1 && index == lastCatLineIndex)
        index = random.nextInt (lines.size());
    lastCatLineIndex = index;
    showCatBubble (lines[index], catLineShowMs);
}

void CorvaneAudioProcessorEditor::showFirstTimeTip (bool& shownOnce, const juce::String& text, int durationMs)
{
    if (shownOnce || ! catCommentsEnabled || catBubble == nullptr)
        return;
    // Set only after the checks, so a tip held back while comments are off can still appear later.
    shownOnce = true;
    lastCatLineMs = UiClock::current().highResolutionMs();
    showCatBubble (text, durationMs);
}

void CorvaneAudioProcessorEditor::showWelcomeBubble()
{
    // This path shows the bubble directly, ignoring the comments setting and leaving
    // welcomeBubbleShown untouched.
    if (EnvironmentValues::isExactlyOne ("CV_DEMO_CAT_BUBBLE"))
    {
        showCatBubble (welcomeText, demoWelcomeBubbleMs);
        return;
    }
    // An unset variable counts as "1", so only the value "0" skips the welcome.
    if (EnvironmentValues::read ("CV_SCREEN_BOOT").value_or ("1") == "0")
        return;

    // Posted so that the bubble appears after the current message has been handled; the editor may
    // be gone by then.
    juce::MessageManager::callAsync ([safeThis = juce::WeakReference<CorvaneAudioProcessorEditor> (this)]
                                     {
                                         if (safeThis != nullptr)
                                             safeThis->showFirstTimeTip (safeThis->welcomeBubbleShown, welcomeText, welcomeBubbleMs); });
}

void CorvaneAudioProcessorEditor::speakTip (const ParameterTips::Tip& tip, float plainValue)
{
    if (! tipsArmed)
        return;
    const auto lines = ParameterTips::linesFor (tip, plainValue, { isMasterAutoRunning(), isVocalToolsWindowVisible() });
    if (lines.isEmpty())
        return;
    // A tip with its own flag speaks just its first line, once; the others choose among all their
    // lines.
    if (auto* shownOnce = firstTimeTipFlag (tip.firstTime))
        showFirstTimeTip (*shownOnce, lines[0]);
    else
        showCatLine (lines);
}

// Returns the address of the member flag so that the caller can set it; null means the tip is not
// a first-time one.
bool* CorvaneAudioProcessorEditor::firstTimeTipFlag (ParameterTips::FirstTime which)
{
    switch (which)
    {
        case ParameterTips::FirstTime::cleanDelta: return &cleanDeltaTipShown;
        case ParameterTips::FirstTime::deEsserDelta: return &deEsserDeltaTipShown;
        case ParameterTips::FirstTime::outputAuto: return &outputAutoTipShown;
        case ParameterTips::FirstTime::no: break;
    }
    return nullptr;
}
