/*
 * Draws a two-line screen whose look at a given moment is computed from stored start times, not
 * stepped forward tick by tick. The constructor and showOverlay record a start time and start the
 * timer; timerCallback requests repaints and stops the timer once the ramp, the overlay and the
 * static have run out. Each paint reads the clock, has frameAt turn that time into texts and
 * opacities, and passes the result to paintScreen. The mouse handlers keep the hover and press
 * state that paintScreen tints the glass with.
 */
#include "ui/widgets/StatusScreenComponent.h"

#include "platform/EnvironmentValues.h"
#include "ui/common/UiAnimation.h"
#include "ui/common/UiClock.h"
#include "ui/theme/CvCrt.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>

namespace
{
using namespace EnvironmentValues;

constexpr float fullIntensity = 0.9f;
constexpr double overlayFadeMs = 200.0;
const juce::Colour lineColour { 0xff46d6ca };
const juce::Colour dimColour { 0xa846d6ca };

/** Draws at an opacity as one layer, so that a line's glow, shadow and text fade together. */
template <typename Drawing>
void drawFaded (juce::Graphics& g, float opacity, Drawing&& draw)
{
    if (opacity <= 0.0f)
        return;
    g.beginTransparencyLayer (juce::jmin (opacity, 1.0f));
    draw();
    g.endTransparencyLayer();
}

// Start times and later readings both come from this clock, so their differences are valid.
double nowMs()
{
    return UiClock::current().highResolutionMs();
}

/** A switch that is on when unset or empty, else when it reads non-zero. */
bool onUnlessZero (const char* name)
{
    return readInteger ({ name, 1 }) != 0;
}

// Asked again by frameAt and timerCallback as well as at construction, so a ramp that is already
// armed ends at full brightness if animation is switched off meanwhile.
bool bootEnabled()
{
    if (UiAnimation::switchedOff() || isExactlyOne ("CORVANE_SAFE_UI") || UiAnimation::safeMode())
        return false;
    return onUnlessZero ("CV_CRT_BOOT");
}

// The share of brightness the flicker may take during the ramp: 0.03 unless set, within 0 to 0.08.
double flickerDepth()
{
    return readNumber ({ "CV_SCREEN_FLICKER_A", 0.03, 0.0, 0.08 });
}
} // namespace

StatusScreenComponent::StatusScreenComponent()
{
    setOpaque (false);
    setMouseCursor (juce::MouseCursor::NormalCursor);
    // Kept in seconds, unlike the boot and overlay starts, which are in milliseconds; comparisons
    // divide the clock reading by 1000 first.
    staticStartSeconds = nowMs() / 1000.0;
    staticActive = onUnlessZero ("CV_SCREEN_BOOT") && ! UiAnimation::safeMode();
    if (staticActive)
        startAnimation();
    if (bootEnabled())
    {
        bootArmed = true;
        bootStartMs = nowMs();
        startAnimation();
    }
}

StatusScreenComponent::~StatusScreenComponent()
{
    stopTimer();
}

double StatusScreenComponent::rampLengthMs()
{
    return readNumber ({ "CV_CRT_BOOT_MS", 220.0, 180.0, 260.0 });
}

// A second call while an overlay is showing replaces its text and starts its time afresh.
void StatusScreenComponent::showOverlay (const juce::String& text, int durationMs)
{
    overlayText = text;
    overlayDurationMs = durationMs;
    overlayStartMs = nowMs();
    startAnimation();
    repaint();
}

void StatusScreenComponent::startAnimation()
{
    startTimer (UiAnimation::frameIntervalMs());
}

// The end is exclusive, so a duration of 0 shows nothing, and neither does an empty text.
bool StatusScreenComponent::overlayActive (double now) const
{
    return overlayText.isNotEmpty() && now - overlayStartMs < overlayDurationMs;
}

bool StatusScreenComponent::staticRunning (double now) const
{
    return staticActive && now / 1000.0 - staticStartSeconds < CvCrt::bootStaticSeconds;
}

