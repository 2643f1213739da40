/*
 * Draws a toggling or momentary chip and runs its timed fill. A sweep stores its start time, and
 * each timer tick derives the progress from the clock rather than adding steps, so late ticks do
 * not stretch it. Painting reads that progress together with the toggle, press, held-lit and
 * enabled states to choose between a metal body, a partly filled one and a lit one. Progress is a
 * plain field, so an owner that writes it has to ask for the repaint itself.
 */
#include "ui/widgets/ChipButton.h"

#include "ui/common/UiClock.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Material.h"

namespace
{
constexpr int sweepIntervalMs = 33;

juce::Font captionFont()
{
    return CvFonts::captionText (11.752f);
}

juce::Colour white (int alpha)
{
    return juce::Colours::white.withAlpha ((juce::uint8) alpha);
}

} // namespace

ChipButton::ChipButton (const juce::String& caption) : juce::Button (caption)
{
    setButtonText (caption);
    setClickingTogglesState (true);
}

ChipButton::~ChipButton()
{
    stopTimer();
}

int ChipButton::widthForText (const juce::String& caption)
{
    return widthForMeasuredText (CvFonts::lineWidth (captionFont(), caption));
}

int ChipButton::widthForMeasuredText (float captionWidth)
{
    const auto width = (int) std::ceil (captionWidth);
    // The two cases meet without a jump: a width of 16 gives 26, and 16.2 rounds up to 17 and
    // gives 27.
    return width <= 16 ? 26 : width + 10;
}

void ChipButton::startSweep()
{
    animationStartMs = UiClock::current().millisecondCounter();
    startTimer (sweepIntervalMs);
}

void ChipButton::stopSweep()
{
    // Progress keeps its value: stopped at 0.4, an enabled chip goes on showing the partial fill
    // until progress is written again.
    stopTimer();
}

void ChipButton::setHeldLit (bool lit)
{
    if (lit == heldLit)
        return;
    heldLit = lit;
    repaint();
}

void ChipButton::internalClickCallback (const juce::ModifierKeys& modifiers)
{
    // The click's callbacks may delete the chip.
    const SafePointer<ChipButton> self (this);
    userClicking = true;
    juce::Button::internalClickCallback (modifiers);
    if (self != nullptr)
        userClicking = false;
}

void ChipButton::timerCallback()
{
    // Guards the division below; progress stays as it was.
    if (animationDurationMs <= 0)
    {
        stopTimer();
        return;
    }
    // The counter wraps after 49.7 days: the difference of two readings is the time between them across the wrap.
    const auto elapsedMs = UiClock::current().millisecondCounter() - animationStartMs;
    progress = (float) juce::jlimit (0.0, 1.0, (double) elapsedMs / (double) animationDurationMs);
    repaint();
    if (progress >= 1.0f)
        stopTimer();
}

void ChipButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // The bottom pixel row is left to the shadow, which is the same shape moved down by 1.
    const juce::Rectangle<float> chip (0.0f, 0.0f, w, juce::jmax (h - 1.0f, 0.0f));
    const auto corner = juce::jmin (0.5f * (h - 1.0f), 6.0f);
    const auto enabled = isEnabled();
    const auto on = heldLit || (getClickingTogglesState() ? getToggleState() : down);
    const auto showsProgress = enabled && progress > 0.001f && progress < 0.999f;
    // A chip in progress counts as lit for its glow and caption even when its toggle is off; a
    // disabled one is never lit.
    const auto lit = enabled && (on || showsProgress);
    const auto orange = HeaderLook::accentOrange;

    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x13));
    g.fillRoundedRectangle (chip.translated (0.0f, 1.0f), corner);

    if (lit)
        for (const auto& [grow, alpha] : { std::pair { 6.0f, 0x29 }, std::pair { 4.5f, 0x1f }, std::pair { 3.0f, 0x14 }, std::pair { 1.5f, 0x0a } })
        {
            // The translucent shapes overlap, so the glow builds up toward the chip, where all
            // four lie on each other.
            g.setColour (orange.withAlpha ((juce::uint8) alpha));
            g.fillRoundedRectangle (chip.expanded (grow), corner + grow);
        }

    if (! lit || showsProgress)
    {
        Material::fillVertically (g, chip, corner, HeaderLook::metalBaseTop.brighter (0.035f), HeaderLook::metalBaseTop.darker (0.035f));
        if (showsProgress)
        {
            const juce::Graphics::ScopedSaveState saved (g);
            // Clipping the full shape keeps its rounded left end and gives the fill a straight
            // front: at 0.25 of a 40 px chip it ends at 10 px.
            g.reduceClipRegion (0, 0, juce::roundToInt (progress * w), juce::roundToInt (h - 1.0f));
            g.setColour (orange.withAlpha ((juce::uint8) 0x9e));
            g.fillRoundedRectangle (chip, corner);
        }
    }
    else
    {
        Material::fillVertically (g, chip, corner, orange.brighter (0.035f), orange.darker (0.055f));
        g.setColour (white (0x13));
        g.fillRoundedRectangle ({ 1.5f, 1.5f, w - 3.0f, 0.45f * (h - 1.0f) }, corner - 1.0f);
    }

    g.setColour (white (lit ? 0x21 : 0x33));
    g.drawLine (corner, 1.0f, w - corner, 1.0f, 0.8f);
    g.setColour (HeaderLook::seamDark.withAlpha ((juce::uint8) (highlighted ? 0x3d : 0x1f)));
    g.drawRoundedRectangle ({ 0.5f, 0.5f, w - 1.0f, h - 2.0f }, corner, 1.0f);

    auto caption = lit ? HeaderLook::inkDark.withAlpha ((juce::uint8) 0xf2)
                       : (textColour.getAlpha() != 0 ? textColour : HeaderLook::inkDark.withAlpha ((juce::uint8) 0xa8));
    // Fades whichever unlit colour was chosen: the default ink's alpha of 168 becomes 94.
    if (! enabled)
        caption = caption.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (caption.getAlpha() * 0.56f)));
    g.setColour (caption);
    g.setFont (captionFont());
    g.drawFittedText (getButtonText(), { 0, 0, juce::roundToInt (w), juce::roundToInt (h - 1.0f) }, juce::Justification::centred, 1);
}
