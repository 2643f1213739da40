/*
 * Paints the scope in two passes: paint lays the still case, and the plot surface's callback runs
 * paintPlot for what lies inside the plot. paintPlot puts the screen's face down first, then
 * drawOverFace stacks the moving layers on it from back to front, with the glass and the hover
 * readout last. What seldom changes is drawn from pictures in paintCaches, and a key or a
 * remembered mode decides when such a picture is painted again. The context handed to paintPlot
 * must have its origin at the panel's corner, because the case picture is panel-sized and the
 * plot's rectangle is given in panel coordinates.
 */
#include "ui/displays/scope/ScopePanel.h"

#include "ui/common/UiClock.h"
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopeHoverReadout.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeOverlayLayer.h"
#include "ui/displays/scope/ScopePaintCaches.h"
#include "ui/displays/scope/ScopePlotSurface.h"
#include "ui/displays/scope/ScopeReadoutChip.h"
#include "ui/displays/scope/ScopeScreen.h"
#include "ui/displays/scope/ScopeSpectrum.h"
#include "ui/displays/scope/ScopeTraceArea.h"
#include "ui/displays/scope/ScopeTraceStrokes.h"
#include "ui/render/ImageBlit.h"
#include "ui/theme/CvCrt.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"
#include "ui/theme/Shading.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{
using Shading::faded;
using Shading::tone;
using Layer = ScopeOverlayAnimation::Layer;

const juce::PathStrokeType::JointStyle curvedJoints = juce::PathStrokeType::curved;

juce::PathStrokeType softStroke (float thickness) { return { thickness, curvedJoints, juce::PathStrokeType::rounded }; }

/** The trace's colours from teal at the plot's left edge to orange at its right, across its middle row. */
juce::ColourGradient traceGradient (juce::Colour left, juce::Colour right, juce::Rectangle<int> plot)
{
    const auto y = (float) plot.getY() + (float) plot.getHeight() / 2.0f;
    return { left, (float) plot.getX(), y, right, (float) plot.getRight(), y, false };
}

/** Draws a plot-sized picture at the plot's corner. */
template <typename PaintPicture>
void drawInPlot (juce::Graphics& g, PictureCache& picture, juce::Rectangle<int> plot, PaintPicture&& paintPicture)
{
    // The origin goes to the plot's corner so that the picture is laid from (0, 0), and inside the
    // picture it goes back by the same amount, so painters keep to panel coordinates. With the
    // plot at (12, 40), a painter's point (12, 40) lands on the picture's pixel (0, 0).
    const juce::Graphics::ScopedSaveState saved (g);
    g.setOrigin (plot.getPosition());
    picture.draw (g, plot.getWidth(), plot.getHeight(), [&] (juce::Graphics& inPicture)
                  {
                      inPicture.setOrigin (-plot.getPosition());
                      paintPicture (inPicture); });
}
} // namespace

juce::Colour ScopePanel::modeAccent() const noexcept
{
    // Kept pictures are painted in this colour, so they must be dropped when the mode changes:
    // caseMode, glassMode and the grid's and source label's keys see to that.
    return currentMode == ScopeMode::output ? HeaderLook::accentOrange : HeaderLook::accentTeal;
}

void ScopePanel::paint (juce::Graphics& g)
{
    paintScreen (g);
    if (! plotSurface->isVisible())
        drawBootStatic (g); // with no plot to show it on, the static still ends on time
}

void ScopePanel::paintPlot (juce::Graphics& g)
{
    drawPlotFace (g);

    // While the face is one picture and the plot's edges lie on whole pixels, everything over the face is drawn
    // clipped to the plot's rectangle, which keeps the renderer's blits on their fast path, and the face is laid
    // back over the corners that the screen's rounding leaves out.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // A scale of 2 passes and 1.5 does not, since an odd plot edge would then fall on half a
    // pixel. With the mic-pre curve showing, the face is built in layers, so the rounded clip is
    // used then too.
    const auto facePicture = ! micPreCurveShows() && scale == std::round (scale);
    {
        const juce::Graphics::ScopedSaveState onScreen (g);
        if (facePicture)
            g.reduceClipRegion (plotBounds);
        else
            g.reduceClipRegion (ScopeScreen::screenShape (plotBounds));
        drawOverFace (g);
    }
    // Comes after the layers, because it has to cover what they painted into the corners under the
    // rectangular clip.
    if (facePicture)
        paintCaches->faceCorners.lay (g, plotBounds, paintCaches->caseWithGrid.paints(), [this] (juce::Graphics& face)
                                      { drawCaseWithGrid (face); });
}