// Changes no member, so it can be asked about any moment without disturbing the animation.
StatusScreenComponent::Frame StatusScreenComponent::frameAt (double now) const
{
    Frame frame;
    const bool booting = bootArmed && bootEnabled();
    const auto p = booting ? juce::jlimit (0.0, 1.0, (now - bootStartMs) / rampLengthMs()) : 1.0;
    frame.rampRunning = booting && p < 1.0;

    float fade = 1.0f, secondFactor = 1.0f;
    frame.firstLine = primaryText;
    // With animation switched off the overlay is skipped and the first line stays on primaryText.
    if (! UiAnimation::switchedOff() && overlayActive (now))
    {
        frame.firstLine = overlayText;
        secondFactor = 0.6f;
        const auto elapsed = now - overlayStartMs;
        // The overlay fades over its last 200 ms if it lasts longer than that. With 1000 ms it is
        // full until 800 and at 900 has fade = 0.5.
        if (overlayDurationMs > overlayFadeMs && elapsed > overlayDurationMs - overlayFadeMs)
            fade = juce::jlimit (0.0f, 1.0f, (float) (1.0 - (elapsed - (overlayDurationMs - overlayFadeMs)) / overlayFadeMs));
    }

    auto intensity = fullIntensity;
    if (frame.rampRunning)
    {
        // The bracket swings between -0.2 and 1, so at the default depth the factor runs from 0.97
        // to 1.006, about once every 157 ms.
        const auto flicker = 1.0 - flickerDepth() * (0.4 + 0.6 * std::sin (0.04 * now));
        // The lines stay dark for the first 40% of the ramp and then rise evenly. At 220 ms that
        // is dark until 88 ms and half of 0.9 at 154 ms, before flicker.
        intensity = (float) (fullIntensity * juce::jlimit (0.0, 1.0, (p - 0.4) / 0.6) * flicker);
    }
    frame.firstLineOpacity = fade * intensity;
    frame.secondLineOpacity = secondFactor * intensity;
    frame.staticAmount = staticActive ? CvCrt::bootStaticAmount (now / 1000.0 - staticStartSeconds) : 0.0f;
    return frame;
}

void StatusScreenComponent::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void StatusScreenComponent::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void StatusScreenComponent::mouseDown (const juce::MouseEvent&)
{
    if (! clickable)
        return;
    pressed = true;
    repaint();
}

void StatusScreenComponent::mouseUp (const juce::MouseEvent& event)
{
    // A click needs a press that began here and a release inside the bounds, with clickable still
    // set at the release.
    const bool completesClick = clickable && pressed && getLocalBounds().contains (event.getPosition());
    pressed = false;
    repaint();
    // The callback comes last, after the press is cleared and the repaint requested, so no member
    // is touched once it returns.
    if (completesClick && onClick)
        onClick();
}

void StatusScreenComponent::timerCallback()
{
    const auto now = nowMs();
    const bool ramping = bootArmed && bootEnabled() && now - bootStartMs < rampLengthMs();
    if (! ramping && ! overlayActive (now) && ! staticRunning (now))
    {
        staticActive = false;
        stopTimer();
    }
    // Also runs on the tick that stops the timer; without this last repaint the final animated
    // frame would stay on screen.
    repaint();
}

void StatusScreenComponent::paint (juce::Graphics& g)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();
    if (EnvironmentValues::isExactlyOne ("CV_DEBUG_SCREEN_OK"))
    {
        g.setColour (juce::Colours::magenta.withAlpha ((juce::uint8) 0xe6));
        g.setFont (CvFonts::systemUi (15.82f, true).withHorizontalScale (0.98f));
        g.drawText ("SCREEN_OK", juce::Rectangle<float> (6.0f, 6.0f, juce::jmax (width - 12.0f, 0.0f), juce::jmax (height - 12.0f, 0.0f)), juce::Justification::centred, true);
        return;
    }
    if (width < 20.0f || height < 16.0f)
        return;

    const auto now = nowMs();
    // A paint can arrive after the static has ended but before the next tick, so the end is
    // checked here too.
    if (staticActive && now / 1000.0 - staticStartSeconds >= CvCrt::bootStaticSeconds)
        staticActive = false;
    const auto frame = frameAt (now);

    // Between the 20 x 16 minimum and this size there is room for a plain dark plate but not for
    // text.
    if (width < 30.0f || height < 20.0f)
    {
        g.setColour (juce::Colour (0xff060a0c));
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 2.0f);
        return;
    }
    paintScreen (g, frame, now);
}

