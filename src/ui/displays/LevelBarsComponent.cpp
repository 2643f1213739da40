/*
 * Turns the block peaks of two channels into moving bar, marker and glow levels and paints them
 * between kept pictures. A tick advances both channel states and asks for repaints only when they
 * changed; a paint reads the states without advancing them. The look and layout stored by a paint
 * link the two: the tick works out its areas with that look, and a paint that finds either one
 * different drops the pictures first.
 */
#include "ui/displays/LevelBarsComponent.h"

#include "platform/EnvironmentValues.h"
#include "ui/displays/LevelBarsDrawing.h"
#include "ui/displays/PeakHoldTiming.h"

#include <cmath>

namespace
{
/** A look or tuning value: the fallback when the variable is unset or empty, else the leading number of its text. */
float envFloat (const char* name, float fallback)
{
    if (name == nullptr || *name == 0)
        return fallback;
    return (float) EnvironmentValues::readNumber ({ name, fallback });
}

/** A time constant in seconds from a variable in milliseconds, used only when greater than 0, then limited. */
float timeConstant (const char* name, float defaultSeconds, float lowest, float highest)
{
    // The fallback of 0 stands for "not set", so an unset, zero or negative variable ends at
    // defaultSeconds. For the attack, 1 ms becomes 0.001 s and is then raised to 0.002 s.
    const auto ms = envFloat (name, 0.0f);
    return juce::jlimit (lowest, highest, ms > 0.0f ? ms / 1000.0f : defaultSeconds);
}

struct Ballistics
{
    // Time constants in seconds, shared by both channels.
    float attack, release;
    PeakHoldTiming hold;
};

float targetDb (float peak)
{
    // Keeps zero, negative and non-finite peaks away from the logarithm. The threshold equals -140
    // dB, far below the floor, so no visible level is lost; 0.5 gives about -6 dB.
    if (! std::isfinite (peak) || peak <= 1.0e-7f)
        return LevelBarsComponent::floorDb;
    return juce::jlimit (LevelBarsComponent::floorDb, LevelBarsComponent::ceilingDb, 20.0f * std::log10 (peak));
}

void step (LevelBarsComponent::ChannelState& s, float peak, float dt, const Ballistics& b)
{
    constexpr auto floorDb = LevelBarsComponent::floorDb;
    constexpr auto ceilingDb = LevelBarsComponent::ceilingDb;
    const auto target = targetDb (peak);
    const auto tau = juce::jmax (0.0001f, s.barDb < target ? b.attack : b.release);
    // The exponential makes the motion independent of the tick rate: two 10 ms steps towards a
    // steady target end where one 20 ms step does. From -60 towards 0 dB, a step as long as tau
    // leaves about -22 dB.
    s.barDb = target + (s.barDb - target) * std::exp (-dt / tau);

    auto remaining = s.holdRemainingMs;
    // Equality counts too, so a bar resting level with its marker restarts the hold at every tick.
    if (s.barDb >= s.peakDb)
    {
        s.peakDb = s.barDb;
        remaining = (float) b.hold.holdMs;
    }
    else
    {
        // The tick that uses up the hold already falls for its whole dt: at 12 dB per second and
        // 0.05 s the marker drops 0.6 dB, stopping at the bar.
        remaining -= 1000.0f * dt;
        if (remaining <= 0.0f)
            s.peakDb = juce::jmax (s.peakDb - (float) b.hold.fallDbPerSecond * dt, s.barDb);
    }
    s.barDb = juce::jlimit (floorDb, ceilingDb, s.barDb);
    s.peakDb = juce::jlimit (floorDb, ceilingDb, s.peakDb);
    s.holdRemainingMs = juce::jmax (0.0f, remaining);

    // Follows the bar as just updated and limited, so this comes last; it rises faster than it
    // fades.
    const auto glowTau = s.barDb > s.glowDb ? 0.08f : 0.25f;
    s.glowDb = juce::jlimit (floorDb, ceilingDb, s.barDb + (s.glowDb - s.barDb) * std::exp (-dt / glowTau));
}
} // namespace

void LevelBarsComponent::setLevelsWithDt (float dt, float leftPeak, float rightPeak)
{
    // Must come before the lower limit, which would turn a zero dt into 1/240 s instead of 1/30 s.
    // Long gaps are not limited: the bar then lands practically on its target.
    if (! std::isfinite (dt) || dt <= 0.0f)
        dt = 1.0f / 30.0f;
    dt = juce::jmax (dt, 1.0f / 240.0f);

    const Ballistics ballistics { timeConstant ("CV_METER_BAR_ATTACK_MS", 0.015f, 0.002f, 0.25f),
                                  timeConstant ("CV_METER_BAR_RELEASE_MS", 0.16f, 0.01f, 1.0f),
                                  PeakHoldTiming::read (0.65, 8.0) };
    const auto before = channels;
    step (channels[0], leftPeak, dt, ballistics);
    step (channels[1], rightPeak, dt, ballistics);
    // The hold time takes part in this comparison, so a marker that merely holds still leads to
    // repaintMoved, whose effective levels leave that time out.
    if (channels != before)
        repaintMoved (before);
}