void ScopePanel::drawOverFace (juce::Graphics& g)
{
    // The order of the calls is the stacking order, so moving one changes what covers what.
    const auto& o = *overlays;
    // The view's own fade and its layer's emphasis multiply: 0.5 and 0.4 draw it at an alpha of
    // 0.2.
    if (o.cleanFade > 0.01f && o.layerEmphasis[Layer::cleanLayer] > 0.01f)
        drawCleanToolView (g, plotBounds, o.cleanFade * o.layerEmphasis[Layer::cleanLayer]);
    drawSpectrumTrace (g);
    drawSectionOverlays (g);
    drawBootStatic (g);

    // This call also moves the readout's opacity on and drops a faded report, so it must run even
    // while the readout is too faint to see.
    if (currentFocus.has_value())
        drawFocusReadout (g);
    // A reduction of 6 dB gives 0.25, and anything from 24 dB up gives 1.
    const auto limiterLevel = juce::jlimit (0.0f, 1.0f, o.limiterGrSmooth / 24.0f);
    const auto outputEmphasis = o.layerEmphasis[Layer::outputLayer];
    // The held peak keeps the meter on screen after the reduction itself has gone back to zero.
    if (o.limiterView.active && outputEmphasis > 0.01f && (limiterLevel > 0.001f || o.limiterMeterPeak.value > 0.001f))
        drawAtEmphasis (g, outputEmphasis, [&] (juce::Graphics& target)
                        { drawLimiterMeter (target, limiterLevel); });
    // Takes its own route instead of drawAtEmphasis because it can copy its kept still part into
    // the layer.
    if (const auto dynamicsEmphasis = o.layerEmphasis[Layer::dynamicsLayer]; dynamicsEmphasis > 0.01f)
        drawDynamicsAtEmphasis (g, paintCaches->overlayLayer, plotBounds, dynamicsEmphasis);
    drawSourceLabel (g);
    drawMasterAutoWorkingOverlay (g, plotBounds);
    drawGlass (g);
    drawHoverReadout (g);
}

void ScopePanel::paintScreen (juce::Graphics& g)
{
    auto& caches = *paintCaches;
    // The mode is not part of the draw call below, so a change of it has to invalidate the picture
    // by hand. caseMode starts empty, which equals neither mode, so the first paint invalidates as
    // well.
    if (caches.caseMode != currentMode)
        caches.screenCase.invalidate();
    caches.caseMode = currentMode;
    caches.screenCase.draw (g, getWidth(), getHeight(), [this] (juce::Graphics& picture)
                            { ScopeScreen::paintCase (picture, { getWidth(), getHeight(), topBarBounds, screenBounds, plotBounds }, modeAccent()); });
}

void ScopePanel::drawPlotFace (juce::Graphics& g)
{
    auto& caches = *paintCaches;
    const auto eqView = eqEditing->eqState.enabled;
    const ScopePaintCaches::GridKey key { plotBounds, currentMode, eqView, sampleRate };
    // This check must come before any drawing of the face, since both grid pictures take their
    // labels from this image.
    if (! caches.gridLabelImage.isValid() || ! caches.gridLabelKey.has_value() || ! caches.gridLabelKey->sameAs (key))
    {
        // An image needs at least one pixel each way, so an empty plot gets one of 1 by 1. It
        // counts as valid and is not made again on the next paint.
        caches.gridLabelImage = juce::Image (juce::Image::ARGB, std::max (plotBounds.getWidth(), 1), std::max (plotBounds.getHeight(), 1), true);
        juce::Graphics labels (caches.gridLabelImage);
        labels.setOrigin (-plotBounds.getPosition());
        ScopeScreen::paintGridLabels (labels, plotBounds, sampleRate, eqView, modeAccent());
        caches.gridLabelKey = key;
        ++caches.gridLabelBuilds;
        // Both pictures contain these labels and grid lines that depend on the same key, so they
        // go stale together with the image.
        caches.grid.invalidate();
        caches.caseWithGrid.invalidate();
    }
    if (! micPreCurveShows())
    {
        drawCaseWithGrid (g); // nothing goes between the case and the grid
        return;
    }
    // The curve belongs over the face and under the grid lines, so case and grid come from
    // separate pictures here. The clip is set after the case is laid, and holds the curve and grid
    // inside the screen's rounding.
    paintScreen (g);
    const juce::Graphics::ScopedSaveState onScreen (g);
    g.reduceClipRegion (ScopeScreen::screenShape (plotBounds));
    drawMicPreCurve (g);
    drawInPlot (g, caches.grid, plotBounds, [this] (juce::Graphics& picture)
                { paintGridAndLabels (picture); });
}

