#include "ui/widgets/DetentRotarySlider.h"

#include "ui/widgets/KnobMeta.h"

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
    PillTicker() { startTimer (50); }
    ~PillTicker() override { stopTimer(); }

    void add (DetentRotarySlider& knob) { knobs.push_back (&knob); }
    void remove (DetentRotarySlider& knob) { std::erase (knobs, &knob); }
    UiTimer& timer() noexcept { return *this; }

private:
    void timerCallback() override
    {
        for (auto* knob : knobs)
            knob->updateTransientValueLabel();
    }

    std::vector<DetentRotarySlider*> knobs;
};

DetentRotarySlider::DetentRotarySlider()
    : juce::Slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox)
{
    pillTicker->add (*this);
}

DetentRotarySlider::~DetentRotarySlider()
{
    pillTicker->remove (*this);
}

UiTimer& DetentRotarySlider::sharedTimer() const noexcept
{
    return pillTicker->timer();
}

void DetentRotarySlider::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    updateTransientValueLabel();
}

void DetentRotarySlider::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    updateTransientValueLabel();
}

void DetentRotarySlider::mouseDown (const juce::MouseEvent& e)
{
    updateTransientValueLabel();

    // The framework counts only the right button as a popup click on some systems; control-click is one everywhere.
    pressOpenedMenu = e.mods.isPopupMenu() || e.mods.isCtrlDown();
    if (pressOpenedMenu)
    {
        showResetMenu();
        return;
    }

    detentLatched = false;
    juce::Slider::mouseDown (e);
    updateTransientValueLabel();
}

void DetentRotarySlider::mouseDrag (const juce::MouseEvent& e)
{
    if (pressOpenedMenu)
        return;

    if (isEnabled())
        juce::Slider::mouseDrag (e);
    updateTransientValueLabel();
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
    updateTransientValueLabel();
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
