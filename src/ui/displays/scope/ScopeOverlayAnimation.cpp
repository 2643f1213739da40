/*
 * Turns the views the editor writes into the smoothed values, held peaks, history rings and phases
 * that the overlays draw, all kept in the shared overlays state. Each block works out its own time
 * step, or uses the frame's, and moves its values toward targets that drop to rest when a section
 * is off. The blocks are not wholly independent: the layer emphasis reads the tape's smoothed
 * fade, so it sees this tick's value only if the tape block ran first.
 */
#include "ui/displays/scope/ScopeOverlayAnimation.h"

#include "dsp/common/Clamp01.h"
#include "ui/common/UiClock.h"
#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopePanel.h"

#include <algorithm>
#include <cmath>

using namespace UiSmoothing;

// Each block reads the tick's clock from lastTickTime, which the tick sets before it runs them.

void ScopePanel::updateCleanView()
{
    auto& o = *overlays;
    const auto& view = o.cleanView;
    const auto now = lastTickTime;
    const auto dt = stepSince (o.cleanLastTime, now);
    const auto share = atRate (12.0, dt);

    approach (o.cleanFade, view.live && view.tool != 0 ? 1.0f : 0.0f, share);
    const float readings[] = { view.gateGrDb, view.gateGain, view.denoiseGrDb, view.deroomGrDb, view.debreathGrDb, view.clickActivity };
    for (size_t i = 0; i < o.cleanSmoothed.size(); ++i)
        approach (o.cleanSmoothed[i], readings[i], share);
    o.cleanLevelCopy = view.clickLevelDb;

    // Peaks fall over the whole time since the last tick.
    const auto dtHistory = o.cleanHistoryLastTime > 0.0 ? now - o.cleanHistoryLastTime : dt;
    // Stamped only after dtHistory was taken from the old time; stamping earlier would make that
    // step zero and the peaks would not fall.
    o.cleanLastTime = now;
    o.cleanHistoryLastTime = now;

    // Reductions arrive as 0 or negative and leave as positive dB: -6 gives 6, -30 gives 24.
    const auto reductionDb = [] (float grDb)
    { return std::clamp (-grDb, 0.0f, 24.0f); };
    // The gate's peak follows only while the gate is the chosen tool. Otherwise it sinks by 24 dB
    // a second, 0.4 dB for a step of 1/60 s.
    if (view.live && view.tool == 1)
        o.cleanPeak.follow (reductionDb (o.cleanSmoothed[0]), now, 0.35, (float) (40.0 * dtHistory));
    else
        o.cleanPeak.drop ((float) (24.0 * dtHistory));

    // The order is that of the rings, not of cleanSmoothed: de-breath, index 4 there, comes last
    // here. A reduction of -12 dB is stored as 0.5.
    const float entries[] = { clamp01 (-o.cleanSmoothed[2] / 24.0f), clamp01 (-o.cleanSmoothed[3] / 24.0f),
                              clamp01 (view.clickLevelDb / 24.0f), clamp01 (o.cleanSmoothed[5]),
                              clamp01 (-o.cleanSmoothed[4] / 24.0f) };
    for (size_t ring = 0; ring < o.cleanHistory.size(); ++ring)
        o.cleanHistory[ring][(size_t) o.cleanHistoryIndex] = entries[ring];
    // All five rings share this index, so one slot holds the same tick in each. Once the rings are
    // full it points at the oldest entry, the next to be overwritten.
    o.cleanHistoryIndex = (o.cleanHistoryIndex + 1) % ScopeOverlayAnimation::historySize;

    // The three peaks read cleanSmoothed from index 2 on, past the gate's two values: peak 1 takes
    // index 3, the de-room.
    for (size_t tool = 0; tool < o.cleanPeaks.size(); ++tool)
        o.cleanPeaks[tool].follow (reductionDb (o.cleanSmoothed[tool + 2]), now, 0.35, (float) (40.0 * dtHistory));
}

void ScopePanel::expireClickMarkers()
{
    overlays->clickMarkers.expire (lastTickTime);
}