bool ScopePanel::micPreCurveShows() const
{
    // paintPlot and drawPlotFace both ask this and must get the same answer within one paint: the
    // corners are laid back only when the face came from the single picture.
    const auto& curve = spectrum->micPre;
    return ! curve.micPreDeltaPath.isEmpty() && curve.micPreCurveFade > 0.01f;
}

void ScopePanel::paintGridAndLabels (juce::Graphics& g) const
{
    ScopeScreen::paintGrid (g, plotBounds, sampleRate, eqEditing->eqState.enabled, modeAccent());
    // JUCE draws images at the current colour's opacity, so an opaque colour is set to keep the
    // grid's last colour from fading the labels.
    g.setColour (juce::Colours::white);
    layImage (g, paintCaches->gridLabelImage, juce::AffineTransform::translation (plotBounds.getPosition().toFloat()));
}

void ScopePanel::drawCaseWithGrid (juce::Graphics& g)
{
    // Has no mode check of its own: drawPlotFace invalidates this picture when the grid's key,
    // which holds the mode, changes.
    paintCaches->caseWithGrid.draw (g, getWidth(), getHeight(), [this] (juce::Graphics& picture)
                                    {
                                        ScopeScreen::paintCase (picture, { getWidth(), getHeight(), topBarBounds, screenBounds, plotBounds }, modeAccent());
                                        // Clipping after the case lets the case fill the whole
                                        // opaque picture while the grid and labels stop at the
                                        // screen's rounding.
                                        picture.reduceClipRegion (ScopeScreen::screenShape (plotBounds));
                                        paintGridAndLabels (picture); });
}

void ScopePanel::drawMicPreCurve (juce::Graphics& g) const
{
    const auto& curve = spectrum->micPre;
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (plotBounds);
    // Faint, under the spectrum, but seen: at full drive the curve reaches its strongest alpha of 0.2.
    const auto a = std::min (0.2f, 0.2f * curve.micPreCurveFade);
    g.setColour (faded (HeaderLook::accentOrange, a));
    g.strokePath (curve.micPreDeltaPath, softStroke (4.0f));
    // The area is fainter than its line: at a fade of 0.5 the line has an alpha of 0.1 and the
    // area 0.06.
    g.setColour (faded (HeaderLook::accentOrange, 0.6f * a));
    juce::Path area;
    ScopeTraceArea::closeAlongBottom (area, curve.micPreDeltaPath, plotBounds);
    g.fillPath (area);
}

void ScopePanel::drawSpectrumTrace (juce::Graphics& g) const
{
    const auto& path = spectrum->spectrumPath;
    if (path.isEmpty())
        return;
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (plotBounds);
    const auto accent = modeAccent();

    // The strokes follow the mode's accent, while the fill laid over them runs from teal to orange
    // in both modes.
    ScopeTraceStrokes::draw (g, path, plotBounds, accent, paintCaches->traceScratch);
    ScopeTraceArea::fill (g, spectrum->tracePoints.xy, plotBounds, traceGradient (tone (HeaderLook::accentTeal, 0xf2), tone (HeaderLook::accentOrange, 0xf2), plotBounds),
                          0.042f, paintCaches->traceArea);
}

template <typename Draw>
void ScopePanel::drawAtEmphasis (juce::Graphics& g, float emphasis, Draw&& draw)
{
    // The scratch image is shared with the dynamics layer, so these calls must not be nested: an
    // inner one could overwrite the outer one's unfinished picture.
    ScopeOverlayLayer::draw (g, paintCaches->overlayLayer, plotBounds, emphasis, std::forward<Draw> (draw));
}

