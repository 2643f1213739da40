#pragma once

#include "ui/theme/CatSpeech.h"
#include "ui/theme/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The component properties this look and feel reads to choose a drawing (a missing one reads as false or 0). The
    knob keys are the ones that the knobs' set-up writes. */
namespace prop
{
inline const juce::Identifier ringColour { "cv_ringColour" };
inline const juce::Identifier scale { "cv_scale" };
inline const juce::Identifier isBipolar { "cv_isBipolar" };
inline const juce::Identifier isInverted { "cv_isInverted" };
inline const juce::Identifier defaultNorm { "cv_defaultNorm" };
inline const juce::Identifier hasMacroRing { "cv_hasMacroRing" };
/** On a slider: its value text in the dark style. */
inline const juce::Identifier darkValueText { "cvDarkValueText" };
/** On a combo box: the dark style, with the colours its owner gave it. */
inline const juce::Identifier darkCombo { "cvDarkCombo" };
/** On a button: the dark style. */
inline const juce::Identifier darkButton { "cvDarkButton" };
} // namespace prop

/** The one look and feel of the editor and its windows: light brushed metal from one theme, with dark variants chosen
    by component properties ("cvDarkButton", "cvDarkCombo", "cvDarkValueText"), shaded metal knobs and speech-bubble
    tooltips that can point at an anchor. Message thread only. */
class CustomLookAndFeel : public juce::LookAndFeel_V4
{
public:
    explicit CustomLookAndFeel (const cvtheme::Theme& theme);

    /** Where tooltips point, in the coordinates of the tooltip's parent area; an x of the smallest int means that
        there is no anchor. Empty: tooltips sit beside the mouse. */
    std::function<juce::Point<int>()> tooltipAnchor;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted, bool down) override;
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text, const juce::String& shortcutText, const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    juce::Rectangle<int> getTooltipBounds (const juce::String& text, juce::Point<int> mousePosition, juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;
    /** How many times a tip's bubble has been painted anew rather than copied. */
    int getTipPaints() const noexcept { return tipBubble.getPaints(); }

    /** The value text's colour for a slider's state, in the light or the dark style. */
    struct ValueTextState
    {
        bool disabled = false;
        bool down = false;
        bool over = false;
    };
    juce::Colour valueTextColour (bool dark, ValueTextState state) const;

private:
    void drawArrow (juce::Graphics&, juce::Rectangle<int> button, juce::Colour colour) const;

    bool tipAnchored = false;
    juce::Point<int> tipPoint { 16, 0 };
    int tipTailLength = 12;
    cvtheme::Theme theme;
    // A tip over something that moves is drawn again at each of its repaints: it is copied from its picture.
    catspeech::KeptBubble tipBubble;
};

/** Gives every combo box in the component's tree the look and feel, and the header palette's colours unless it is a
    "cvDarkCombo" one; other components inherit the look and feel from the window their owner sets it on. */
void applyLookAndFeelRecursively (juce::Component& component, juce::LookAndFeel& lookAndFeel);

/** Takes the look and feel back from every component below this one that still draws with it (those it was given
    explicitly), so that none of them is left with it once its owner lets it go. */
void releaseLookAndFeelRecursively (juce::Component& component, juce::LookAndFeel& lookAndFeel);
