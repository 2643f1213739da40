/*
 * Lays out and paints the header's recessed pocket and links its two rockers and status screen to
 * the owner's callbacks. A resize works out one Layout from the size alone, stores it and places
 * the children by it; painting then reads that same Layout, so the drawn wells stay in line with
 * the controls over them. Clicks travel outwards through the callbacks, while setMonoStereo brings
 * the channel mode back in and updates rocker, tag and overlay together.
 */
#include "ui/widgets/PocketComponent.h"

#include "platform/EnvironmentValues.h"
#include "ui/common/UiAnimation.h"
#include "ui/theme/FontOptions.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

namespace
{
using Shading::horizontalLine;
using Shading::tone;
using namespace EnvironmentValues;

using juce::Colours::black;
using juce::Colours::white;

// Half of a positive value, rounded up: a shortage of 5 px shared by two gaps or two edges takes 3
// from each, since 2 would leave a pixel uncovered.
int ceilHalf (int value)
{
    return (value + 1) / 2;
}
} // namespace

PocketComponent::PocketComponent()
{
    // JUCE leaves the area behind an opaque child unpainted; a screen that is not opaque keeps the
    // well painted beneath it.
    statusScreen.setOpaque (false);

    channelRocker.leftLabel = "MONO";
    channelRocker.rightLabel = "STEREO";
    channelRocker.leftColour = channelRocker.rightColour = HeaderLook::accentTeal.withSaturation (0.62f).withBrightness (0.88f);
    channelRocker.variant = 0;
    channelRocker.isLeft = monoSelected; // a new pocket shows stereo, as monoSelected says

    modeRocker.leftLabel = "LIVE";
    modeRocker.rightLabel = "POST";
    modeRocker.leftColour = HeaderLook::accentTeal.withSaturation (0.62f).withBrightness (0.90f);
    modeRocker.rightColour = HeaderLook::accentOrange.withSaturation (0.70f).withBrightness (0.92f);
    modeRocker.variant = 1;

    // The owner's callback is looked up at the time of the change, so it may be assigned after
    // construction or left empty.
    channelRocker.onChange = [this] (bool mono)
    {
        if (onChannelModeChange)
            onChannelModeChange (mono);
    };
    modeRocker.onChange = [this] (bool live)
    {
        if (onProcessingModeChange)
            onProcessingModeChange (live);
    };
    statusScreen.onClick = [this]
    {
        if (onStatusClick)
            onStatusClick();
    };

    channelRocker.setTooltip ("Channel mode - Mono sums the input to center; Stereo preserves left/right information.");
    modeRocker.setTooltip ("Processing mode - LIVE is zero-latency tracking; POST enables analysis, lookahead, Harmony, Character, and final-quality processing.");
    addAndMakeVisible (channelRocker);
    addAndMakeVisible (modeRocker);
    addAndMakeVisible (statusScreen);
}

PocketComponent::~PocketComponent() = default;

void PocketComponent::setMonoStereo (bool mono)
{
    // Kept before the overwrite, because the overlay depends on whether the mode really changed.
    const auto previous = monoSelected;
    monoSelected = mono;
    // Compared with the rocker's own state, not with monoSelected, so a rocker that already shows
    // the mode is not repainted.
    if (channelRocker.isLeft != mono)
    {
        channelRocker.isLeft = mono;
        channelRocker.repaint();
    }
    statusScreen.tagText = mono ? "MONO" : "STEREO";
    statusScreen.repaint();

    // The tag is refreshed above even for a repeated mode; only the overlay is held back. Setting
    // stereo on a new pocket therefore shows no overlay.
    if (mono == previous || UiAnimation::switchedOff())
        return;
    const auto duration = readInteger ({ "CV_MODE_OVERLAY_MS", 800, IntegerLimits::clamped (300, 1400) });
    statusScreen.showOverlay (mono ? "MODE: MONO" : "MODE: STEREO", duration);
}

