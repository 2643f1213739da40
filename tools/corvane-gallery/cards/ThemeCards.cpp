/*
 * Registers cards that show fonts, colours and images, all of them drawn by one component that
 * runs a stored paint function. The specimen, swatch and image helpers each work out a card size,
 * wrap their drawing in such a function and pass it to addPainted, which appends the card to the
 * list. Fonts and images are held as functions and fetched when a card paints, while colours are
 * copied when it is registered. The paint functions run long after the helpers return, so they
 * capture their data by value.
 */
#include "GalleryCard.h"

#include "ui/theme/Branding.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Theme.h"

// The theme's vocabulary: its fonts, colours and the maker's images.
namespace
{
/** A card that only paints. */
class Painted final : public juce::Component
{
public:
    explicit Painted (std::function<void (juce::Graphics&, juce::Rectangle<float>)> painter) : paintWith (std::move (painter)) {}
    void paint (juce::Graphics& g) override { paintWith (g, getLocalBounds().toFloat()); }

private:
    std::function<void (juce::Graphics&, juce::Rectangle<float>)> paintWith;
};

void addPainted (GalleryCards& cards, juce::String title, int width, int height, juce::Colour backdrop, std::function<void (juce::Graphics&, juce::Rectangle<float>)> painter)
{
    // The builder keeps its own copy of the painter and copies it again into each component, so it
    // can be called more than once.
    cards.push_back ({ std::move (title), width, height, [painter]
                       { return std::make_unique<Painted> (painter); },
                       backdrop });
}

const juce::Colour paper = HeaderLook::metalBaseTop;

/** A sample text set once in each of the fonts, one line each. */
void addSpecimen (GalleryCards& cards, juce::String title, juce::String sample, std::vector<std::function<juce::Font()>> fonts)
{
    constexpr int lineHeight = 28;
    // Two fonts give 8 + 2 * 28 = 64 px. The 8 matches the 4 px taken off above and below when
    // painting, which leaves exactly 28 px a line.
    const auto height = 8 + lineHeight * (int) fonts.size();
    addPainted (cards, std::move (title), 440, height, paper, [fonts, sample] (juce::Graphics& g, juce::Rectangle<float> area)
                {
                    g.setColour (HeaderLook::inkDark);
                    auto rows = area.reduced (8.0f, 4.0f);
                    for (const auto& font : fonts)
                    {
                        g.setFont (font());
                        // removeFromTop cuts the line off the remaining area, so the next font
                        // starts just below it. The last argument turns the ellipsis off: a sample
                        // that is too wide is not shortened with dots.
                        g.drawText (sample, rows.removeFromTop ((float) lineHeight), juce::Justification::centredLeft, false);
                    } });
}

using Swatch = std::pair<const char*, juce::Colour>;

/** Chips of colour in rows, each with its name and ARGB value. */
void addSwatches (GalleryCards& cards, juce::String title, std::vector<Swatch> swatches)
{
    constexpr int columns = 6;
    constexpr int chipWidth = 150;
    constexpr int chipHeight = 44;
    // Rounds up, so a part-filled row still gets its height: 18 swatches give 23 / 6 = 3 rows and
    // 17 give 22 / 6 = 3 as well.
    const auto rows = ((int) swatches.size() + columns - 1) / columns;
    addPainted (cards, std::move (title), columns * chipWidth, rows * chipHeight, juce::Colours::white, [swatches] (juce::Graphics& g, juce::Rectangle<float>)
                {
                    for (size_t i = 0; i < swatches.size(); ++i)
                    {
                        // The name is a bare pointer kept until painting, so it must point to text
                        // that lives on, as the string literals passed here do.
                        const auto& [name, colour] = swatches[i];
                        // The index runs along a row first: swatch 8 falls in column 2 of row 1,
                        // at x = 300, y = 44.
                        const juce::Rectangle<float> cell ((float) ((int) i % columns * chipWidth), (float) ((int) i / columns * chipHeight), (float) chipWidth, (float) chipHeight);
                        // Taking 3 px off each side of the 150 x 44 cell leaves 144 x 38, and its
                        // left 38 px make a square chip.
                        const auto chip = cell.reduced (3.0f).removeFromLeft (38.0f);
                        g.setColour (colour);
                        g.fillRoundedRectangle (chip, 4.0f);
                        // The outline keeps a pale or translucent chip visible against the white
                        // card.
                        g.setColour (HeaderLook::seamDark.withAlpha (0.4f));
                        g.drawRoundedRectangle (chip, 4.0f, 1.0f);

                        // The chip ends 41 px into the cell, so text at 46 stands 5 px clear of
                        // it. The 6 px off top and bottom leave 32: 16 for the name and 16 for the
                        // value.
                        auto text = cell.withTrimmedLeft (46.0f).reduced (0.0f, 6.0f);
                        g.setColour (HeaderLook::inkDark);
                        g.setFont (CvFonts::systemUi (11.0f, true));
                        g.drawText (name, text.removeFromTop (16.0f), juce::Justification::centredLeft, true);
                        g.setColour (HeaderLook::inkMid);
                        g.setFont (CvFonts::mono (9.0f, false));
                        // Passing true includes the alpha, so a translucent colour can be told
                        // from an opaque one by its text.
                        g.drawText (colour.toDisplayString (true), text, juce::Justification::centredLeft, true);
                    } });
}

/** The image scaled to fit the card, over a checkerboard when it is keyed, so that transparency shows. */
void addImage (GalleryCards& cards, juce::String title, int width, int height, std::function<juce::Image()> image, bool checkered)
{
    addPainted (cards, std::move (title), width, height, juce::Colours::white, [image, checkered] (juce::Graphics& g, juce::Rectangle<float> area)
                {
                    if (checkered)
                        g.fillCheckerBoard (area, 12.0f, 12.0f, juce::Colour (0xffc9ccd1), juce::Colour (0xff8e939a));
                    // The placement keeps the proportions and centres the image, and it enlarges a
                    // small image as well as shrinking a large one. The image function is called
                    // at every paint, so it should be cheap to repeat.
                    g.drawImageWithin (image(), 0, 0, (int) area.getWidth(), (int) area.getHeight(), juce::RectanglePlacement::centred); });
}

juce::Image embeddedImage (const char* name)
{
    // getNamedResource fills in the size. For a name it does not know it returns null and a size
    // of 0, which gives an invalid image: the card then shows only its background, with no error.
    int size = 0;
    const auto* data = BinaryData::getNamedResource (name, size);
    // The cache recognises the image by the address of its data, so repeated paints need not
    // decode the file again while it stays cached.
    return juce::ImageCache::getFromMemory (data, size);
}
} // namespace