void StatusScreenComponent::paintScreen (juce::Graphics& g, const Frame& frame, double now)
{
    const CvCrt::Style style;
    const auto [glass, c] = CvCrt::drawCrtScreenBase (g, getLocalBounds().toFloat(), style);

    // Sizes follow the content height within limits. At 50 px, big is 21, small is raised from 9
    // to 10 and gap is 3; the block is 38 px with 2 px spare per line, so it starts 6 px down.
    const auto big = juce::jlimit (14.0f, 22.0f, 0.42f * c.getHeight());
    const auto small = juce::jlimit (10.0f, 14.0f, 0.18f * c.getHeight());
    const auto gap = juce::jlimit (2.0f, 4.0f, 0.06f * c.getHeight());
    const auto top = c.getY() + (c.getHeight() - (big + small + gap + 4.0f)) / 2.0f;
    const juce::Rectangle<float> firstArea (c.getX(), top, c.getWidth(), big + 2.0f);
    const juce::Rectangle<float> secondArea (c.getX(), top + big + 2.0f + gap, c.getWidth(), small + 2.0f);

    drawFaded (g, frame.firstLineOpacity, [&]
               { CvCrt::drawValueText (g, firstArea, frame.firstLine, big, lineColour, true); });
    drawFaded (g, frame.secondLineOpacity, [&]
               { CvCrt::drawTextLine (g, secondArea, secondaryText, small, juce::Justification::centred, dimColour, false); });

    // An empty rectangle stands for no tag; paintTag returns on its zero width and the debug
    // outline skips it.
    const auto tagArea = tagText.isNotEmpty() && c.getWidth() > 90.0f
                             ? juce::Rectangle<float> (c.getRight() - 46.0f, c.getY(), 44.0f, c.getHeight())
                             : juce::Rectangle<float>();
    paintTag (g, tagArea, frame, big, small);

    // Drawn after the texts so that it covers them; the hover tint and then the static go on top
    // in turn.
    CvCrt::drawCrtOverlays (g, glass, style);

    if (clickable && hovered)
    {
        g.setColour (HeaderLook::accentTeal.withAlpha ((juce::uint8) (pressed ? 0x4c : 0x2e)));
        g.fillRoundedRectangle (glass, 3.0f);
        g.setColour (HeaderLook::accentTeal.withAlpha ((juce::uint8) 0xb8));
        g.drawRoundedRectangle (glass.reduced (0.5f), 3.0f, 1.0f);
    }

    if (frame.staticAmount > 0.0f)
        CvCrt::drawBootStaticOverlay (g, glass, frame.staticAmount, now / 1000.0);

    if (EnvironmentValues::isExactlyOne ("CV_DEBUG_SCREEN"))
    {
        g.setColour (juce::Colours::green.withAlpha ((juce::uint8) 0x8c));
        g.drawRect (firstArea, 1.0f);
        g.drawRect (secondArea, 1.0f);
        if (tagArea.getWidth() > 1.0f)
            g.drawRect (tagArea, 1.0f);
    }
}

void StatusScreenComponent::paintTag (juce::Graphics& g, juce::Rectangle<float> tagArea, const Frame& frame, float big, float small)
{
    if (tagArea.getWidth() <= 22.0f)
        return;

    // The tag stands right-aligned in its area; it is left out when either line, centred on the screen, reaches it.
    constexpr float tagSize = 9.0f;
    const auto tagWidth = CvFonts::lineWidth (CvFonts::systemUi (tagSize * CvFonts::monoScale, false).withHorizontalScale (0.98f), tagText);
    const auto tagLeft = tagArea.getRight() - tagWidth - 2.0f;
    const auto lineRight = [this] (const juce::Font& font, const juce::String& text)
    { return (float) getWidth() / 2.0f + CvFonts::lineWidth (font, text) / 2.0f; };
    const auto firstRight = lineRight (CvFonts::mono (big, true), frame.firstLine);
    const auto secondRight = lineRight (CvFonts::systemUi (small * CvFonts::monoScale, false).withHorizontalScale (0.98f), secondaryText);
    // On a 200 px screen a 100 px line ends at 150. With the tag area ending at 190, a 36 px tag
    // starts at 152 and is drawn; a 40 px one starts at 148 and is left out.
    if (juce::jmax (firstRight, secondRight) > tagLeft)
        return;
    CvCrt::drawTextLine (g, tagArea, tagText, tagSize, juce::Justification::centredRight, dimColour, false);
}
