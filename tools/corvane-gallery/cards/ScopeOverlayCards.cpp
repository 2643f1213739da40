#include "GalleryCard.h"
#include "StoppedClock.h"

#include "ui/displays/scope/ScopeDynamicsHistory.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopePanel.h"
#include "ui/displays/scope/ScopeReadoutChip.h"
#include "ui/rig/SyntheticMouse.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>
#include <initializer_list>
#include <vector>

// Each section overlay of the scope alone, at full strength over the dark screen of a 528 x 186 plot, as the scope's
// paint composites it: the input filters, the tape view, the Mic Pre's band per mode, the EQ's tone, cleanup and
// colour pages, the de-esser working and analysing, the dynamics layer per stage and the readout chip near each edge.
namespace
{
using Routine = void (ScopePanel::*) (juce::Graphics&, juce::Rectangle<int>) const;
using OverlayPreparation = std::function<void (ScopePanel&)>;

/** A scope of the editor's size (568 x 250, so its plot is 528 x 186) set up by the card on a stopped clock, of which
    only the routines are drawn, over its plot, on the screen's colour. */
class OverlayPlate final : public juce::Component
{
public:
    OverlayPlate (const OverlayPreparation& prepare, std::vector<Routine> routinesToDraw) : routines (std::move (routinesToDraw))
    {
        holder.setBounds (0, 0, 568, 250);
        holder.addAndMakeVisible (scope);
        scope.setBounds (holder.getLocalBounds());
        holder.setVisible (true);
        prepare (scope);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (HeaderLook::screenInner);
        const auto plot = scope.getPlotBounds();
        g.setOrigin (-plot.getPosition());
        for (auto routine : routines)
            (scope.*routine) (g, plot);
    }

private:
    StoppedClock clock;
    UiClock::Replacement replacement { clock };
    juce::Component holder; // a shown parent, so that the scope takes the mouse presses of the EQ cards
    ScopePanel scope;
    std::vector<Routine> routines;
};

void addOverlayPlate (GalleryCards& cards, const juce::String& title, std::initializer_list<Routine> routines, OverlayPreparation prepare)
{
    std::vector<Routine> drawn (routines);
    cards.push_back ({ "Scope overlay, 528 x 186: " + title, 528, 186, [drawn, prepare]
                       { return std::make_unique<OverlayPlate> (prepare, drawn); },
                       HeaderLook::screenInner });
}

OverlayPreparation filters (float hpfHz, float lpfHz)
{
    return [hpfHz, lpfHz] (ScopePanel& scope)
    {
        ScopeFeed::EqOverlayState state;
        state.hpfHz = hpfHz;
        state.lpfHz = lpfHz;
        scope.setEqOverlayState (state);
    };
}

OverlayPreparation micPre (int mode)
{
    return [mode] (ScopePanel& scope)
    {
        auto& o = scope.getOverlayAnimation();
        o.micPreView = { true, mode, 0.5f, 1.0f, 0 };
        o.micPreFade = 1.0f;
    };
}

ScopeFeed::EqOverlayState toneBands()
{
    ScopeFeed::EqOverlayState s;
    s.enabled = true;
    s.hpfHz = 80.0f;
    s.bodyGainDb = 3.5f;
    s.clarityGainDb = -2.0f;
    s.airGainDb = 4.0f;
    s.bands[0] = { true, 450.0f, -4.0f, 2.0f, ScopeFeed::bell };
    s.bands[1] = { true, 2500.0f, 3.0f, 1.4f, ScopeFeed::bell };
    s.bands[2] = { true, 14000.0f, 0.0f, 0.7f, ScopeFeed::highCut };
    return s;
}

/** Shows the EQ view and builds its curve; a node named is then pressed, so that its readout shows. */
void showEq (ScopePanel& scope, const ScopeFeed::EqOverlayState& state, ScopePanel::DraggedNode pressed = ScopePanel::DraggedNode::none)
{
    scope.setEqOverlayState (state);
    scope.rebuildEqCurveIfDirty();
    if (pressed != ScopePanel::DraggedNode::none)
        scope.mouseDown (SyntheticMouse::at (scope, scope.getEqNodePosition (pressed)));
}

OverlayPreparation deEsser (float grDb, bool analysing)
{
    return [grDb, analysing] (ScopePanel& scope)
    {
        auto& o = scope.getOverlayAnimation();
        o.deEsserView = { true, 7000.0f, 0.6f, grDb, 0.5f, analysing };
        o.deEsserGrSmooth = grDb;
        o.deEsserReadingBSmooth = 0.5f;
        o.deEsserMeterPeak.value = 0.6f;
    };
}

/** The Dynamics view with the stages asked for, after a few seconds of a voice pushing them: the history moves in
    syllables, the smoothed reductions and the holds stand where such a voice leaves them. */
OverlayPreparation dynamics (bool peakOn, bool levelOn)
{
    return [peakOn, levelOn] (ScopePanel& scope)
    {
        auto& d = scope.getDynamicsHistory();
        d.dynamicsView.dynLive = true;
        d.dynamicsView.peakAmount = peakOn ? 0.6f : 0.0f;
        d.dynamicsView.levelAmount = levelOn ? 0.5f : 0.0f;
        const auto peakShare = peakOn ? 0.25f : 0.0f, levelShare = levelOn ? 0.12f : 0.0f;
        for (size_t i = 0; i < ScopeDynamicsHistory::historySize; ++i)
        {
            const auto syllables = 0.5f + 0.5f * (float) std::sin (0.21 * (double) i) * (float) std::sin (0.047 * (double) i);
            d.dynamicsHistory[ScopeDynamicsHistory::peakRing][i] = peakShare * syllables * syllables;
            d.dynamicsHistory[ScopeDynamicsHistory::levelGrRing][i] = levelShare * syllables;
            d.dynamicsHistory[ScopeDynamicsHistory::totalRing][i] = peakShare * syllables * syllables + levelShare * syllables;
            d.dynamicsHistory[ScopeDynamicsHistory::levelRing][i] = 0.55f + 0.4f * syllables;
        }
        d.dynamicsHistoryIndex = 0;
        d.dynPeakGrSmooth = peakOn ? 4.6f : 0.0f;
        d.dynLevelGrSmooth = levelOn ? 2.1f : 0.0f;
        d.dynTotalGrSmooth = d.dynPeakGrSmooth + d.dynLevelGrSmooth;
        d.dynamicsPeakHolds[0].value = peakOn ? 0.26f : 0.0f;
        d.dynamicsPeakHolds[1].value = levelOn ? 0.11f : 0.0f;
    };
}

/** The chip with a frequency and its note, as the scope reads a point, anchored near each edge of the plot. */
class ReadoutChipsPlate final : public juce::Component
{
public:
    void paint (juce::Graphics& g) override
    {
        g.fillAll (HeaderLook::screenInner);
        const auto bounds = getLocalBounds();
        const auto r = bounds.toFloat();
        const std::tuple<juce::Point<float>, float, juce::Colour> chips[] = {
            { { r.getX() + 4.0f, r.getCentreY() + 10.0f }, 82.4f, juce::Colour (0xff64c8ff) },
            { { r.getRight() - 4.0f, r.getCentreY() + 10.0f }, 12500.0f, juce::Colour (0xffff8264) },
            { { r.getCentreX() - 60.0f, r.getY() + 2.0f }, 440.0f, HeaderLook::accentTeal },
            { { r.getCentreX() + 60.0f, r.getBottom() - 2.0f }, 1047.0f, HeaderLook::accentOrange },
        };
        for (const auto& [anchor, hz, accent] : chips)
            ScopePanel::drawReadoutChip (g, bounds, anchor, ScopeReadouts::formatHzReadout (hz), ScopeReadouts::noteNameForHz (hz), accent, 1.0f);
    }
};
} // namespace

