#include "ui/displays/scope/ScopeLayout.h"

namespace
{
constexpr int pillWidth = 38;
constexpr int pillHeight = 18;
constexpr int masterAutoWidth = 132;
constexpr int masterAutoHeight = 18;
} // namespace

std::optional<ScopeLayout> ScopeLayout::forSize (int width, int height)
{
    if (width <= 0 || height <= 0)
        return std::nullopt;

    ScopeLayout layout;
    const int barHeight = juce::jmin (juce::jmax (height - 16, 0), 24);
    const int screenHeight = juce::jmax (juce::jmax (height, 16) - barHeight - 20, 0);
    layout.topBar = { 8, 8, juce::jmax (width - 16, 0), barHeight };
    layout.screen = { 10, barHeight + 10, juce::jmax (width - 20, 0), screenHeight };
    layout.plot = { 20, barHeight + 20, juce::jmax (width - 40, 0), screenHeight >= 21 ? screenHeight - 20 : 0 };

    // The pills sit in a row inset 14 px from both sides: IN and OUT at the left, HOLD at the right. A pill squeezed
    // narrower than 38 px keeps its size and stays centred on its narrower slot.
    const int inner = juce::jmax (width - 28, 0);
    const int left = juce::jmin (inner, 82);
    const int y = 11 - (24 - (barHeight < 7 ? 6 : barHeight)) / 2;

    const int inWidth = juce::jmin (inner, pillWidth);
    layout.inPill = { 14 - (pillWidth - inWidth) / 2, y, pillWidth, pillHeight };

    const int gap = juce::jmin (left - inWidth, 6);
    const int outWidth = juce::jmin (left - inWidth - gap, pillWidth);
    layout.outPill = { 14 + inWidth + gap - (pillWidth - outWidth) / 2, y, pillWidth, pillHeight };

    const int holdWidth = juce::jmin (inner - left, pillWidth);
    layout.holdPill = { inner + 14 - holdWidth - (pillWidth - holdWidth) / 2, y, pillWidth, pillHeight };

    // Master AUTO is centred on the bar, but never over the OUT pill's slot and, where there is room, never over HOLD.
    const int centred = layout.topBar.getX() + layout.topBar.getWidth() / 2 - masterAutoWidth / 2;
    const int rightLimit = inner + 14 - holdWidth - masterAutoWidth;
    const int leftLimit = left + 14;
    const int x = centred < leftLimit ? leftLimit : juce::jmin (centred, rightLimit);
    layout.masterAuto = { x, layout.topBar.getY() + layout.topBar.getHeight() / 2 - masterAutoHeight / 2, masterAutoWidth, masterAutoHeight };
    return layout;
}
