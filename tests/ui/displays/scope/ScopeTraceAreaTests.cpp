#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeTraceArea.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

namespace
{
const juce::Rectangle<int> areaPlot (20, 44, 528, 190);

/** A trace across the plot of `numPoints` points (off the pixel grid when there are more points than columns), its
    height at each point given by `heightAt (k, t)` for t from 0 to 1. */
juce::Path traceOf (int numPoints, const std::function<float (int, float)>& heightAt)
{
    juce::Path path;
    for (int k = 0; k < numPoints; ++k)
    {
        const auto t = (float) k / (float) (numPoints - 1);
        const juce::Point<float> p { (float) areaPlot.getX() + t * (float) (areaPlot.getWidth() - 1), (float) areaPlot.getBottom() - heightAt (k, t) };
        if (k == 0)
            path.startNewSubPath (p);
        else
            path.lineTo (p);
    }
    return path;
}

struct TraceCase
{
    const char* what;
    juce::Path trace;
};

/** Traces whose edges the renderer's table meets in every way it has: steep and shallow, at the bottom edge, above
    the plot, nearly level across a rounding of its rows, from the plot's bottom-left corner. */
std::vector<TraceCase> traces()
{
    const auto rippled = [] (int k, float t)
    {
        auto height = 40.0f + 30.0f * std::sin (t * 23.0f) + (k % 37 == 5 ? 120.0f : 0.0f);
        if (k % 53 == 20)
            height = 0.0f;
        if (k % 71 == 30)
            height = (float) areaPlot.getHeight() + 8.0f;
        return height;
    };
    return {
        { "rippled, one point per column", traceOf (areaPlot.getWidth(), rippled) },
        { "rippled, more points than columns", traceOf (700, rippled) },
        { "nearly level", traceOf (areaPlot.getWidth(), [] (int k, float)
                                   { return 60.0f + (float) (k % 3) * 0.001f + (float) (k / 40) * 0.3f; }) },
        { "from the bottom-left corner", traceOf (300, [] (int, float t)
                                                  { return 150.0f * t * (1.0f - t) * 4.0f * std::abs (std::sin (t * 9.0f)); }) },
    };
}

/** Clips as a frame's repaint has them (bands of 16 columns with the rows the trace reaches, a few or many) and
    narrow strips anywhere, some at the plot's right edge, some reaching past the plot. */
std::vector<juce::RectangleList<int>> repaintLikeClips()
{
    juce::Random random (76);
    std::vector<juce::RectangleList<int>> clips { juce::RectangleList<int> (areaPlot) };
    for (int i = 0; i < 6; ++i)
    {
        juce::RectangleList<int> clip;
        const auto bandChance = i < 3 ? 0.15f : 0.6f;
        for (int band = 0; band * 16 < areaPlot.getWidth(); ++band)
            if (random.nextFloat() < bandChance)
            {
                const auto top = random.nextInt (areaPlot.getHeight() - 20);
                clip.add ({ areaPlot.getX() + band * 16, areaPlot.getY() + top, 16, 20 + random.nextInt (areaPlot.getHeight() - top - 19) });
            }
        clips.push_back (clip);
    }
    for (int i = 0; i < 6; ++i)
    {
        const auto width = 1 + random.nextInt (i < 3 ? 3 : 40);
        const auto x = i % 3 == 0 ? areaPlot.getRight() - width : areaPlot.getX() - 4 + random.nextInt (areaPlot.getWidth());
        clips.emplace_back (juce::Rectangle<int> (x, areaPlot.getY() - (i % 2) * 20, width, areaPlot.getHeight() + 40));
    }
    return clips;
}

/** A target with something under the fill everywhere, at a scale: colours and alphas that vary from pixel to pixel. */
juce::Image patchyTarget (float scale)
{
    const auto width = juce::roundToInt (600 * scale), height = juce::roundToInt (260 * scale);
    static std::map<int, juce::Image> made; // one per size, copied for each drawing
    auto& image = made[width];
    if (! image.isValid())
    {
        image = juce::Image (juce::Image::ARGB, width, height, false);
        juce::Random random (11);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                image.setPixelAt (x, y, juce::Colour ((juce::uint32) random.nextInt()).withAlpha ((juce::uint8) (x * 7 + y * 3)));
    }
    return image.createCopy();
}

/** Two images of one size hold the same bytes; where not, the first pixel that differs. */
::testing::AssertionResult sameBytes (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData first (a, juce::Image::BitmapData::readOnly), second (b, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth() && std::memcmp (first.getLinePointer (y), second.getLinePointer (y), (size_t) (a.getWidth() * first.pixelStride)) != 0; ++x)
            if (std::memcmp (first.getPixelPointer (x, y), second.getPixelPointer (x, y), (size_t) first.pixelStride) != 0)
                return ::testing::AssertionFailure() << "the pixels at (" << x << ", " << y << ") differ: " << a.getPixelAt (x, y).toString()
                                                     << " against " << b.getPixelAt (x, y).toString();
    return ::testing::AssertionSuccess();
}

const juce::ColourGradient areaGradient { HeaderLook::accentTeal, (float) areaPlot.getX(), (float) areaPlot.getCentreY(), HeaderLook::accentOrange,
                                          (float) areaPlot.getRight(), (float) areaPlot.getCentreY(), false };
constexpr float areaOpacity = 0.3f; // more than the scope's, so that a coverage one off shows in every channel

/** The fill drawn over the patchy target at a scale under a clip, the plot placed away from the target's corner. */
template <typename Fill>
juce::Image filledUnder (const juce::RectangleList<int>& clip, float scale, Fill&& fill)
{
    auto image = patchyTarget (scale);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setOrigin ({ 3, 5 });
    g.reduceClipRegion (clip);
    g.reduceClipRegion (areaPlot);
    fill (g);
    return image;
}

/** The area filled by the renderer. */
void filledByTheRenderer (juce::Graphics& g, const juce::Path& trace)
{
    juce::Path beneath;
    ScopeTraceArea::closeAlongBottom (beneath, trace, areaPlot);
    g.setGradientFill (areaGradient);
    g.setOpacity (areaOpacity);
    g.fillPath (beneath);
}
} // namespace

