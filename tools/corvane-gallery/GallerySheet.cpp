/*
 * Turns the list of cards into one picture in two passes. The first works out every rectangle in
 * unscaled units, and the second sizes the image from them and paints card by card. Both passes
 * index captions and widgets by card position, so the layout must come from the same list.
 */
#include "GallerySheet.h"

namespace GallerySheet
{
namespace
{
constexpr int margin = 16;
constexpr int gap = 12;
constexpr int tilePadding = 10;
constexpr int captionHeight = 18;
constexpr int titleHeight = 28;
constexpr int widthLimit = 960;
constexpr int captionMinimumWidth = 150;

const juce::Colour frame { 0xffc3c8ce };
const juce::Colour ink { 0xff2b2f33 };

// Undoes the padding that layOut put around caption and widget, so the tile needs no rectangle of
// its own.
juce::Rectangle<int> tileAround (const Layout& layout, size_t card)
{
    return layout.captions[card].getUnion (layout.widgets[card]).expanded (tilePadding);
}
} // namespace

Layout layOut (const GalleryCards& cards)
{
    Layout layout;
    layout.title = { margin, margin, widthLimit - 2 * margin, titleHeight };

    int x = margin;
    int y = layout.title.getBottom() + gap;
    int rowHeight = 0;
    int right = layout.title.getRight();
    for (const auto& card : cards)
    {
        const auto contentWidth = juce::jmax (card.width, captionMinimumWidth);
        const auto tileWidth = contentWidth + 2 * tilePadding;
        const auto tileHeight = captionHeight + juce::jmax (card.height, 1) + 2 * tilePadding;
        // The first test keeps a card wider than the limit from wrapping off an empty row. With
        // 170-wide tiles, the fifth starts at 744 and ends at 914, within 944; the sixth would
        // start at 926, so it wraps.
        if (x > margin && x + tileWidth > widthLimit - margin)
        {
            x = margin;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        layout.captions.push_back ({ x + tilePadding, y + tilePadding, contentWidth, captionHeight });
        layout.widgets.push_back ({ x + tilePadding, y + tilePadding + captionHeight, juce::jmax (card.width, 1), juce::jmax (card.height, 1) });
        x += tileWidth + gap;
        rowHeight = juce::jmax (rowHeight, tileHeight);
        // x already includes the gap after the tile, which is taken off again here.
        right = juce::jmax (right, x - gap);
    }
    layout.sheet = { 0, 0, right + margin, y + rowHeight + margin };
    return layout;
}

juce::Image render (const GalleryCards& cards, float scale)
{
    const auto layout = layOut (cards);
    juce::Image image (juce::Image::RGB,
                       juce::roundToInt ((float) layout.sheet.getWidth() * scale),
                       juce::roundToInt ((float) layout.sheet.getHeight() * scale),
                       true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.fillAll (paper);

    g.setColour (ink);
    g.setFont (juce::Font (20.0f, juce::Font::bold));
    g.drawText ("Corvane widget gallery: " + juce::String (cards.size()) + " cards", layout.title, juce::Justification::centredLeft, true);

    for (size_t i = 0; i < cards.size(); ++i)
    {
        const auto area = tileAround (layout, i);
        g.setColour (tile);
        g.fillRect (area);
        g.setColour (frame);
        g.drawRect (area);

        g.setColour (ink);
        g.setFont (juce::Font (13.0f));
        g.drawFittedText (cards[i].title, layout.captions[i], juce::Justification::centredLeft, 1, 0.8f);

        const auto widget = cards[i].make();
        widget->setSize (cards[i].width, cards[i].height);
        g.setColour (cards[i].backdrop.value_or (widget->getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId)));
        g.fillRect (layout.widgets[i]);

        // Restores origin and clip at the end of each pass; otherwise the next card's tile would
        // be drawn shifted and clipped.
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (layout.widgets[i].getPosition());
        // Local bounds fit only once the origin has moved to the widget.
        g.reduceClipRegion (widget->getLocalBounds());
        widget->paintEntireComponent (g, true);
    }
    return image;
}
} // namespace GallerySheet
