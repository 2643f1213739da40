/*
 * Holds the display state of the master key and paints the key from it. showProgress and
 * showRevertOffer store what the panel reports and ask for a repaint; paintButton then reads
 * progress, busy and revertOffered to choose fill, tint and caption. The layers go on from back to
 * front, so metal, fill, lines, rim and caption must keep their order.
 */
#include "ui/displays/scope/ScopePanelMasterAutoButton.h"

#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

#include <algorithm>

using Shading::tone;

ScopePanel::MasterAutoButton::MasterAutoButton() : juce::Button ("MASTER AUTO")
{
    setButtonText ("MASTER AUTO");
    setClickingTogglesState (false);
    setWantsKeyboardFocus (false);
    setTooltip (startTooltip);
}

ScopePanel::MasterAutoButton::~MasterAutoButton() = default;

void ScopePanel::MasterAutoButton::showProgress (float progressOfPass)
{
    // Stored unclamped: paintButton caps the fill at full width, and a negative value paints as no
    // progress.
    progress = progressOfPass;
    // At 1.0 busy is already false, yet the key stays filled until a value of 0.001 or less
    // arrives.
    busy = progress > 0.001f && progress < 0.999f;
    repaint();
}

bool ScopePanel::MasterAutoButton::showRevertOffer (bool offered)
{
    if (offered == revertOffered)
        return false;
    revertOffered = offered;
    setTooltip (offered ? revertTooltip : startTooltip);
    repaint();
    return true;
}

void ScopePanel::MasterAutoButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // Below 81 x 15 px nothing is painted, so the insets further down, such as w - 5, stay
    // positive.
    if (w - 1.0f < 80.0f || h - 1.0f < 14.0f)
        return;
    const juce::Rectangle<float> body (0.5f, 0.5f, w - 1.0f, h - 1.0f);
    const juce::Rectangle<float> inner (2.5f, 2.5f, w - 5.0f, h - 5.0f);
    const auto radius = std::min (0.45f * (h - 1.0f), 8.0f);
    const auto innerRadius = std::max (radius - 2.0f, 4.0f);
    const bool active = busy || down || progress > 0.001f || revertOffered;
    const auto orange = HeaderLook::accentOrange, teal = HeaderLook::accentTeal;

    g.setGradientFill (juce::ColourGradient (HeaderLook::metalBaseTop.brighter (highlighted ? 0.07f : 0.03f), 0.5f, 0.5f,
                                             HeaderLook::metalBaseTop.darker (down ? 0.08f : 0.035f), 0.5f, h - 0.5f, false));
    g.fillRoundedRectangle (body, radius);

    if (progress > 0.001f)
    {
        // At a width of 205 px, a progress of 0.5 fills 100 px.
        const auto filled = std::min (1.0f, progress) * (w - 5.0f);
        if (filled > 0.75f)
        {
            // Restores the clip on leaving the block; otherwise the underline, rim and caption
            // would be cut off at the progress edge.
            const juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (juce::Rectangle<int> (2, 2, juce::roundToInt (filled), juce::roundToInt (h - 5.0f)));
            const auto middle = 2.5f + (h - 5.0f) / 2.0f;
            // The gradient spans the whole key and the clip uncovers it, so colours stay in place
            // while the fill grows.
            g.setGradientFill (juce::ColourGradient (tone (orange, 0x42), 2.5f, middle, tone (teal, 0x33), w - 2.5f, middle, false));
            g.fillRoundedRectangle (inner, innerRadius);
        }
    }
    else if (down || revertOffered)
    {
        // Reached only without progress, so the tint never lies over a fill; an offered revert
        // wins over a press.
        g.setColour (tone (revertOffered ? orange : teal, 0x26));
        g.fillRoundedRectangle (inner, innerRadius);
    }

    const auto underlineAlpha = active ? 0xc2 : 0x6b;
    g.setGradientFill (juce::ColourGradient (tone (orange, underlineAlpha), 7.5f, h - 2.25f, tone (teal, underlineAlpha), w - 7.5f, h - 2.25f, false));
    g.fillRoundedRectangle (juce::Rectangle<float> (7.5f, h - 2.8f, std::max (w - 15.0f, 0.0f), 1.1f), 1.0f);

    Shading::horizontalLine (g, 1.5f, radius + 0.5f, w - 0.5f - radius, tone (juce::Colours::white, active ? 0x2b : 0x38), 0.8f);

    g.setColour (tone (juce::Colours::black, highlighted ? 0x3d : 0x29));
    g.drawRoundedRectangle (body, radius, 1.0f);

    g.setFont (CvFonts::systemUi (10.396f, true).withHorizontalScale (0.98f).withExtraKerningFactor (0.055f));
    g.setColour (tone (HeaderLook::inkDark, active ? 0xf5 : 0xc7));
    // The caption follows revertOffered; the button text itself stays as the constructor set it.
    g.drawFittedText (revertOffered ? "REVERT AUTO" : "MASTER AUTO", juce::Rectangle<int> (8, 0, std::max (getWidth() - 16, 0), getHeight() - 1),
                      juce::Justification::centred, 1);
}