TEST (ScopeTraceArea, LaysThePixelsTheRenderersFillOfTheAreaDoes)
{
    // Each pixel's coverage comes from the steps the renderer's table would place in its row; a step placed or
    // summed differently, or an edge of the trace left out near a rectangle of the clip, shows as a pixel off.
    for (const auto& [what, trace] : traces())
        for (const auto scale : { 1.0f, 0.65f, 2.0f })
            for (const auto& clip : repaintLikeClips())
            {
                ScopeTraceArea::Scratch scratch;
                const auto ours = filledUnder (clip, scale, [&] (juce::Graphics& g)
                                               { ScopeTraceArea::fill (g, trace, areaPlot, areaGradient, areaOpacity, scratch); });
                ASSERT_EQ ((int) scratch.colours.size(), ours.getWidth()) << "laid by the fill itself, not by the renderer";
                const auto theirs = filledUnder (clip, scale, [&] (juce::Graphics& g)
                                                 { filledByTheRenderer (g, trace); });
                ASSERT_TRUE (sameBytes (ours, theirs)) << what << " at scale " << scale << ", clip " << clip.getBounds().toString();
            }
}

TEST (ScopeTraceArea, UnderAClipOfAnotherShapeTheRendererFillsIt)
{
    const auto trace = traces().front().trace;
    juce::Path round;
    round.addEllipse (areaPlot.toFloat().reduced (40.0f));
    const auto underRound = [&] (auto&& fill)
    {
        auto image = patchyTarget (1.0f);
        juce::Graphics g (image);
        g.reduceClipRegion (round);
        fill (g);
        return image;
    };
    ScopeTraceArea::Scratch scratch;
    const auto ours = underRound ([&] (juce::Graphics& g)
                                  { ScopeTraceArea::fill (g, trace, areaPlot, areaGradient, areaOpacity, scratch); });
    EXPECT_TRUE (sameBytes (ours, underRound ([&] (juce::Graphics& g)
                                              { filledByTheRenderer (g, trace); })));
}
