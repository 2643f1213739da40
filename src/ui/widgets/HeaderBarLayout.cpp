/*
 * Works out where everything in the header sits from its size and the environment's values, then
 * applies it. The order of the calculation matters: the pocket is placed first, the left area ends
 * at it, the logo is sized within that area, the title takes what the logo leaves, and the
 * signature follows the title's width. The utility column hangs on the pocket's right and top
 * edges. The calculation changes no member; resized stores its result, drops the kept pictures and
 * hands the bounds to the children.
 */
#include "ui/widgets/HeaderBar.h"

#include "platform/EnvironmentValues.h"
#include "ui/theme/Branding.h"
#include "ui/theme/FontOptions.h"
#include "ui/widgets/TitleFont.h"

#include <cmath>

namespace
{
using namespace EnvironmentValues;

const juce::String title { HeaderBar::titleText };
const juce::String signature { HeaderBar::signatureText };

/** The header and pocket values the layout reads from the environment each time it runs. */
struct HeaderValues
{
    int edgeTop = readInteger ({ "CV_HEADER_EDGE_TOP", 4, IntegerLimits::clamped (3, 12) });
    int edgeBot = readInteger ({ "CV_HEADER_EDGE_BOT", 4, IntegerLimits::clamped (3, 12) });
    int padX = readInteger ({ "CV_HEADER_PAD_X", 16, IntegerLimits::clamped (10, 22) });
    int padY = readInteger ({ "CV_HEADER_PAD_Y", 4, IntegerLimits::clamped (3, 10) });
    int rightInset = readInteger ({ "CV_HEADER_UTILITY_RIGHT_INSET", 8, IntegerLimits::clamped (4, 18) });
    int rockerH = readInteger ({ "CV_POCKET_ROCKER_H", 30, IntegerLimits::positive (28) });
    int rowGap = readInteger ({ "CV_POCKET_ROW_GAP", 8, IntegerLimits::positive() });
    int gapToScreen = readInteger ({ "CV_POCKET_GAP_TO_SCREEN", 8, IntegerLimits::positive() });
    int screenH = readInteger ({ "CV_POCKET_SCREEN_H", 44, IntegerLimits::positive (38) });
    int padOuter = readInteger ({ "CV_POCKET_PAD_OUTER", 8, IntegerLimits::clamped (6, 12) });
    int bezelPad = readInteger ({ "CV_POCKET_BEZEL_PAD", 8, IntegerLimits::clamped (6, 12) });
    int screwSafe = readInteger ({ "CV_POCKET_SCREW_SAFE", 14, IntegerLimits::clamped (12, 16) });
    int inset = readInteger ({ "CV_POCKET_INSET", 10, IntegerLimits::clamped (8, 12) });
    int pocketW = readInteger ({ "CV_POCKET_W", 240 });
    int wMin = readInteger ({ "CV_POCKET_W_MIN", 220 });
    int wMax = readInteger ({ "CV_POCKET_W_MAX", 260 });
    int yOffset = readInteger ({ "CV_POCKET_Y_OFFSET", 0 });