// The full stack needs 2 * 30 + 2 * 8 + 44 = 120 px, and insets and bezel take another 60, so
// shrinking starts below a height of 180. At 160 the shortage is 20: the gaps drop to 4 (8 px
// gained), the bezel to 6 (8 more) and the screen to 40, and the stack of 30 + 4 + 30 + 4 + 40
// fills the 108 px content area exactly.
PocketComponent::Layout PocketComponent::layOut (int width, int height)
{
    constexpr int fullRocker = 30, fullGap = 8, fullScreen = 44, fullPad = 10, stackNeeds = 120;
    Layout l;
    l.localArea = { 0, 0, width, height };
    l.paddedArea = { 6, 6, juce::jmax (width - 12, 0), juce::jmax (height - 12, 0) };
    l.bayArea = { 20, 20, juce::jmax (width - 40, 0), juce::jmax (height - 40, 0) };

    int rocker = fullRocker, gap = fullGap, screen = fullScreen, pad = fullPad;
    const int content = juce::jmax (height - 60, 0);
    if (height - 12 < 168)
    {
        // Each pixel off the gap or the bezel counts twice, as there are two gaps and a bezel at
        // both top and bottom.
        const int gapShrink = juce::jmin (ceilHalf (stackNeeds - content), 4);
        gap -= gapShrink;
        int padShrink = 0;
        if (content + 2 * gapShrink <= stackNeeds - 1)
        {
            padShrink = juce::jmin (ceilHalf (stackNeeds - (content + 2 * gapShrink)), 4);
            pad -= padShrink;
        }
        if (content + 2 * (gapShrink + padShrink) <= stackNeeds - 1)
        {
            const int rest = stackNeeds - (content + 2 * (gapShrink + padShrink));
            // The screen gives up to 6 px before the rockers give up to 2 each. These limits are
            // used up at a height of 154, with the screen at 38 and the rockers at 28.
            screen -= juce::jmin (rest, 6);
            if (rest > 6)
                rocker -= juce::jmin (ceilHalf (rest - 6), 2);
        }
    }

    l.contentArea = { 20 + pad, 20 + pad, juce::jmax (width - 40 - 2 * pad, 0), juce::jmax (height - 40 - 2 * pad, 0) };
    auto stack = l.contentArea;
    // Cuts the next strip off the top, or whatever is left of it, so the calls must run from top
    // to bottom. In a pocket lower than 154 px the screen, taken last, is the first to be cut
    // short.
    const auto take = [&stack] (int wanted)
    { return stack.removeFromTop (juce::jmin (stack.getHeight(), wanted)); };
    l.channelRockerBounds = take (rocker);
    take (gap);
    l.modeRockerBounds = take (rocker);
    take (gap);
    l.screenBounds = take (screen);

    l.contentHeight = l.contentArea.getHeight();
    l.rockerHeight = rocker;
    // The height asked for, which can exceed that of screenBounds when the stack runs out of room.
    l.screenHeight = screen;
    l.stackGap = gap;
    l.bezelPad = pad;
    l.invalid = width < 0 || height < 0 || rocker < 0 || screen < 0 || gap < 0;
    return l;
}

void PocketComponent::resized()
{
    // Stored before the children are placed, since painting and getLayout() read it afterwards.
    layout = layOut (getWidth(), getHeight());
    channelRocker.setBounds (layout.channelRockerBounds);
    modeRocker.setBounds (layout.modeRockerBounds);
    statusScreen.setBounds (layout.screenBounds);
}

void PocketComponent::paint (juce::Graphics& g)
{
    if (getWidth() < 10 || getHeight() < 10)
        return;
    if (layout.invalid)
    {
        g.setColour (tone (juce::Colours::magenta, 0xa6));
        g.drawRect (juce::Rectangle<int> (2, 2, getWidth() - 4, getHeight() - 4), 1);
        return;
    }

    // The bay goes first because the wells lie on its plate. JUCE paints the child controls after
    // this method, hence on top of all three.
    paintBay (g);
    paintWells (g);
    paintDebugReadouts (g);
}

void PocketComponent::paintBay (juce::Graphics& g) const
{
    // The painted bay follows the content area, not bayArea: its edge sits 17 px in with the full
    // bezel of 10 and 13 px in with the smallest of 6. The intersection keeps it inside a very
    // small pocket.
    const auto bay = layout.contentArea.expanded (13).getIntersection (layout.localArea).toFloat();
    {
        const juce::Graphics::ScopedSaveState saved (g);
        juce::Path rounded;
        rounded.addRoundedRectangle (bay, 10.0f);
        // Confines the fills and edge lines to the rounded shape; the saved state lifts the clip
        // again before the plate is drawn.
        g.reduceClipRegion (rounded);
        g.setColour (juce::Colour (0xffb9bcc0));
        g.fillRoundedRectangle (bay, 10.0f);
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0x47c4c7ca), bay.getY(), juce::Colour (0x47acb0b4), bay.getBottom()));
        g.fillRoundedRectangle (bay, 10.0f);
        horizontalLine (g, bay.getY() + 2.0f, bay.getX() + 11.0f, bay.getRight() - 11.0f, tone (black, 0x18));
        horizontalLine (g, bay.getBottom() - 2.0f, bay.getX() + 11.0f, bay.getRight() - 11.0f, tone (white, 0x11));
        g.setColour (tone (white, 0x0e));
        g.drawRoundedRectangle (bay.reduced (1.0f), 9.0f, 1.0f);
    }

    const auto plate = layout.contentArea.reduced (2).toFloat();
    g.setColour (juce::Colour (0x94afb2b6));
    g.fillRoundedRectangle (plate, 8.5f);
    // The shade fades out over 6 px, or over the plate's height if that is less, so it does not
    // run below the plate.
    const auto shade = plate.withHeight (juce::jmin (6.0f, plate.getHeight()));
    g.setGradientFill (juce::ColourGradient::vertical (tone (black, 0x1b), shade.getY(), tone (black, 0), shade.getBottom()));
    g.fillRect (shade);
}