void ScopePanel::appendClickMarker (const ClickMarker& marker)
{
    // The clock gives milliseconds, while expiry compares in seconds.
    overlays->clickMarkers.append (marker, UiClock::current().highResolutionMs() * 0.001);
}

void ScopePanel::updateLimiterMeter()
{
    auto& o = *overlays;
    const auto now = lastTickTime;
    const auto dt = stepSince (o.limiterLastTime, now);
    o.limiterLastTime = now;

    approach (o.limiterGrSmooth, o.limiterView.grDb, atRate (14.0, dt));
    // The limiter's reduction is positive, so 6 dB gives 0.25. An inactive limiter feeds the peak
    // 0 at once, whatever the smoothed reduction still holds.
    const auto level = o.limiterView.active ? clamp01 (o.limiterGrSmooth / 24.0f) : 0.0f;
    o.limiterMeterPeak.follow (level, now, 0.3, (float) (0.8 * dt));
}

void ScopePanel::updateTapeView()
{
    auto& o = *overlays;
    const auto& view = o.tapeView;
    const auto now = lastTickTime;
    const auto dt = stepSince (o.tapeLastTime, now);
    o.tapeLastTime = now;

    const auto fadeTarget = view.on ? 1.0f : 0.0f;
    // The rate is chosen by direction before the value moves: the tape view appears faster than it
    // leaves.
    approach (o.tapeSmooth[0], fadeTarget, atRate (fadeTarget > o.tapeSmooth[0] ? 18.0 : 8.0, dt));
    const auto share = atRate (18.0, dt);
    approach (o.tapeSmooth[1], view.saturation, share);
    approach (o.tapeSmooth[2], view.push, share);
    approach (o.tapeSmooth[3], view.bump, share);
    approach (o.tapeSmooth2[0], view.tone, share);
    approach (o.tapeSmooth2[1], view.motion, share);
    // The smoothed motion sets the speed, so a change of motion does not make the wobble jump in
    // pace. It keeps turning at 2.5 with no motion, and at 4.0 with a motion of 0.5.
    advancePhase (o.tapeWobblePhase, 3.0 * o.tapeSmooth2[1] + 2.5, dt);
}

void ScopePanel::updateEqCleanup()
{
    // Fixed shares per tick, whatever the time since the last one.
    constexpr float share = 0.25f;
    auto& o = *overlays;
    const auto& eq = eqEditing->eqState;

    const float cutTargets[] = { eq.cleanupView ? eq.mudCutDb : 0.0f, eq.cleanupView ? eq.boxCutDb : 0.0f };
    for (size_t i = 0; i < o.cleanupCutSmooth.size(); ++i)
    {
        auto& cut = o.cleanupCutSmooth[i];
        const auto before = cut;
        approach (cut, cutTargets[i], share);
        // Both tests are needed. A cut rising from 0 to 0.3 dB stands at 0.075 after one tick;
        // without the test on the target it would be put back to 0 every time and never rise.
        if (std::abs (cut) < 0.1f && std::abs (cutTargets[i]) < 0.05f)
            cut = 0.0f;
        // Compared after the snap, so a cut dropping from 0.08 to 0 still has the curve rebuilt,
        // while smaller steps do not cost a rebuild.
        if (std::abs (cut - before) > 0.05f)
            eqEditing->eqCurveDirty = true;
    }

    // A colour value near nothing, heading for nothing, is nothing.
    const auto approachColour = [] (float& value, float target)
    {
        approach (value, target, share);
        if (value < 0.05f && target < 0.03f)
            value = 0.0f;
    };
    approachColour (o.colourLiveSmooth, eq.colourView ? eq.colourLive : 0.0f);
    for (size_t i = 0; i < o.colourReadingsSmooth.size(); ++i)
        approachColour (o.colourReadingsSmooth[i], eq.colourView ? eq.colourReadings[i] : 0.0f);

    // The pulse quickens with the live colour, from 1.8 at none to 4.2 at 5 and above; 2.5 gives
    // 3.0.
    advancePhase (o.eqPulsePhase, 1.8 + 2.4 * clamp01 (o.colourLiveSmooth / 5.0f), frameDt);
}