    /** A pocket width raised to the minimum, or else limited to the maximum. */
    int limitWidth (int width) const { return width < wMin ? wMin : juce::jmin (width, wMax); }
};

/** The nearest integer, halves away from zero. */
int halvesAway (double value)
{
    return (int) std::round (value);
}

bool negative (juce::Rectangle<int> area)
{
    return area.getWidth() < 0 || area.getHeight() < 0;
}

// The height the pocket's rows and frame need, cut where the header is too low. With the default
// values the frame is 14 + 8 + 10 = 32 at each end and the whole is 8 + 60 + 8 + 44 + 64 = 184. An
// inner height of 190 leaves room for 174: the screen gives 6 of the missing 10 and each rocker 2.
// Those are the full cuts, so a lower header still gets 174. Without any room the uncut height is
// returned.
int pocketHeight (const HeaderValues& v, int innerHeight)
{
    const auto frame = v.screwSafe + v.bezelPad + v.inset;
    const auto required = v.rowGap + 2 * v.rockerH + v.gapToScreen + v.screenH + 2 * frame;
    const auto room = innerHeight - 2 * v.padOuter;
    if (room <= 0 || required <= room)
        return required;
    // The screen gives way first, down to 38, then each rocker down to 28.
    const auto overflow = required - room;
    const auto screenCut = juce::jmin (v.screenH - 38, overflow);
    const auto rest = overflow - screenCut;
    // Both rockers shrink alike, so an odd rest is rounded up: 3 px missing takes 2 from each.
    const auto rockerCut = rest > 0 ? juce::jmin (v.rockerH - 28, (rest + 1) / 2) : 0;
    return required - screenCut - 2 * rockerCut;
}

juce::Rectangle<int> placePocket (const HeaderValues& v, juce::Rectangle<int> content, juce::Rectangle<int> inner)
{
    const auto height = pocketHeight (v, inner.getHeight());
    auto width = v.limitWidth (v.pocketW);
    const auto right = content.getRight() - 10;
    auto x = right - width;
    const auto leftKeeps = inner.getX() + 314; // 300 px for the title side and the 14 px gap
    // The pocket narrows to leave the title side its room. With the default values a header 590
    // wide puts the pocket at 324 where 336 is kept, so it shrinks from 240 to 228 and starts at
    // 336.
    if (x < leftKeeps)
    {
        width = v.limitWidth (width - (leftKeeps - x));
        x = juce::jmax (leftKeeps, right - width);
    }
    auto y = content.getHeight() > height ? content.getY() + (content.getHeight() - height) / 2 : content.getY();
    y += v.yOffset;

    // The right edge outranks the title's room once the pocket is at its minimum width: in a
    // header 570 wide a pocket of 220 moves back from 336 to 324, so that it still ends at 544.
    x = x < v.padX + 14 ? v.padX + 14 : juce::jmin (x, right - width);
    y = y < content.getY() ? content.getY() : juce::jmin (y, content.getBottom() - height);
    return { x, y, width, height };
}

juce::Point<int> logoSize (const juce::Image& mark, juce::Rectangle<int> inner, juce::Rectangle<int> left)
{
    const auto within = [&inner] (int side)
    { return side < 40 ? 40 : juce::jmin (side, inner.getHeight() - 4); };
    if (! mark.isValid())
    {
        const auto side = within (halvesAway (0.72 * inner.getHeight()));
        return { side, side };
    }
    // The mark keeps its proportions within both limits. A 200 x 200 mark in an inner height of
    // 150 and a left area of 400 may be 120 high and 96 wide, so it becomes 96 x 96.
    const auto maxH = (double) within (halvesAway (0.8 * inner.getHeight()));
    const auto maxW = juce::jmax (0.24 * left.getWidth(), 48.0);
    const auto scale = juce::jmin (maxW / mark.getWidth(), maxH / mark.getHeight());
    return { halvesAway (mark.getWidth() * scale), halvesAway (mark.getHeight() * scale) };
}

float titleWidthAt (float size)
{
    return CvFonts::lineWidth (makeTitleFont (size), title);
}

// Finds the size at which the signature is as wide as the title. Scaling from the width at 20 is
// only a first estimate, as text need not grow exactly with its size, so the result is measured
// and corrected once: a title of 150 and a signature of 100 at 20 give 30, and if that measures
// 156, the size becomes 28.8. The final limits may leave the two widths different.
float signatureSize (float titleWidth)
{
    const auto w20 = juce::jmax (CvFonts::lineWidth (Branding::getOnlyYouFont (20.0f), signature), 1.0f);
    auto size = titleWidth / w20 * 20.0f;
    const auto w2 = CvFonts::lineWidth (Branding::getOnlyYouFont (size), signature);
    if (w2 > 1.0f)
        size *= titleWidth / w2;
    return juce::jlimit (12.0f, 40.0f, size);
}
} // namespace