void LevelBarsComponent::repaintMoved (const std::array<ChannelState, 2>& before)
{
    const auto layout = LevelBarsLayout::forSize (getWidth(), getHeight());
    if (layout.wellOnly() || ! layout.hasContent() || ! layout.drawsBars())
    {
        repaint();
        return;
    }
    // A bar whose levels moved changes pixels only where what it draws moved or changed colour, under the look the
    // bars were last painted with (a paint that finds another look repaints the whole).
    const auto was = effectiveLevels (imagesLook, before), now = effectiveLevels (imagesLook, channels);
    // Changed areas carry spare pixels and can reach past the edges, so they are cut to the
    // surface and the component.
    const auto surface = LevelBarsDrawing::surfaceArea (layout).getIntersection (getLocalBounds());
    for (size_t bar = 0; bar < 2; ++bar)
        for (const auto& moved : LevelBarsDrawing::changedArea (layout, bar, was[bar], now[bar], imagesLook))
            if (const auto area = moved.getIntersection (surface); ! area.isEmpty())
                repaint (area);
}

std::array<EffectiveLevels, 2> LevelBarsComponent::effectiveLevels (const LevelBarsLook& look, const std::array<ChannelState, 2>& states)
{
    std::array<EffectiveLevels, 2> levels;
    for (size_t i = 0; i < 2; ++i)
    {
        // Test levels win over forced ones. Both ignore the states, so a tick then compares equal
        // levels before and after.
        if (look.testMode)
            levels[i] = { look.testDb[i], look.testPeakDb[i], look.testDb[i] };
        else if (look.forceOn)
            levels[i] = { look.forceDb, look.forceDb, look.forceDb };
        else
            levels[i] = { states[i].barDb, states[i].peakDb, states[i].glowDb };
    }
    return levels;
}

void LevelBarsComponent::setBackground (std::function<void (juce::Graphics&)> paintBackground)
{
    background = std::move (paintBackground);
    const auto coverage = background ? PictureCache::Coverage::opaque : PictureCache::Coverage::partial;
    underneath.setCoverage (coverage);
    // JUCE skips painting what lies behind an opaque component, so the callback has to cover every
    // pixel.
    setOpaque (background != nullptr);
    repaint();
}

void LevelBarsComponent::backgroundChanged()
{
    invalidateImages();
    repaint();
}

void LevelBarsComponent::invalidateImages()
{
    for (auto* image : { &underneath, &bed, &top })
        image->invalidate();
}

void LevelBarsComponent::paintBackground (juce::Graphics& g) const
{
    if (! background)
        return;
    // Keeps the callback's clip, origin and colour changes from reaching the painting that
    // follows.
    const juce::Graphics::ScopedSaveState saved (g);
    background (g);
}

void LevelBarsComponent::paint (juce::Graphics& g)
{
    const auto look = LevelBarsLook::fromEnvironment();
    const auto layout = LevelBarsLayout::forSize (getWidth(), getHeight());
    // Returns before the stored look and layout are touched, so they still describe the pictures.
    if (layout.wellOnly())
    {
        paintBackground (g);
        LevelBarsDrawing::paintPlainWell (g, layout);
        return;
    }
    if (! (look == imagesLook && layout == imagesLayout))
    {
        invalidateImages();
        // A look that changed while only the bars were being repainted shows everywhere at the next paint.
        if (layout == imagesLayout)
            repaint();
        // Stored before the requested repaint arrives, so that paint finds them equal and does not
        // ask again.
        imagesLook = look;
        imagesLayout = layout;
    }
    paintFromImages (g, layout, look);
}

void LevelBarsComponent::paintFromImages (juce::Graphics& g, const LevelBarsLayout& layout, const LevelBarsLook& look)
{
    using namespace LevelBarsDrawing;
    underneath.draw (g, layout.width, layout.height, [&] (juce::Graphics& picture)
                     {
                         paintBackground (picture);
                         paintUnderneath (picture, layout, look); });
    if (! layout.hasContent() || ! layout.drawsBars())
        return;

    const auto surface = surfaceArea (layout);
    const auto drawSurface = [&] (PictureCache& cache, auto paintLayer)
    {
        // Undoes the origin shift before the next layer, which draws in component coordinates.
        const juce::Graphics::ScopedSaveState saved (g);
        g.setOrigin (surface.getPosition());
        cache.draw (g, surface.getWidth(), surface.getHeight(), [&] (juce::Graphics& picture)
                    {
                        // Lets the layer paint in component coordinates: with the surface at (4,
                        // 6), point (10, 10) lands on picture pixel (6, 4) and is laid back at
                        // (10, 10).
                        picture.setOrigin (-surface.getPosition());
                        paintLayer (picture, layout, look); });
    };

    // A tick repaints little but the lit columns and the markers: every layer is laid over the whole clip, each once,
    // and the lit columns and markers clip themselves to where they draw.
    const auto levels = effectiveLevels (look, channels);
    // The order is back to front: the bed lies over the columns, the bloom over the bed, and the
    // top over everything.
    paintLevels (g, layout, levels, look, &wellCorners);
    drawSurface (bed, paintBed);
    paintBloom (g, layout, levels, look, &glowCorners);
    drawSurface (top, paintTop);
}
