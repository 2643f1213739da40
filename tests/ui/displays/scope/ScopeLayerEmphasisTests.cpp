/*
 * Checks how the emphasis of the scope's overlay layers moves as panels are touched. A touch is
 * written straight into the overlay animation as a section and a time, frames are run at chosen
 * times, and the emphasis of each layer is read back. An active layer aims at 1 when its own
 * section was touched, at 0.1 when another was, and at 0.35 without a recent touch; an inactive
 * one stays at 1. Values in between are compared with a separate easing formula, so the frame
 * times matter as much as the targets.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeEqEditing.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeTestRig.h"

#include <cmath>
#include <functional>

namespace
{
using Layer = ScopeOverlayAnimation::Layer;

float emphasis (ScopeFrames& s, Layer layer)
{
    return s.scope.getOverlayAnimation().layerEmphasis[(size_t) layer];
}

void touch (ScopeFrames& s, SectionID section, double t)
{
    auto& o = s.scope.getOverlayAnimation();
    o.focusSection = section;
    // The five seconds of a touch run from this stamp, so t has to lie on the same time line as
    // the frames that follow.
    o.focusSectionTime = ScopeFrames::seconds (t);
}

/** One step toward the target with the time constant of its direction: 0.6 s down, 0.08 s up. */
double stepped (double value, double target, double dt)
{
    const auto tau = target < value ? 0.6 : 0.08;
    // From 1.0 toward 0.1 over 0.016 s the share covered is 1 - exp (-0.016 / 0.6) = 0.0263,
    // giving 0.9763; from 0.1 toward 1.0 it is 1 - exp (-0.016 / 0.08) = 0.1813, giving 0.2632.
    return value + (target - value) * (1.0 - std::exp (-dt / tau));
}
} // namespace

TEST (ScopeLayerEmphasis, ATouchedSectionComesForwardTheOtherActiveLayersDimAndAllSettleAfterFiveSeconds)
{
    const ScopeSwitches switches;
    ScopeFrames s;
    s.scope.getEqEditing().eqState.enabled = true;
    s.scope.getDynamicsHistory().dynamicsView.dynLive = true;

    // EQ touched for a second: Dynamics dims toward 0.1.
    touch (s, SectionID::eq, 0.0);
    // From a start at 1, Dynamics is down to about 0.1 + 0.9 * exp (-1.008 / 0.6) = 0.27 by the
    // end, hence the loose bounds below.
    s.framesFrom (0.0, 1.008);
    const auto eqBefore = (double) emphasis (s, Layer::eqLayer);
    const auto dynamicsBefore = (double) emphasis (s, Layer::dynamicsLayer);
    EXPECT_EQ (eqBefore, 1.0);
    EXPECT_GT (dynamicsBefore, 0.1);
    EXPECT_LT (dynamicsBefore, 0.4);

    // Dynamics touched: EQ falls toward 0.1 with 0.6 s, Dynamics rises toward 1 with 0.08 s.
    touch (s, SectionID::dynamics, 1.008);
    // The expected step of 0.016 s holds only because the previous frame ran at 1.008.
    s.frameAt (1.024);
    EXPECT_NEAR (emphasis (s, Layer::eqLayer), stepped (eqBefore, 0.1, 0.016), 1e-5);
    EXPECT_NEAR (emphasis (s, Layer::dynamicsLayer), stepped (dynamicsBefore, 1.0, 0.016), 1e-5);

    // A gap of half a second counts as 0.1 s.
    const auto eqAfterStep = (double) emphasis (s, Layer::eqLayer);
    const auto dynamicsAfterStep = (double) emphasis (s, Layer::dynamicsLayer);
    // Uncapped, the 0.5 s would take EQ 57 % of the way to 0.1 instead of 15 %.
    s.frameAt (1.524);
    EXPECT_NEAR (emphasis (s, Layer::eqLayer), stepped (eqAfterStep, 0.1, 0.1), 1e-5);
    EXPECT_NEAR (emphasis (s, Layer::dynamicsLayer), stepped (dynamicsAfterStep, 1.0, 0.1), 1e-5);

    // They reach their targets exactly; inactive layers stay neutral all along.
    s.framesFrom (1.54, 5.99);
    EXPECT_EQ (emphasis (s, Layer::eqLayer), 0.1f);
    EXPECT_EQ (emphasis (s, Layer::dynamicsLayer), 1.0f);
    for (const auto layer : { Layer::deEsserLayer, Layer::tapeLayer, Layer::micPreLayer, Layer::cleanLayer, Layer::outputLayer })
        EXPECT_EQ (emphasis (s, layer), 1.0f) << layer;

    // Five seconds after the touch both settle at 0.35.
    s.framesFrom (6.02, 12.0);
    EXPECT_EQ (emphasis (s, Layer::eqLayer), 0.35f);
    EXPECT_EQ (emphasis (s, Layer::dynamicsLayer), 0.35f);
}