HeaderBar::Layout HeaderBar::layOut (int w, int h) const
{
    const HeaderValues v;
    Layout l;
    l.contentArea = { 16, 12, juce::jmax (w - 32, 0), juce::jmax (h - 24, 0) };
    const auto hAvail = juce::jmax (juce::jmax (h - v.edgeTop, 0) - v.edgeBot, 0);
    const juce::Rectangle<int> inner (v.padX + 6, v.edgeTop + v.padY + 10, juce::jmax (w - 2 * v.padX - 12, 0), juce::jmax (hAvail - 2 * v.padY - 20, 0));
    l.innerArea = inner;

    l.pocketBounds = placePocket (v, l.contentArea, inner);
    const auto leftRight = l.pocketBounds.getX() - 14;
    // When the pocket leaves no room, the area gets width 0 and still ends 14 px before the
    // pocket.
    l.leftArea = { juce::jmin (inner.getX(), leftRight), inner.getY(), juce::jmax (leftRight - inner.getX(), 0), inner.getHeight() };
    const auto left = l.leftArea;

    const auto logo = logoSize (this->logo.mark, inner, left);
    const auto titleX0 = left.getX() + logo.x + 12;
    l.titleFontSize = juce::jlimit (34.0f, 64.0f, 0.54f * (float) inner.getHeight()) * 1.08f;
    if (l.titleFontSize > 24.0f)
    {
        // Shrinks the title by half a point at a time until it fits with 1.5 % to spare. The loop
        // ends at 24 or just under, even if the title is still too wide.
        const auto maxTitle = (float) juce::jmax (left.getRight() - titleX0 - 8, 1) * 0.985f;
        while (titleWidthAt (l.titleFontSize) > maxTitle && l.titleFontSize > 24.0f)
            l.titleFontSize -= 0.5f;
    }
    l.titleWidth = titleWidthAt (l.titleFontSize);
    const auto titleH = juce::jmax ((int) std::ceil (l.titleFontSize / 1.08f), 30);

    // The title is centred in the space right of the logo: with a left area of 400, a logo of 96
    // and a title of 200, 52 px stay free on either side. Below 12 px a side it starts 12 px after
    // the logo instead.
    const auto halfGap = halvesAway ((left.getWidth() - logo.x - l.titleWidth) / 2.0);
    const auto titleX = halfGap < 12 ? titleX0
                                     : juce::jmin (juce::jmax (left.getRight() - halvesAway (l.titleWidth), titleX0), left.getX() + logo.x + halfGap);

    l.signatureFontSize = signatureSize (l.titleWidth);
    const auto sigH = (int) std::ceil (Branding::getOnlyYouFont (l.signatureFontSize).getHeight());

    const auto gap = juce::jmax (halvesAway (0.06 * titleH), 2);
    const auto burstH = juce::jlimit (10, 16, halvesAway (0.34 * titleH));
    // Title, burst and signature form one stack, centred on the same line as the logo. A title
    // height of 54 gives gaps of 3 and a burst of 16, its upper limit.
    const auto total = titleH + gap + burstH + gap + sigH;
    const auto centreY = left.getY() + left.getHeight() / 2;
    const auto top = centreY - total / 2;
    const auto roundedTitleWidth = halvesAway (l.titleWidth);

    l.logoArea = { left.getX(), centreY - logo.y / 2, logo.x, logo.y };
    l.titleArea = { titleX, top, left.getRight() - titleX, titleH };
    l.burstArea = { titleX, top + titleH + gap, juce::jmax (roundedTitleWidth, 1), burstH };
    l.signatureArea = { titleX, l.burstArea.getBottom() + gap, juce::jmax (roundedTitleWidth, 1, left.getRight() - titleX), sigH };
    l.titleBlock = l.titleArea.isEmpty() ? l.signatureArea : l.signatureArea.isEmpty() ? l.titleArea
                                                                                       : l.titleArea.getUnion (l.signatureArea);
    l.revisionArea = { inner.getX(), v.edgeTop + v.padY + 14, juce::jmax (l.pocketBounds.getX() - inner.getX() - 6, 0), 14 };

    // The utility column right of the pocket: the gear, and the "FX" button under it.
    const auto utilRight = juce::jmax (w - v.rightInset, inner.getRight());
    auto utilLeft = l.pocketBounds.getRight() + 4;
    // The column is moved left if fewer than 22 px remain for a button. With the default values
    // and a header 800 wide it would start at 778, but must end at 792, so it starts at 770.
    utilLeft = utilLeft < inner.getX() ? inner.getX() : juce::jmin (utilLeft, utilRight - 22);
    const auto cx = utilLeft + (utilRight - utilLeft) / 2 - 11;
    const auto gearX = cx < utilLeft ? utilLeft : juce::jmin (cx, utilRight - 22);
    // The gear stays at least 48 px above the inner area's bottom where that allows: 22 for
    // itself, 4 for the gap and 22 for the "FX" button.
    const auto gearY = l.pocketBounds.getY() + 2 < inner.getY() ? inner.getY() : juce::jmin (l.pocketBounds.getY() + 2, inner.getBottom() - 48);
    l.gearBounds = { gearX, gearY, 22, 22 };
    l.fxBounds = { cx, l.gearBounds.getBottom() + 4, 22, 22 };

    // A size can fall below zero in a narrow header: a left area of width 0 with a 48 px logo
    // starts the title 60 px past its right edge, which gives titleArea a width of -60.
    l.invalid = negative (l.leftArea) || negative (l.pocketBounds) || negative (l.logoArea) || negative (l.titleBlock) || negative (l.titleArea) || negative (l.signatureArea);
    return l;
}

void HeaderBar::resized()
{
    layout = layOut (getWidth(), getHeight());
    logoArea = layout.logoArea;
    // The kept pictures were painted for the former layout, so all of them are dropped and painted
    // again at their next use.
    for (auto* picture : { &logoPicture, &titlePicture, &signaturePicture })
        picture->invalidate();
    for (auto& picture : logoStepPictures)
        picture.invalidate();
    burstStepPictures.clear();
    pocket.setBounds (layout.pocketBounds);
    pocket.headerInnerHeight = layout.innerArea.getHeight();
    gearButton.setBounds (layout.gearBounds);
    fxButton.setBounds (layout.fxBounds);
}
