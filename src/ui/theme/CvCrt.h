#pragma once

#include <juce_graphics/juce_graphics.h>

#include <initializer_list>

/** Drawing functions that make a rectangle look like a glowing cathode-ray screen set into a metal bezel: the screen
    body, the overlays over what a display drew on it, the power-on static and glowing text. Stateless apart from the
    one noise image every screen shares. Message thread only.

    A display paints drawCrtScreenBase over its area, its content inside the returned content rectangle,
    drawCrtOverlays over the returned glass, and while it boots drawBootStaticOverlay over the glass last. */
namespace CvCrt
{
/** How a screen looks; the defaults are the header's status screen. The text sizes, the row gap and the two text
    colours are carried for the displays, which lay out and colour their own text with them. */
struct Style
{
    float cornerRadius = 9.0f;
    float contentPadding = 7.0f;
    float headlineSize = 15.5f;
    float valueSize = 10.5f;
    float labelSize = 9.0f;
    float rowGap = 2.0f;
    juce::Colour glassTop { 0xff0a1012 };
    juce::Colour glassBottom { 0xff060a0c };
    juce::Colour bezelLight { 0xffd2d6da };
    juce::Colour bezelDark { 0xffc0c4c8 };
    juce::Colour text { 0xff46d6ca };
    juce::Colour textDim { 0xa846d6ca };
    float scanlineAlpha = 0.026f;
    int scanlineSpacing = 4;
    float noiseAlpha = 0.018f;
    float glareAlpha = 0.045f;
    float glareHeight = 0.2f;
    float vignetteAlpha = 0.12f;
};

/** Where a display draws: the glass (the area less 3 px on every side) and the content inside it (the glass less the
    style's contentPadding and 2 px more). Neither is ever of negative size. */
struct ScreenLayout
{
    juce::Rectangle<float> glass;
    juce::Rectangle<float> content;
};

/** One line of screen text, fitted into its bounds on one line. */
struct TextLine
{
    juce::Rectangle<float> bounds;
    juce::String text {};
    float fontSize = 10.0f;
    juce::Justification justification = juce::Justification::centred;
    juce::Colour colour = juce::Colours::white;
    bool glow = false;
    bool bold = false;
    bool mono = false; // the value font instead of the interface font
    float extraKerning = 0.0f;
};

/** The corner radius that fits a rectangle: 0 for a negative wish, else the wish limited to half the short side
    less 0.5. */
float safeRadius (juce::Rectangle<float> area, float wanted);

/** Drop shadow, bezel, glass with its sheen and bottom shade, and the glass's edge lines. */
ScreenLayout drawCrtScreenBase (juce::Graphics& g, juce::Rectangle<float> area, const Style& style);

/** Scanlines and noise (each switched by the environment: CV_SCREEN_SCANLINES on, CV_SCREEN_NOISE off unless set),
    the vignette, the top glare and the glint, clipped to the rounded glass. Nothing below 8 x 8. */
void drawCrtOverlays (juce::Graphics& g, juce::Rectangle<float> glass, const Style& style);

/** The height of the top glare over a screen of that height: glareHeight of it, kept within 5..16 px. */
float glareDepth (float screenHeight, const Style& style);

/** Whether the overlays draw scanlines, and noise, as the environment says now. */
bool scanlinesSwitchedOn();
bool noiseSwitchedOn();

/** The 128 x 128 grey noise texture, made once and shared by every screen. */
juce::Image getNoiseImage();

/** How long a screen's power-on static lasts, in seconds. */
inline constexpr double bootStaticSeconds = 0.55;

/** The strength of the power-on static that long after the screen came on: 0.18 for the first 0.18 s, then falling
    evenly to 0 at bootStaticSeconds, and 0 from then on. */
float bootStaticAmount (double secondsSinceStart);

/** The power-on static of one screen: when it started and whether it still runs. */
struct BootStatic
{
    double startSeconds = 0.0;
    bool active = false;

    /** The amount to draw now; once the static's time is over it ends and gives 0. */
    float amountAt (double nowSeconds);

    /** Whether a timer that animates the static should keep running; ends the static once its time is over. */
    bool keepsRunning (double nowSeconds);
};

/** The power-on static: the noise image tiled at the amount's opacity, scrolling 120 px/s right and 90 px/s down with
    the animation time. Nothing when the amount is 0.001 or less or the area is below 8 x 8. */
void drawBootStaticOverlay (juce::Graphics& g, juce::Rectangle<float> area, float amount, double timeSeconds);

/** The lines, clipped to the area: each with its optional three-ring glow, a faint shadow and the text. Lines with
    empty text or bounds below 2 x 2 are skipped. The style is not read. */
void drawCrtText (juce::Graphics& g, juce::Rectangle<float> clip, std::initializer_list<TextLine> lines, const Style& style);

/** One line in the interface font, plain, clipped to its bounds. */
void drawTextLine (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, float fontSize, juce::Justification justification, juce::Colour colour, bool glow);

/** One centred value in the bold value font, clipped to its bounds. */
void drawValueText (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& text, float fontSize, juce::Colour colour, bool glow);
} // namespace CvCrt