void ScopePanel::drawSectionOverlays (juce::Graphics& g)
{
    const auto& o = *overlays;
    const auto area = plotBounds;
    // The three tape parts are drawn in one call, so they fade as a single layer and not each on
    // its own.
    if (o.tapeSmooth[0] > 0.01f)
        drawAtEmphasis (g, o.layerEmphasis[Layer::tapeLayer], [&] (juce::Graphics& target)
                        {
                            drawTapeTiltOverlay (target, area);
                            drawTapeHazeOverlay (target, area);
                            drawTapeDriveIndicator (target, area); });
    const auto eqEmphasis = o.layerEmphasis[Layer::eqLayer];
    auto& caches = *paintCaches;
    const auto& eq = eqEditing->eqState;
    // Whatever else drawFilterOverlay comes to depend on must join this key, or the kept picture
    // goes stale. The filters stand outside the EQ test below, so they can show while the EQ is
    // off.
    const ScopePaintCaches::FilterKey filterKey { area, sampleRate, eq.hpfHz, eq.lpfHz };
    ScopeOverlayLayer::drawKept (g, caches.filterOverlay, filterKey, area, eqEmphasis, [&] (juce::Graphics& target)
                                 { drawFilterOverlay (target, area); });
    if (eq.enabled && eqEmphasis >= 0.01f)
    {
        // Must run before the key is made, because a rebuild raises eqCurveBuilds, and that count
        // tells the kept picture that the curve is new.
        rebuildEqCurveIfDirty();
        const auto drawEq = [&] (juce::Graphics& target)
        { drawEqOverlay (target, area); };
        // The live picture changes on every frame, so keeping it would gain nothing; it is drawn
        // afresh.
        if (eqColourPictureLive())
            drawAtEmphasis (g, eqEmphasis, drawEq);
        else
            ScopeOverlayLayer::drawKept (g, caches.eqOverlay, ScopePaintCaches::EqKey { area, sampleRate, eq, caches.eqCurveBuilds, draggedNode }, area, eqEmphasis, drawEq);
    }
    if (o.deEsserView.on)
        drawAtEmphasis (g, o.layerEmphasis[Layer::deEsserLayer], [&] (juce::Graphics& target)
                        { drawDeEsserOverlay (target, area); });
    if (o.micPreView.on && o.micPreView.drive > 0.02f)
        drawAtEmphasis (g, o.layerEmphasis[Layer::micPreLayer], [&] (juce::Graphics& target)
                        { drawMicPreFocusOverlay (target, area); });
}

void ScopePanel::rebuildEqCurveIfDirty()
{
    auto& eq = *eqEditing;
    if (! eq.eqCurveDirty)
        return;
    eq.eqCurvePath.clear();
    // The mark is cleared before the size and rate are tested, so on an unusable plot the path
    // stays empty and later paints return at once until the curve is marked again.
    eq.eqCurveDirty = false;
    // At 48 kHz the curve ends at 20 kHz, at 32 kHz it ends at 16 kHz.
    const auto fmax = std::min (0.5 * sampleRate, 20000.0);
    const auto w = plotBounds.getWidth(), h = plotBounds.getHeight();
    if (w < 5 || h < 5 || sampleRate <= 0.0 || fmax <= 20.0)
        return;

    ++paintCaches->eqCurveBuilds;
    const auto points = std::max (w, 256);
    // A path stores three floats for a point: a marker, x and y.
    eq.eqCurvePath.preallocateSpace (3 * points);
    for (int i = 0; i < points; ++i)
    {
        // At least 256 points means the divisor is never zero, and the last point has t = 1, so it
        // falls exactly on fmax.
        const auto t = (double) i / (double) (points - 1);
        // Equal steps of t are equal ratios of frequency: with fmax at 20 kHz, t = 0.5 gives about
        // 632 Hz.
        const auto response = computeEqResponseDb ((float) (20.0 * std::pow (fmax / 20.0, t)));
        const auto x = (float) plotBounds.getX() + (float) t * (float) (w - 1);
        // 0 dB lies at mid-height, and the ends of the range at the plot's edges. On a plot 360 px
        // high, +6 dB sits 360 * 24 / 36 = 240 px above the bottom.
        const auto y = (float) plotBounds.getBottom() - (float) h * (juce::jlimit (-18.0f, 18.0f, response) + 18.0f) / 36.0f;
        if (i == 0)
            eq.eqCurvePath.startNewSubPath (x, y);
        else
            eq.eqCurvePath.lineTo (x, y);
    }
}

void ScopePanel::drawBootStatic (juce::Graphics& g)
{
    if (! bootActive)
        return;
    const auto now = UiClock::current().highResolutionMs() * 0.001;
    // The test is whether there is an amount, not how large it is, so zero still counts as
    // running. Having none ends the static.
    if (const auto amount = ScopeScreen::bootStaticAmount (now - bootStartTime))
        CvCrt::drawBootStaticOverlay (g, plotBounds.toFloat(), *amount, now);
    else
        bootActive = false;
}

