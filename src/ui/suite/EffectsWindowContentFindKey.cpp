#include "ui/suite/EffectsWindowContent.h"

#include "parameters/ParameterIds.h"
#include "ui/common/UiClock.h"

#include <cmath>

// Find Key: a click asks the processor to listen for the key afresh and counts 8 s down on the button; the tick
// writes a key and scale that the detector holds stable once at least 2 s have been listened to, or shows "No Key"
// for 1.4 s when the time runs out. The time is counted in thirtieths of a second and follows the clock, not the
// number of ticks.
namespace
{
constexpr double listenLength = 240.0;   // 8 s
constexpr double acceptableFrom = 180.0; // what is left once 2 s have been listened to
constexpr double thirtiethsPerMs = 0.03;
constexpr int noKeyShownMs = 1400;
const juce::String findKeyText ("Find Key");
const juce::String noKeyText ("No Key");

/** Sets a choice directly, as the host would see a value from the plug-in; nothing when the tree lacks it. */
void writeChoice (juce::AudioProcessorValueTreeState& tree, const char* id, int index)
{
    if (auto* parameter = tree.getParameter (id))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) index));
}
} // namespace

void EffectsWindowContent::startFindKey()
{
    if (findKeyArmed)
        return;

    if (onFindKeyStarted)
        onFindKeyStarted();
    findKeyArmed = true;
    findKeyRemaining = listenLength;
    findKeyLastTickMs = UiClock::current().highResolutionMs();
    findKeyButton.setButtonText ("8s");
    findKeyButton.setToggleState (true, juce::dontSendNotification);
}

void EffectsWindowContent::stepFindKey()
{
    if (! findKeyArmed)
        return;

    // Decided on what was left before this tick, so that the last second shows "0s" for a moment.
    const auto stable = bus.keyStable.load (std::memory_order_relaxed);
    if (findKeyRemaining <= 0.0 || (stable && findKeyRemaining <= acceptableFrom))
    {
        finishFindKey (stable);
        return;
    }

    const auto now = UiClock::current().highResolutionMs();
    findKeyRemaining -= juce::jmax (0.0, now - findKeyLastTickMs) * thirtiethsPerMs;
    findKeyLastTickMs = now;
    const auto secondsLeft = juce::jmax (0, (int) std::ceil (findKeyRemaining / 30.0));
    findKeyButton.setButtonText (juce::String (secondsLeft) + "s");
}

void EffectsWindowContent::finishFindKey (bool keyStable)
{
    findKeyArmed = false;
    findKeyRemaining = 0.0;
    findKeyButton.setToggleState (false, juce::dontSendNotification);

    if (! keyStable)
    {
        findKeyButton.setButtonText (noKeyText);
        // A listen started again meanwhile keeps its countdown.
        juce::Timer::callAfterDelay (noKeyShownMs, [button = juce::Component::SafePointer<juce::TextButton> (&findKeyButton)]
                                     {
                                         if (button != nullptr && button->getButtonText() == noKeyText)
                                             button->setButtonText (findKeyText); });
        return;
    }

    writeChoice (*state, ParameterIds::tuningKey, juce::jlimit (0, 11, (int) bus.detectedKey.load (std::memory_order_relaxed)));
    writeChoice (*state, ParameterIds::tuningScale, juce::jlimit (0, 2, (int) bus.detectedScale.load (std::memory_order_relaxed)));
    findKeyButton.setButtonText (findKeyText);
}
