/*
 * Each card pairs two functions: a preparation that puts a scope into a chosen state, and a
 * drawing that calls one of the scope's draw routines. The plate runs the preparation once in its
 * constructor and the drawing at each paint, so the state has to be complete before the first
 * paint. Most preparations write the smoothed values and peaks straight into the overlay
 * animation, while the focus ones send a report and step the clock through repeated draws.
 */
#include "GalleryCard.h"
#include "StoppedClock.h"

#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopePanel.h"
#include "ui/theme/HeaderLook.h"

#include <cmath>

// The scope's focus readout for each kind of report, the Clean tool view of each tool with readings, and the
// limiter meter on a tall plot and on one 34 px high, each alone over the dark screen of its plot.
namespace
{
using ReadoutPreparation = std::function<void (ScopePanel&, StoppedClock&)>;
using Draw = std::function<void (ScopePanel&, juce::Graphics&)>;

/** A scope 568 px wide (a 528 px plot) and as high as the plot asks, set up on a stopped clock, of which only the
    drawing is shown, over its plot, on the screen's colour. */
class ReadoutPlate final : public juce::Component
{
public:
    // The scope gets its bounds and a visible parent before the preparation runs, so a preparation
    // may rely on a laid-out scope.
    ReadoutPlate (int plotHeight, const ReadoutPreparation& prepare, Draw drawing) : draw (std::move (drawing))
    {
        // The 64 px are what the scope needs in height beyond its plot: 186 gives a scope 250 px
        // high, 34 gives one of 98 px.
        holder.setBounds (0, 0, 568, plotHeight + 64);
        holder.addAndMakeVisible (scope);
        scope.setBounds (holder.getLocalBounds());
        holder.setVisible (true);
        prepare (scope, clock);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (HeaderLook::screenInner);
        // The routines draw in the scope's own coordinates, so the origin moves back by the plot's
        // position and the plot's top left corner lands on that of the card.
        g.setOrigin (-scope.getPlotBounds().getPosition());
        draw (scope, g);
    }

private:
    // The order of these members matters: the clock exists before the replacement that refers to
    // it, and both before the scope, which is therefore built and destroyed while the stopped
    // clock is in place.
    StoppedClock clock;
    UiClock::Replacement replacement { clock };
    juce::Component holder;
    ScopePanel scope;
    Draw draw;
};

void addReadoutPlate (GalleryCards& cards, const juce::String& title, int plotHeight, ReadoutPreparation prepare, Draw draw)
{
    // The same height goes to the card and to the plate, so that the plot fills the card exactly.
    cards.push_back ({ "Scope readout, 528 x " + juce::String (plotHeight) + ": " + title, 528, plotHeight, [plotHeight, prepare, draw]
                       { return std::make_unique<ReadoutPlate> (plotHeight, prepare, draw); },
                       HeaderLook::screenInner });
}

/** Sends the report and lets the readout rise for half a second at 60 frames a second, as the scope's paints do. */
ReadoutPreparation focus (ScopeFeed::OverlayKind kind, const juce::String& label, float loHz = 0.0f, float hiHz = 0.0f, float norm = 0.6f)
{
    return [=] (ScopePanel& scope, StoppedClock& clock)
    {
        ScopeFeed::FocusEvent report;
        report.kind = kind;
        report.label = label;
        report.loHz = loHz;
        report.hiHz = hiHz;
        report.norm = norm;
        scope.setFocus (report);
        // One pixel is enough, because these draws are made only for their effect on the readout's
        // state; the picture is thrown away. The clock moves before each of the 30 draws, 30 *
        // 1000 / 60 = 500 ms in all.
        juce::Image scratch (juce::Image::ARGB, 1, 1, true);
        for (int frame = 0; frame < 30; ++frame)
        {
            clock.nowMs += 1000.0 / 60.0;
            juce::Graphics g (scratch);
            scope.drawFocusReadout (g);
        }
    };
}

void drawFocus (ScopePanel& scope, juce::Graphics& g)
{
    scope.drawFocusReadout (g);
}

/** A Clean tool at work on a voice: readings, peaks and a history that moves. */
ReadoutPreparation cleanTool (int tool, float reductionDb, float openness = 0.35f)
{
    // Reductions are negative dB here, while the peaks are positive and stand 2.5 dB deeper: -9
    // gives peaks of 11.5. The tool number picks the view, and the other readings are filled in
    // whichever tool it is.
    return [=] (ScopePanel& scope, StoppedClock&)
    {
        auto& o = scope.getOverlayAnimation();
        o.cleanView.tool = tool;
        o.cleanView.live = true;
        o.cleanView.gateThresholdDb = -47.3f;
        o.cleanFade = 1.0f;
        o.cleanSmoothed = { reductionDb, openness, reductionDb, reductionDb, reductionDb, 0.45f };
        o.cleanLevelCopy = 7.5f;
        o.cleanPeak.value = -reductionDb + 2.5f;
        for (auto& peak : o.cleanPeaks)
            peak.value = -reductionDb + 2.5f;
        // The product of the sines stays within -1 and 1, so the sum runs from -0.02 to 0.38 at
        // the widest, and the max keeps the dip below zero out of the history. Every ring gets the
        // same curve, starting at 0.18.
        for (auto& ring : o.cleanHistory)
            for (size_t i = 0; i < ring.size(); ++i)
                ring[i] = std::max (0.0f, 0.18f + 0.2f * std::sin (0.09f * (float) i) * std::sin (0.021f * (float) i + 0.4f));
        o.cleanHistoryIndex = 40;
    };
}

void drawClean (ScopePanel& scope, juce::Graphics& g)
{
    scope.drawCleanToolView (g, scope.getPlotBounds(), 1.0f);
}

void drawLimiter (ScopePanel& scope, juce::Graphics& g)
{
    // Only the smoothed reduction is read for the bar, as a share of 24 dB held to 0..1: 6 dB
    // gives 0.25.
    scope.drawLimiterMeter (g, juce::jlimit (0.0f, 1.0f, scope.getOverlayAnimation().limiterGrSmooth / 24.0f));
}

// Takes a positive reduction, unlike cleanTool. The peak is on the meter's 0..1 scale, so 6 dB
// puts it at 0.25 + 0.12 = 0.37, a little beyond the bar.
ReadoutPreparation limiter (float grDb)
{
    return [grDb] (ScopePanel& scope, StoppedClock&)
    {
        auto& o = scope.getOverlayAnimation();
        o.limiterView = { true, grDb };
        o.limiterGrSmooth = grDb;
        o.limiterMeterPeak.value = grDb / 24.0f + 0.12f;
    };
}
} // namespace