void addThemeCards (GalleryCards& cards)
{
    // Each font is made inside a lambda, so no typeface is needed while cards are merely being
    // registered or listed.
    addSpecimen (cards, "Value font (mono 13, regular and bold)", "-12.5 dB  440 Hz  2X  0.98 ms", { []
                                                                                                     { return CvFonts::mono (13.0f, false); },
                                                                                                     []
                                                                                                     { return CvFonts::mono (13.0f, true); } });
    addSpecimen (cards, "Interface font (systemUi as panels set it)", "Clean  Mic Pre  De-Esser  Dynamics", { []
                                                                                                              { return CvFonts::systemUi (14.0f * CvFonts::monoScale, false).withHorizontalScale (0.98f); },
                                                                                                              []
                                                                                                              { return CvFonts::systemUi (14.0f * CvFonts::monoScale, true).withHorizontalScale (0.98f); } });
    addSpecimen (cards, "Title face (Space Grotesk Bold)", "CORVANE", { []
                                                                        { return CvFonts::makeFont (CvFonts::FontOptions().withTypeface (CvFonts::groteskBold()).withHeight (26.0f)); } });
    addSpecimen (cards, "Signature face", "made with care", { []
                                                              { return Branding::getOnlyYouFont (28.0f); } });

    // The swatches take copies of this theme's colours, so the card keeps them whatever theme is
    // in use when it paints.
    const auto theme = cvtheme::Theme::light();
    addSwatches (cards, "Theme colours (light)", { { "metalTop", theme.metalTop }, { "metalBottom", theme.metalBottom }, { "outline", theme.outline }, { "ink", theme.ink }, { "inkSoft", theme.inkSoft }, { "accent", theme.accent }, { "accentAlt", theme.accentAlt }, { "knobFaceTop", theme.knobFaceTop }, { "knobFaceBottom", theme.knobFaceBottom }, { "faceTop disabled", theme.knobFaceTopDisabled }, { "faceBottom disabled", theme.knobFaceBottomDisabled }, { "knobRimTop", theme.knobRimTop }, { "knobRimBottom", theme.knobRimBottom }, { "knobShade", theme.knobShade }, { "knobGlowCore", theme.knobGlowCore }, { "knobPointer", theme.knobPointer }, { "popupTop", theme.popupTop }, { "popupBottom", theme.popupBottom } });
    // Seventeen colours leave the last cell of the third row empty.
    addSwatches (cards, "Header palette (HeaderLook)", { { "metalBaseTop", HeaderLook::metalBaseTop }, { "metalBaseBot", HeaderLook::metalBaseBot }, { "metalShadow", HeaderLook::metalShadow }, { "metalHighlight", HeaderLook::metalHighlight }, { "seamDark", HeaderLook::seamDark }, { "seamLight", HeaderLook::seamLight }, { "inkDark", HeaderLook::inkDark }, { "inkMid", HeaderLook::inkMid }, { "inkLight", HeaderLook::inkLight }, { "accentTeal", HeaderLook::accentTeal }, { "accentOrange", HeaderLook::accentOrange }, { "screenBase", HeaderLook::screenBase }, { "screenInner", HeaderLook::screenInner }, { "screenGlowTeal", HeaderLook::screenGlowTeal }, { "screenGlowOrange", HeaderLook::screenGlowOrange }, { "screwDark", HeaderLook::screwDark }, { "screwLight", HeaderLook::screwLight } });

    // The same size as the next card, so the two can be compared. This one has no checkerboard, so
    // any transparent part shows the plain white card.
    addImage (
        cards, "Cat logo as embedded", 600, 200, []
        { return embeddedImage ("QLF_cat_headphones_png"); },
        false);
    addImage (
        cards, "Cat logo, paper keyed out", 600, 200, []
        { return Branding::getLogoSymbol(); },
        true);
    addImage (
        cards, "Colour symbol", 200, 200, []
        { return embeddedImage ("QLF_color_symbol_png"); },
        true);
    addImage (
        cards, "Monogram (no logo image)", 64, 64, []
        { return Branding::makeMonogram(); },
        false);
}
