#include "ui/widgets/CatBubbleComponent.h"

#include "ui/common/UiClock.h"
#include "ui/theme/HeaderLook.h"

namespace
{
constexpr int edgeInset = 4;
constexpr float bodyLeft = 7.6f;
constexpr float bodyTop = 2.0f;
constexpr float tailRoom = 80.0f;
constexpr float fadeStep = 0.3f;
constexpr float hiddenBelow = 0.02f;
} // namespace

CatBubbleComponent::CatBubbleComponent()
{
    setInterceptsMouseClicks (false, false);
    setAlwaysOnTop (true);
}

CatBubbleComponent::Place CatBubbleComponent::placeFor (juce::Point<int> textSize, juce::Point<int> anchor, const juce::Component* parent)
{
    const auto bubbleWidth = textSize.x + extraWidth;
    const auto bubbleHeight = textSize.y + extraHeight;
    const auto x0 = anchor.x - 18;
    const auto above = anchor.y - bubbleHeight + 2;
    if (parent == nullptr)
        return { { x0, above, bubbleWidth, bubbleHeight }, false };

    // Too near the top to stand above its anchor, the bubble hangs below it.
    const auto tailUp = above < edgeInset;
    const auto y0 = tailUp ? anchor.y - 2 : above;
    const auto maxW = juce::jmax (0, parent->getWidth() - 2 * edgeInset);
    const auto maxH = juce::jmax (0, parent->getHeight() - 2 * edgeInset);
    const auto x = x0 < edgeInset ? edgeInset : juce::jmin (x0, juce::jmax (0, maxW - bubbleWidth) + edgeInset);
    const auto y = y0 < edgeInset ? edgeInset : juce::jmin (y0, juce::jmax (0, maxH - bubbleHeight) + edgeInset);
    return { { x, y, juce::jmin (bubbleWidth, maxW), juce::jmin (bubbleHeight, maxH) }, tailUp };
}

void CatBubbleComponent::show (const juce::String& text, int durationMs, juce::Point<int> anchor)
{
    bubbleText = text;
    hideAtMs = UiClock::current().millisecondCounter() + (juce::uint32) juce::jmax (0, durationMs);
    fadeRequested = false;

    const auto layout = catspeech::layOut (text, HeaderLook::inkDark);
    const juce::Point<int> textSize ((int) std::ceil (layout.getWidth()), (int) std::ceil (layout.getHeight()));
    const auto place = placeFor (textSize, anchor, getParentComponent());
    setBounds (place.bounds);
    tailUp = place.tailUp;

    tailTip = (anchor - getPosition()).toFloat();
    fadeAlpha = 1.0f;
    setVisible (true);
    toFront (false);
    startTimer (tickIntervalMs);
    repaint();
}

void CatBubbleComponent::fadeNow()
{
    fadeRequested = true;
}

bool CatBubbleComponent::hideTimeHasPassed() const
{
    // Compared by their difference, so that a hide time beyond the counter's wrap is still ahead of it.
    return fadeRequested || (juce::int32) (UiClock::current().millisecondCounter() - hideAtMs) >= 0;
}

void CatBubbleComponent::timerCallback()
{
    const auto hiding = hideTimeHasPassed();
    const auto target = hiding ? 0.0f : 1.0f;
    const auto shownAlpha = fadeAlpha;
    fadeAlpha += (target - fadeAlpha) * fadeStep;

    if (hiding && fadeAlpha < hiddenBelow)
    {
        stopTimer();
        setVisible (false);
        return;
    }
    // While it stays, the bubble looks as it did: only the fade repaints it.
    if (fadeAlpha != shownAlpha)
        repaint();
}

void CatBubbleComponent::paint (juce::Graphics& g)
{
    const auto bw = juce::jmax (0.0f, juce::jmax (0.0f, (float) getWidth() - 5.6f) - 4.0f);
    const auto bh = juce::jmax (0.0f, juce::jmax (0.0f, (float) getHeight() - tailRoom) - 4.0f);
    // Below its anchor, the body takes the bubble's lower part and the tail rises through the room above it.
    const auto top = tailUp ? (float) getHeight() - 4.0f - bh : bodyTop;
    catspeech::BubbleShape shape { { bodyLeft, top, bw, bh }, tailTip };
    shape.tailBelow = ! tailUp;
    // A tip left of the lowest base takes the lowest; otherwise the highest caps it, also where it lies below the
    // lowest (a body too narrow for both).
    shape.tailBaseX = tailTip.x < shape.lowestTailBase() ? shape.lowestTailBase() : juce::jmin (tailTip.x, shape.highestTailBase());
    picture.draw (g, getWidth(), getHeight(), bubbleText, shape, HeaderLook::accentOrange, HeaderLook::inkDark, fadeAlpha);
}