void ScopePanel::updateDeEsserView()
{
    auto& o = *overlays;
    const auto& view = o.deEsserView;
    const auto now = lastTickTime;
    // The time since the editor wrote the view, not since the last tick.
    const auto dt = stepSince (o.deEsserStamp, now);

    approach (o.deEsserGrSmooth, view.on ? view.grDb : 0.0f, atRate (18.0, dt));
    approach (o.deEsserReadingBSmooth, view.on ? view.detector : 0.0f, atRate (14.0, dt));
    // Dividing by -12 turns the negative reduction into a level: -6 dB gives 0.5, and -12 dB or
    // deeper fills the meter.
    const auto level = view.on ? clamp01 (o.deEsserGrSmooth / -12.0f) : 0.0f;
    o.deEsserMeterPeak.follow (level, now, 0.25, (float) dt);
}

void ScopePanel::updateMicPreOverlayFade()
{
    auto& o = *overlays;
    const auto shown = o.micPreView.on && o.micPreView.drive > 0.02f;
    approach (o.micPreFade, shown ? 1.0f : 0.0f, withTimeConstant (0.08, frameDt));
}

void ScopePanel::updateHover()
{
    auto& o = *overlays;
    const auto now = lastTickTime;
    // A node drag stops the stamping, so the readout goes out during it. The last position is
    // kept, which lets the readout fade where the pointer was.
    if (const auto p = pointer(); p.showing && draggedNode == DraggedNode::none && plotBounds.contains (p.position))
    {
        o.hoverPos = p.position.toFloat();
        o.hoverTime = now;
    }
    o.hoverActive = now - o.hoverTime < 0.15;
    approach (o.hoverFade, o.hoverActive ? 1.0f : 0.0f, withTimeConstant (0.06, frameDt));
}

void ScopePanel::updateLayerEmphasis()
{
    using Layer = ScopeOverlayAnimation::Layer;
    auto& o = *overlays;
    const auto& eq = eqEditing->eqState;
    const auto now = lastTickTime;
    const auto dt = stepSince (o.layerLastTime, now, 0.1);
    o.layerLastTime = now;

    struct LayerState
    {
        SectionID section;
        bool active;
    };
    std::array<LayerState, Layer::numLayers> layers {};
    // The EQ layer also counts as active with the EQ off, as long as either filter is moved in
    // from the ends of the range.
    layers[Layer::eqLayer] = { SectionID::eq, eq.enabled || eq.hpfHz > 21.0f || eq.lpfHz < 19900.0f };
    layers[Layer::deEsserLayer] = { SectionID::deEsser, o.deEsserView.on };
    layers[Layer::dynamicsLayer] = { SectionID::dynamics, dynamicsHistory->dynamicsView.dynLive };
    // Taken from the fade, not the switch, so the layer stays active until the tape view has
    // nearly gone.
    layers[Layer::tapeLayer] = { SectionID::tape, o.tapeSmooth[0] > 0.01f };
    layers[Layer::micPreLayer] = { SectionID::micPre, o.micPreView.on && o.micPreView.drive > 0.02f };
    layers[Layer::cleanLayer] = { SectionID::clean, o.cleanView.live };
    layers[Layer::outputLayer] = { SectionID::output, o.limiterView.active };

    // A panel touched in the last 5 s brings its layer forward and dims the others; later every active layer sits
    // at a middle emphasis. An inactive layer stays neutral.
    const auto recent = o.focusSectionTime > 0.0 && now - o.focusSectionTime < 5.0;
    for (size_t i = 0; i < layers.size(); ++i)
    {
        const auto target = ! layers[i].active                    ? 1.0f
                            : ! recent                            ? 0.35f
                            : o.focusSection == layers[i].section ? 1.0f
                                                                  : 0.1f;
        auto& emphasis = o.layerEmphasis[i];
        // Dimming is slow and coming forward quick, so a touched panel's layer shows promptly
        // while the others recede gently.
        approach (emphasis, target, withTimeConstant (target < emphasis ? 0.6 : 0.08, dt));
        // Lands on the target exactly, which the shrinking steps alone would only draw near to.
        if (std::abs (emphasis - target) <= 0.005f)
            emphasis = target;
    }
}