void PocketComponent::paintWells (juce::Graphics& g) const
{
    const auto px = readInteger ({ "CV_POCKET_BAY_PX", 8, IntegerLimits::clamped (6, 12) });
    const auto py = readInteger ({ "CV_POCKET_BAY_PY", 7, IntegerLimits::clamped (5, 10) });
    for (const auto& bounds : { layout.channelRockerBounds, layout.modeRockerBounds, layout.screenBounds })
    {
        const auto well = bounds.reduced (px, py).toFloat();
        // A strip that was squeezed or cut away gets no well, which also keeps the corner and
        // inner outline below from being drawn on a sliver.
        if (well.getWidth() < 8.0f || well.getHeight() < 6.0f)
            continue;
        // With the default 7 px inset, a 30 px rocker has a 16 px well and a corner of 5.6; a 44
        // px screen has a 30 px well, whose 10.5 is held to 8.
        const auto corner = juce::jlimit (4.0f, 8.0f, 0.35f * well.getHeight());
        g.setColour (juce::Colour (0xb891969a));
        g.fillRoundedRectangle (well, corner);
        g.setColour (tone (black, 0x24));
        g.drawRoundedRectangle (well, corner, 1.0f);
        g.setColour (tone (white, 0x0d));
        g.drawRoundedRectangle (well.reduced (0.8f), corner - 0.8f, 0.8f);
        horizontalLine (g, well.getY() + 1.0f, well.getX() + 2.0f, well.getRight() - 2.0f, tone (black, 0x1a));
        horizontalLine (g, well.getBottom() - 1.0f, well.getX() + 2.0f, well.getRight() - 2.0f, tone (white, 0x0a));
    }
}

void PocketComponent::paintDebugReadouts (juce::Graphics& g) const
{
    const auto screenText = layout.screenBounds.reduced (2);
    if (isExactlyOne ("CV_DEBUG_POCKET"))
    {
        g.setColour (tone (juce::Colours::cyan, 0x73));
        g.drawRect (layout.localArea, 1);
        g.setColour (tone (juce::Colours::magenta, 0x8c));
        for (const auto& bounds : { layout.channelRockerBounds, layout.modeRockerBounds, layout.screenBounds })
            g.drawRect (bounds, 1);
        g.setColour (tone (juce::Colours::yellow, 0xd9));
        g.setFont (CvFonts::makeFont (CvFonts::FontOptions().withHeight (10.0f).withBold (true)));
        // H is the value the owner put in headerInnerHeight and P is this pocket's height; the
        // rest comes from the stored layout, so screenH is the height asked for.
        g.drawFittedText ("H=" + juce::String (headerInnerHeight) + " P=" + juce::String (getHeight())
                              + " inner=" + juce::String (layout.contentHeight) + " rockerH=" + juce::String (layout.rockerHeight)
                              + " screenH=" + juce::String (layout.screenHeight) + " gap=" + juce::String (layout.stackGap)
                              + " inset=" + juce::String (layout.bezelPad),
                          screenText, juce::Justification::centred, 2);
    }
    // 38 px is the least the screen shrinks to by design, so the text disappears once the stack
    // has run out of room and cut the screen further.
    if (isExactlyOne ("CV_DEBUG_SCREEN_OK") && layout.screenBounds.getHeight() >= 38)
    {
        g.setColour (tone (juce::Colours::lime, 0xcc));
        g.setFont (CvFonts::makeFont (CvFonts::FontOptions().withHeight (11.0f).withBold (true)));
        g.drawFittedText ("SCREEN OK", screenText, juce::Justification::centred, 1);
    }
}