TEST (ScopeLayerEmphasis, AValueWithinFiveThousandthsOfItsTargetSnapsToIt)
{
    struct Case
    {
        float start, expected;
    };
    // The distance is judged after the step: 0.994 starts 0.006 away, moves to 0.9951 and is then
    // close enough, while 0.99 only gets to 0.9918 and keeps that value. Above the target the
    // slower constant applies, so 1.01 becomes 1.0097.
    const Case cases[] = {
        { 0.99f, (float) stepped (0.99, 1.0, 0.016) },
        { 0.994f, 1.0f },
        { 1.01f, (float) stepped (1.01, 1.0, 0.016) },
        { 1.0045f, 1.0f },
    };
    for (const auto& c : cases)
    {
        const ScopeSwitches switches;
        ScopeFrames s;
        // This frame sets the time from which the next one measures its 0.016 s. The start value
        // is written after it, so a single step acts on that value.
        s.frameAt (0.0);
        s.scope.getOverlayAnimation().layerEmphasis[Layer::tapeLayer] = c.start;
        s.frameAt (0.016);
        EXPECT_NEAR (emphasis (s, Layer::tapeLayer), c.expected, 1e-6) << c.start;
    }
}

TEST (ScopeLayerEmphasis, EachLayerIsActiveByItsOwnTestAndComesForwardForItsOwnSection)
{
    // Each layer made active alone, then another panel touched (it dims) or its own panel touched (it stays).
    struct Case
    {
        const char* name;
        std::function<void (ScopePanel&)> activate;
        Layer layer;
        SectionID section;
        // False for settings that must not wake the layer: 21 Hz, 19900 Hz and drive 0.02 still
        // count as inactive. Such a layer is expected at 1 in both runs.
        bool active;
    };
    const Case cases[] = {
        { "EQ on", [] (ScopePanel& p)
          { p.getEqEditing().eqState.enabled = true; },
          Layer::eqLayer, SectionID::eq, true },
        { "input high-pass above 21 Hz", [] (ScopePanel& p)
          { p.getEqEditing().eqState.hpfHz = 22.0f; },
          Layer::eqLayer, SectionID::eq, true },
        { "input low-pass below 19900 Hz", [] (ScopePanel& p)
          { p.getEqEditing().eqState.lpfHz = 19899.0f; },
          Layer::eqLayer, SectionID::eq, true },
        { "filters at 21 and 19900 Hz, EQ off", [] (ScopePanel& p)
          { p.getEqEditing().eqState.hpfHz = 21.0f, p.getEqEditing().eqState.lpfHz = 19900.0f; },
          Layer::eqLayer, SectionID::eq, false },
        { "de-esser on", [] (ScopePanel& p)
          { p.getOverlayAnimation().deEsserView.on = true; },
          Layer::deEsserLayer, SectionID::deEsser, true },
        { "dynamics live", [] (ScopePanel& p)
          { p.getDynamicsHistory().dynamicsView.dynLive = true; },
          Layer::dynamicsLayer, SectionID::dynamics, true },
        { "tape on", [] (ScopePanel& p)
          { p.getOverlayAnimation().tapeView.on = true; },
          Layer::tapeLayer, SectionID::tape, true },
        { "mic pre on and driven", [] (ScopePanel& p)
          { p.getOverlayAnimation().micPreView = { true, 1, 0.03f, 1.0f, 0 }; },
          Layer::micPreLayer, SectionID::micPre, true },
        { "mic pre on at drive 0.02", [] (ScopePanel& p)
          { p.getOverlayAnimation().micPreView = { true, 1, 0.02f, 1.0f, 0 }; },
          Layer::micPreLayer, SectionID::micPre, false },
        { "clean live", [] (ScopePanel& p)
          { p.getOverlayAnimation().cleanView.live = true; },
          Layer::cleanLayer, SectionID::clean, true },
        { "limiter active", [] (ScopePanel& p)
          { p.getOverlayAnimation().limiterView.active = true; },
          Layer::outputLayer, SectionID::output, true },
    };
    for (const auto& c : cases)
    {
        for (const auto ownSection : { false, true })
        {
            const ScopeSwitches switches;
            ScopeFrames s;
            c.activate (s.scope);
            touch (s, ownSection ? c.section : SectionID::input, 0.0);
            // Long enough to fall from 1 to within 0.005 of 0.1, which takes about 3.1 s, yet over
            // before the touch is five seconds old and the target becomes 0.35.
            s.framesFrom (0.0, 4.0);
            const auto expected = c.active && ! ownSection ? 0.1f : 1.0f;
            // Comparing all layers also catches a setting that activates a layer other than its
            // own.
            for (int layer = 0; layer < Layer::numLayers; ++layer)
                EXPECT_EQ (emphasis (s, (Layer) layer), layer == c.layer ? expected : 1.0f)
                    << c.name << (ownSection ? ", own panel touched" : ", input touched") << ": layer " << layer;
        }
    }
}

TEST (ScopeLayerEmphasis, WithoutAnyTouchActiveLayersSitAtTheMiddleEmphasis)
{
    const ScopeSwitches switches;
    ScopeFrames s;
    s.scope.getOverlayAnimation().limiterView.active = true;
    s.framesFrom (0.0, 4.0);
    EXPECT_EQ (emphasis (s, Layer::outputLayer), 0.35f);
}
