#include "ui/widgets/DetentRotarySlider.h"

#include "ui/widgets/KnobMeta.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace
{
constexpr int resetItemId = 1;

/** How far the knob is from its default and the distances at which the detent takes and lets go of it. */
struct DetentWindow
{
    double distance;
    double capture;
    double release;
};

/** The window for the knob's default, or none where the default has no detent. The limiter ceiling is measured in
    dB; every other knob in travel, and only where its default sits at the centre or the bottom (the input filters
    also at the top, where their "off" end lies). */
std::optional<DetentWindow> detentWindowFor (juce::Slider& knob, const juce::String& parameterId, double defaultNorm)
{
    const auto proportion = knob.valueToProportionOfLength (knob.getValue());

    if (parameterId.containsIgnoreCase ("limiterCeiling"))
        return DetentWindow { std::abs (knob.getValue() - knob.proportionOfLengthToValue (defaultNorm)), 0.15, 0.3 };

    const auto atBottom = defaultNorm <= 0.000001;
    const auto atEnd = atBottom || defaultNorm >= 0.999999;
    if (std::abs (defaultNorm - 0.5) <= 0.001)
        return DetentWindow { std::abs (proportion - defaultNorm), 0.015, 0.03 };
    if (atEnd && (parameterId.containsIgnoreCase ("inputHpf") || parameterId.containsIgnoreCase ("inputLpf")))
        return DetentWindow { std::abs (proportion - defaultNorm), 0.03, 0.06 };
    if (atBottom)
        return DetentWindow { proportion, 0.02, 0.04 };
    return std::nullopt;
}
} // namespace

const juce::Identifier DetentRotarySlider::transientValueText { "cvTransientValueText" };

class DetentRotarySlider::PillTicker final : private UiTimer
{
public:
    // Shared by the knobs of every open editor: held by none of them.
    PillTicker() : UiTimer (OutsideAnyGroup {}) {}
    ~PillTicker() override { stopTimer(); }

    void wake (DetentRotarySlider& knob)
    {
        if (std::find (easing.begin(), easing.end(), &knob) == easing.end())
            easing.push_back (&knob);
        if (! isTimerRunning())
            startTimer (intervalMs);
    }

    void remove (DetentRotarySlider& knob) { std::erase (easing, &knob); }
    UiTimer& timer() noexcept { return *this; }

private:
    static constexpr int intervalMs = 50;

    void timerCallback() override
    {
        // A knob's step touches only that knob and its children: the list does not change under the loop.
        std::vector<DetentRotarySlider*>::size_type kept = 0;
        for (auto* knob : easing)
            if (knob->updateTransientValueLabel())
                easing[kept++] = knob;
        easing.resize (kept);
        if (easing.empty())
            stopTimer();
    }

    std::vector<DetentRotarySlider*> easing;
};

DetentRotarySlider::DetentRotarySlider()
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
    easeValuePill();
}

DetentRotarySlider::~DetentRotarySlider()
{
    pillTicker->remove (*this);
}

void DetentRotarySlider::easeValuePill()
{
    pillTicker->wake (*this);
}

void DetentRotarySlider::stepValuePill()
{
    if (updateTransientValueLabel())
        easeValuePill();
}

void DetentRotarySlider::focusGained (FocusChangeType cause)
{
    juce::Slider::focusGained (cause);
    easeValuePill();
}

void DetentRotarySlider::focusLost (FocusChangeType cause)
{
    juce::Slider::focusLost (cause);
    easeValuePill();
}

void DetentRotarySlider::enablementChanged()
{
    juce::Slider::enablementChanged();
    easeValuePill();
}

void DetentRotarySlider::childrenChanged()
{
    juce::Slider::childrenChanged();
    easeValuePill();
}

UiTimer& DetentRotarySlider::sharedTimer() const noexcept
{
    return pillTicker->timer();
}

void DetentRotarySlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    stepValuePill();
}

void DetentRotarySlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    stepValuePill();
}

void DetentRotarySlider::mouseDown (const juce::MouseEvent& e)
{
    stepValuePill();

    // The framework counts only the right button as a popup click on some systems; control-click is one everywhere.
    pressOpenedMenu = e.mods.isPopupMenu() || e.mods.isCtrlDown();
    if (pressOpenedMenu)
    {
        showResetMenu();
        return;
    }

    detentLatched = false;
    juce::Slider::mouseDown (e);
    stepValuePill();
}

void DetentRotarySlider::mouseDrag (const juce::MouseEvent& e)
{
    if (pressOpenedMenu)
        return;

    if (isEnabled())
        juce::Slider::mouseDrag (e);
    stepValuePill();
    if (isEnabled())
        applyDetent (e.mods);
}

void DetentRotarySlider::mouseUp (const juce::MouseEvent& e)
{
    detentLatched = false;
    if (pressOpenedMenu)
        pressOpenedMenu = false;
    else
        juce::Slider::mouseUp (e);
    stepValuePill();
}

void DetentRotarySlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isEnabled())
        juce::Slider::mouseDoubleClick (e);
}

void DetentRotarySlider::showResetMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&getLookAndFeel());
    menu.addItem (resetItemId, "Reset to default");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this),
                        [knob = juce::Component::SafePointer<DetentRotarySlider> (this)] (int chosen)
                        { resetMenuChosen (knob, chosen); });
}

void DetentRotarySlider::resetMenuChosen (juce::Component::SafePointer<DetentRotarySlider> knob, int chosenItemId)
{
    if (knob == nullptr || chosenItemId != resetItemId)
        return;

    const auto& meta = knob->getProperties();
    if (! meta.contains (KnobMeta::defaultNorm))
        return;

    const juce::Slider::ScopedDragNotification operation (*knob);
    knob->setValue (knob->proportionOfLengthToValue ((double) meta[KnobMeta::defaultNorm]), juce::sendNotificationSync);
}

void DetentRotarySlider::startedDragging()
{
    ++userOperations;
}

void DetentRotarySlider::stoppedDragging()
{
    userOperations = juce::jmax (userOperations - 1, 0);
}

void DetentRotarySlider::applyDetent (const juce::ModifierKeys& keys)
{
    if (keys.isShiftDown())
    {
        detentLatched = false;
        return;
    }

    const auto& meta = getProperties();
    if (! meta.contains (KnobMeta::defaultNorm))
        return;

    const auto defaultNorm = (double) meta[KnobMeta::defaultNorm];
    const auto window = detentWindowFor (*this, meta[KnobMeta::paramId].toString(), defaultNorm);
    if (! window)
        return;

    // The slider computes every drag step from the pointer, not from the held value, so the knob jumps to the
    // pointer's value once it leaves the release window.
    if (detentLatched && window->distance >= window->release)
    {
        detentLatched = false;
        return;
    }
    if (detentLatched || window->distance <= window->capture)
    {
        detentLatched = true;
        setValue (proportionOfLengthToValue (defaultNorm), juce::sendNotificationSync);
    }
}