void ScopePanel::drawSourceLabel (juce::Graphics& g) const
{
    const auto box = plotBounds.reduced (6);
    const auto text = box.withTop (box.getBottom() - 16).withWidth (juce::jlimit (0, 80, box.getWidth())); // where the text can go
    // A repaint that touches only other parts of the plot stops here.
    if (! g.clipRegionIntersects (text))
        return;
    // The label stays with the mode and the plot's size: it comes from its picture, with room around the text for
    // the glyphs' edges.
    const auto area = text.expanded (2).getIntersection (plotBounds);
    paintCaches->sourceLabel.draw (
        g, { currentMode, area }, [&]
        { return area; },
        [&] (juce::Graphics& picture)
        {
                                       const bool output = currentMode == ScopeMode::output;
                                       picture.setColour (tone (output ? HeaderLook::accentOrange.brighter (0.15f) : HeaderLook::accentTeal.brighter (0.25f), 0x38));
                                       picture.setFont (CvFonts::mono (11.0f, true));
                                       picture.drawText (output ? "OUTPUT" : "INPUT", box, juce::Justification::bottomLeft, true); });
}

void ScopePanel::drawGlass (juce::Graphics& g)
{
    auto& caches = *paintCaches;
    // The mode is checked by hand as in paintScreen, since the glass is tinted with the accent.
    if (caches.glassMode != currentMode)
        caches.glass.invalidate();
    caches.glassMode = currentMode;
    // Most of the plot has no glass on it: the picture is laid only where it holds something.
    drawInPlot (g, caches.glass, plotBounds, [this] (juce::Graphics& picture)
                { ScopeScreen::paintGlass (picture, plotBounds, modeAccent()); });
}

void ScopePanel::drawHoverReadout (juce::Graphics& g) const
{
    const auto& o = *overlays;
    const bool running = isTimerRunning();
    // With the timer stopped nothing moves the fade along, so the plain hover flag decides and the
    // readout is drawn at full strength.
    if (draggedNode != DraggedNode::none || ! (running ? o.hoverFade >= 0.02f : o.hoverActive))
        return;

    // Once the pointer has left the plot, the last hover position stands in for it, so the readout
    // can fade out where it was.
    auto point = pointer().position;
    if (! plotBounds.contains (point))
        point = o.hoverPos.toInt();
    const auto& s = *spectrum;
    const auto reading = ScopeHoverReadout::at (point.x, plotBounds, sampleRate, { s.transform().size(), s.transform().numBins(), s.displaySpectrum.data() });
    if (! reading.has_value())
        return;

    const auto fade = running ? o.hoverFade : 1.0f;
    const auto accent = modeAccent();
    const auto x = (float) juce::jlimit (plotBounds.getX(), plotBounds.getRight(), point.x);
    const auto top = (float) plotBounds.getY(), bottom = (float) plotBounds.getBottom();
    // A wide faint line under a thin strong one gives the cursor its glow.
    g.setColour (faded (accent, 0.1f * fade));
    g.drawLine (x, top, x, bottom, 3.0f);
    g.setColour (faded (accent, 0.55f * fade));
    g.drawLine (x, top, x, bottom, 1.0f);

    if (ScopeHoverReadout::showsDot (reading->levelDb, fade))
    {
        // The scale runs from -80 dB at the bottom to 0 dB at the top, and louder levels stay at
        // the top. On a plot 400 px high, -20 dB sits 300 px above the bottom.
        const juce::Point<float> dot { x, bottom - (float) plotBounds.getHeight() * (std::min (reading->levelDb, 0.0f) + 80.0f) / 80.0f };
        const auto circle = [&dot] (float diameter)
        { return juce::Rectangle<float> (diameter, diameter).withCentre (dot); };
        g.setColour (faded (accent, 0.22f * fade));
        g.fillEllipse (circle (9.6f));
        g.setColour (faded (juce::Colours::white, 0.85f * fade));
        g.fillEllipse (circle (6.4f));
        g.setColour (faded (accent, 0.95f * fade));
        g.drawEllipse (circle (6.4f), 1.2f);
    }

    drawReadoutChip (g, plotBounds, point.toFloat(), ScopeReadouts::formatHzReadout (reading->hz), ScopeHoverReadout::secondLine (*reading), accent, fade);
}