void addScopeOverlayCards (GalleryCards& cards)
{
    addOverlayPlate (cards, "high-pass 120 Hz", { &ScopePanel::drawFilterOverlay }, filters (120.0f, 20000.0f));
    addOverlayPlate (cards, "low-pass 9 kHz", { &ScopePanel::drawFilterOverlay }, filters (20.0f, 9000.0f));
    addOverlayPlate (cards, "both filters, 120 Hz and 9 kHz", { &ScopePanel::drawFilterOverlay }, filters (120.0f, 9000.0f));
    addOverlayPlate (cards, "tape at 15 ips, push +6 dB, bump 150 %, tone 0.6",
                     { &ScopePanel::drawTapeTiltOverlay, &ScopePanel::drawTapeHazeOverlay, &ScopePanel::drawTapeDriveIndicator },
                     [] (ScopePanel& scope)
                     {
                         auto& o = scope.getOverlayAnimation();
                         o.tapeSmooth = { 1.0f, 0.5f, 6.0f, 1.5f };
                         o.tapeSmooth2 = { 0.6f, 0.3f };
                         o.tapeView.speedIndex = 1;
                     });
    addOverlayPlate (cards, "Mic Pre LOW, drive 50 %", { &ScopePanel::drawMicPreFocusOverlay }, micPre (0));
    addOverlayPlate (cards, "Mic Pre FULL, drive 50 %", { &ScopePanel::drawMicPreFocusOverlay }, micPre (1));
    addOverlayPlate (cards, "Mic Pre HIGH, drive 50 %", { &ScopePanel::drawMicPreFocusOverlay }, micPre (2));
    addOverlayPlate (cards, "EQ tone page, Body dragged", { &ScopePanel::drawEqOverlay }, [] (ScopePanel& scope)
                     { showEq (scope, toneBands(), ScopePanel::DraggedNode::body); });
    addOverlayPlate (cards, "EQ cleanup page with the AUTO's markers", { &ScopePanel::drawEqOverlay }, [] (ScopePanel& scope)
                     {
                  auto state = toneBands();
                  state.cleanupView = true;
                  state.mudAmount = 0.6f;
                  state.boxAmount = 0.4f;
                  state.mudCutDb = -5.0f;
                  state.boxCutDb = -3.0f;
                  state.autoMudHz = 300.0f;
                  state.autoBoxHz = 900.0f;
                  state.autoMarkerFade = 0.8f;
                  scope.getOverlayAnimation().cleanupCutSmooth = { -5.0f, -3.0f };
                  showEq (scope, state); });
    addOverlayPlate (cards, "EQ colour page, live", { &ScopePanel::drawEqOverlay }, [] (ScopePanel& scope)
                     {
                  auto state = toneBands();
                  state.colourView = true;
                  state.colourAmounts = { 0.6f, 0.4f, 0.5f, 0.7f };
                  state.colourLive = 0.8f;
                  auto& o = scope.getOverlayAnimation();
                  o.colourLiveSmooth = 0.8f;
                  o.colourReadingsSmooth = { 3.0f, 2.0f, 2.5f, 3.0f };
                  o.eqPulsePhase = 1.3f;
                  showEq (scope, state); });
    addOverlayPlate (cards, "de-esser at 7 kHz reducing 6 dB", { &ScopePanel::drawDeEsserOverlay }, deEsser (-6.0f, false));
    addOverlayPlate (cards, "de-esser AUTO analysing", { &ScopePanel::drawDeEsserOverlay }, deEsser (0.0f, true));
    addOverlayPlate (cards, "dynamics, both stages reducing", { &ScopePanel::drawDynamicsOverlay }, dynamics (true, true));
    addOverlayPlate (cards, "dynamics, level stage only", { &ScopePanel::drawDynamicsOverlay }, dynamics (false, true));
    addOverlayPlate (cards, "dynamics, peak stage only", { &ScopePanel::drawDynamicsOverlay }, dynamics (true, false));
    cards.push_back ({ "Scope overlay, 528 x 186: readout chips near each edge", 528, 186, []
                       { return std::make_unique<ReadoutChipsPlate>(); },
                       HeaderLook::screenInner });
}