void addScopeReadoutCards (GalleryCards& cards)
{
    addReadoutPlate (cards, "focus, input high-pass 80 Hz", 186, focus (ScopeFeed::inputHighPass, "", 0.0f, 80.0f), drawFocus);
    // A low-pass report carries its frequency in loHz and leaves hiHz at 0, whereas the high-pass
    // one above has 0 in loHz and its frequency in hiHz.
    addReadoutPlate (cards, "focus, input low-pass 12 kHz", 186, focus (ScopeFeed::inputLowPass, "", 12000.0f), drawFocus);
    addReadoutPlate (cards, "focus, Clarity band 2.2 to 4.8 kHz", 186, focus (ScopeFeed::frequencyBand, "CLARITY +2.5 dB", 2200.0f, 4800.0f), drawFocus);
    addReadoutPlate (cards, "focus, dynamics PEAK -> LEVEL", 186, focus (ScopeFeed::dynamics, "PEAK -> LEVEL"), drawFocus);
    addReadoutPlate (cards, "focus, mic pre drive", 186, focus (ScopeFeed::micPreAndTape, "DRIVE 45%", 0.0f, 0.0f, 0.45f), drawFocus);
    addReadoutPlate (cards, "focus, Clean gate without a label", 186, focus (ScopeFeed::cleanGate, ""), drawFocus);
    addReadoutPlate (cards, "focus, a level", 186, focus (ScopeFeed::levelOrAutoText, "GAIN +3.0 dB"), drawFocus);
    addReadoutPlate (cards, "Clean gate reducing 9 dB", 186, cleanTool (1, -9.0f), drawClean);
    addReadoutPlate (cards, "Clean gate open", 186, cleanTool (1, 0.0f, 0.95f), drawClean);
    addReadoutPlate (cards, "Clean de-room reducing 4.5 dB", 186, cleanTool (2, -4.5f), drawClean);
    addReadoutPlate (cards, "Clean de-noise reducing 6 dB", 186, cleanTool (3, -6.0f), drawClean);
    addReadoutPlate (
        cards, "Clean de-click with three marks", 186, [] (ScopePanel& scope, StoppedClock& clock)
        {
                  // The shared preparation is built and called on the spot, then the details of
                  // this tool are added to the same scope.
                  cleanTool (4, 0.0f) (scope, clock);
                  auto& o = scope.getOverlayAnimation();
                  o.clickHits = 3;
                  const auto now = clock.nowMs * 0.001;
                  // Marker times are in seconds on the stopped clock, hence the factor 0.001
                  // above. The marks are 0.05, 0.5 and 1 s old, and weaker the older they are.
                  for (const auto& [age, level, x] : { std::tuple { 0.05, 0.9f, 0.3f }, std::tuple { 0.5, 0.5f, 0.55f }, std::tuple { 1.0, 0.2f, 0.8f } })
                      scope.appendClickMarker ({ now - age, level, x }); },
        drawClean);
    addReadoutPlate (
        cards, "Clean de-breath with a breath map", 186, [] (ScopePanel& scope, StoppedClock& clock)
        {
                  cleanTool (5, -7.5f) (scope, clock);
                  auto& view = scope.getOverlayAnimation().cleanView;
                  view.breathMapInUse = true;
                  view.breathMapCount = 3;
                  view.breathMapStatus = 2;
                  view.breathMapPeak = 0.25f;
                  view.breathMapTime = 48000; },
        drawClean);
    addReadoutPlate (
        cards, "Clean de-breath in LIVE, POST ONLY", 186, [] (ScopePanel& scope, StoppedClock& clock)
        {
                  cleanTool (5, 0.0f) (scope, clock);
                  scope.getOverlayAnimation().cleanView.postOnly = true; },
        drawClean);
    addReadoutPlate (cards, "Clean fading out, no tool", 186, cleanTool (0, 0.0f), drawClean);
    addReadoutPlate (cards, "limiter reducing 6 dB", 186, limiter (6.0f), drawLimiter);
    addReadoutPlate (cards, "limiter reducing 6 dB", 34, limiter (6.0f), drawLimiter);
}
