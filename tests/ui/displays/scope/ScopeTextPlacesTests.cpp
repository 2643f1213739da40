/*
 * Works out where the scope's text layers put their texts on a plot and checks that boxes from
 * different layers do not overlap. Helper functions turn a plot rectangle into Texts, a named set
 * of float boxes, by asking ScopeTextPlaces, ScopeGrid and the overlay classes for their layout;
 * nothing is painted. The first test gathers the sets for a combination of sections, the grid's at
 * the front, and compares them pair by pair, then checks that the sections' boxes lie within the
 * plot. The second checks where a dynamics level label sits against its line and the chips.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/PlacedScope.h"
#include "ui/displays/scope/ScopeCleanToolView.h"
#include "ui/displays/scope/ScopeDeEsserOverlay.h"
#include "ui/displays/scope/ScopeDynamicsOverlay.h"
#include "ui/displays/scope/ScopeGrid.h"
#include "ui/displays/scope/ScopeTextPlaces.h"

#include <algorithm>
#include <vector>

namespace
{
/** The texts a layer draws over the scope, as the boxes it draws them into. */
struct Texts
{
    // Used only in failure messages, to say which layers met.
    const char* layer;
    // Boxes of one set are not compared with each other, so a set may hold alternative states of
    // the same text at the same place.
    std::vector<juce::Rectangle<float>> boxes;
};

/** A text's ink in a box it is drawn into on one line: as wide as the text in the font, where the justification puts
    it, and grown by the glow drawn around it. */
juce::Rectangle<float> inkOf (const juce::String& text, const juce::Font& font, juce::Rectangle<int> box, juce::Justification justification, float glow = 0.0f)
{
    // A text wider than its box counts as filling the box, so before the glow is added the ink
    // does not exceed it.
    const auto width = std::min (font.getStringWidthFloat (text), (float) box.getWidth());
    const auto b = box.toFloat();
    // Whatever lacks the left flag is measured as centred; a right-justified text would need a
    // branch of its own. In a box from x 100 to 140, a centred text 20 wide starts at 120 - 10 =
    // 110.
    const auto x = justification.testFlags (juce::Justification::left) ? b.getX() : b.getCentreX() - 0.5f * width;
    // The glow widens the ink on both sides, by twice its size in total; the height stays that of
    // the box.
    return juce::Rectangle<float> (x, b.getY(), width, b.getHeight()).expanded (glow, 0.0f);
}

/** The grid's frequency row and level labels (both scales), as their glowing texts take their boxes. */
Texts gridTexts (juce::Rectangle<int> plot)
{
    Texts texts { "grid labels", {} };
    const auto font = ScopeTextPlaces::gridLabelFont();
    // The labels and their boxes must be given the same 48000.0, or a label would be measured
    // where the grid does not put it.
    for (const auto& label : ScopeGrid::frequencyLabels (48000.0))
        texts.boxes.push_back (inkOf (label.text, font, ScopeGrid::frequencyLabelBox (label.value, 48000.0, plot), juce::Justification::centred, 2.0f));
    // The labels of both scales go into one set: they may overlap each other, while the other
    // layers have to clear both.
    for (const auto eqView : { false, true })
        for (const auto& label : ScopeGrid::levelLabels (eqView))
            texts.boxes.push_back (inkOf (label.text, font, ScopeGrid::levelLabelBox (label.db, eqView, plot), juce::Justification::centredLeft, 2.0f));
    return texts;
}

Texts deEsserTexts (juce::Rectangle<int> plot)
{
    Texts texts { "de-esser frequency", {} };
    // Four states of one label, spread along the frequency axis. They share a set, so neighbouring
    // ones may overlap without failing the test.
    for (const auto hz : { 2000.0f, 5600.0f, 6500.0f, 12000.0f })
        texts.boxes.push_back (ScopeTextPlaces::deEsserFrequencyLabel (ScopeDeEsserBand (plot, hz, 0.5f).xCentre, plot).toFloat());
    return texts;
}

Texts tapeTexts (juce::Rectangle<int> plot)
{
    Texts texts { "tape chips", {} };
    // The row's texts are passed to the layout, so a short and a long set of values are both
    // tried.
    for (const auto& row : { std::array<juce::String, 3> { "7.5 ips", "PUSH +18.0", "BUMP 200%" }, std::array<juce::String, 3> { "15 ips", "PUSH +6.0", "BUMP 35%" } })
        for (const auto& chip : ScopeTextPlaces::tapeChips (plot, row))
            texts.boxes.push_back (chip);
    return texts;
}

Texts cleanTexts (juce::Rectangle<int> plot)
{
    Texts texts { "clean caption", {} };
    // The captions are alternatives for the same corner. They hold a middle dot as two UTF-8
    // bytes, hence fromUTF8: juce::String's plain char constructor expects ASCII.
    for (const auto* caption : { "GATE OPEN  \xc2\xb7  THR -70 dB", "GATE GR 12.5 dB  \xc2\xb7  THR -47.3 dB", "DENOISE  12.0 dB", "DECLICK  hits: 3" })
        texts.boxes.push_back (ScopeCleanView::captionBox (plot, juce::String::fromUTF8 (caption), ScopeTextPlaces::captionCorner (plot)));
    texts.boxes.push_back (ScopeTextPlaces::cleanMeterLabel (plot).toFloat());
    texts.boxes.push_back (ScopeTextPlaces::cleanMeterValue (plot).toFloat());
    return texts;
}

/** The dynamics legend and value chips, and the level labels of its grid, which must keep clear of its own chips too. */
std::vector<Texts> dynamicsTexts (juce::Rectangle<int> plot)
{
    Texts legendAndChips { "dynamics legend and chips", {} };
    // The next line dereferences both peak and level, so the legend is asked for with both flags
    // set.
    const auto legend = ScopeTextPlaces::dynamicsLegend (plot, true, true);
    legendAndChips.boxes = { legend.peak->toFloat(), legend.level->toFloat() };
    for (int row = 0; row < ScopeTextPlaces::dynamicsChipRows; ++row)
        legendAndChips.boxes.push_back (ScopeTextPlaces::dynamicsChip (plot, row).toFloat());
    const ScopeDynamicsOverlay::Layout bars (plot);
    for (const auto barX : { bars.peakBarX(), bars.levelBarX() })
        legendAndChips.boxes.push_back (ScopeTextPlaces::dynamicsBarLabel (barX, plot).toFloat());

    Texts levels { "dynamics level labels", {} };
    for (const auto db : { 0, -6, -12, -18, -24, -36, -48 })
    {
        // Maps 0 dB to the plot's top and -80 dB to its bottom. With a bottom of 240 and a height
        // of 200, -24 dB gives 240 - 200 * 56 / 80 = 100.
        const auto y = (float) plot.getBottom() - (float) plot.getHeight() * ((float) db + 80.0f) / 80.0f;
        // A line whose label is hidden adds no box. That is the case for 0 dB, which falls on the
        // plot's top edge.
        if (const auto box = ScopeTextPlaces::dynamicsLevelLabel (y, plot))
            levels.boxes.push_back (box->toFloat());
    }
    // Two sets rather than one, because only boxes of different sets are compared: merged, a level
    // label lying on a chip would go unnoticed.
    return { legendAndChips, levels };
}

Texts limiterTexts (juce::Rectangle<int> plot)
{
    return { "limiter caption and value", { ScopeTextPlaces::limiterCaption (plot).toFloat(), ScopeTextPlaces::limiterValue (plot).toFloat() } };
}
} // namespace

// Failures are EXPECTs under a SCOPED_TRACE, so one run reports all the collisions with their case
// and plot, instead of stopping at the first.
TEST (ScopeTextPlaces, NoTwoLayersTextsMeetWhicheverSectionsAreOn)
{
    struct Case
    {
        const char* what;
        bool deEsser, tape, clean, dynamics, limiter;
    };
    const Case cases[] = {
        { "de-esser over the grid", true, false, false, false, false },
        { "tape over the grid", false, true, false, false, false },
        { "tape and dynamics", false, true, false, true, false },
        { "clean and dynamics", false, false, true, true, false },
        { "clean and tape", false, true, true, false, false },
        { "dynamics alone: its labels and its chips", false, false, false, true, false },
        { "de-esser, tape and dynamics", true, true, false, true, false },
        { "the meters' column: dynamics, clean and the limiter", false, false, true, true, true },
        { "the limiter over the grid", false, false, false, false, true },
        { "everything", true, true, true, true, true },
    };
    // The scope at its place in the editor, and a larger one.
    for (const auto& [width, height] : { std::pair { 568, 250 }, std::pair { 760, 340 } })
    {
        PlacedScope placed (width, height);
        const auto plot = placed.scope.getPlotBounds();
        // An empty plot could yield empty boxes, which juce does not count as intersecting, and
        // the comparisons would then pass without having checked anything.
        ASSERT_FALSE (plot.isEmpty());
        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + " on a plot of " + plot.toString());
            // The grid has to stay at index 0: the check that texts stay on the plot starts at
            // index 1 to leave it out.
            std::vector<Texts> layers { gridTexts (plot) };
            if (c.deEsser)
                layers.push_back (deEsserTexts (plot));
            if (c.tape)
                layers.push_back (tapeTexts (plot));
            if (c.clean)
                layers.push_back (cleanTexts (plot));
            if (c.dynamics)
                for (auto& texts : dynamicsTexts (plot))
                    layers.push_back (texts);
            if (c.limiter)
                layers.push_back (limiterTexts (plot));

            // Starting j at i + 1 takes each pair of layers once and no layer against itself.
            // Boxes that merely share an edge do not intersect in juce, so texts may touch.
            for (size_t i = 0; i < layers.size(); ++i)
                for (size_t j = i + 1; j < layers.size(); ++j)
                    for (const auto& a : layers[i].boxes)
                        for (const auto& b : layers[j].boxes)
                            EXPECT_FALSE (a.intersects (b)) << layers[i].layer << " " << a.toString() << " meets " << layers[j].layer << " " << b.toString();
            // The sections' texts stay on the plot (the grid's outer labels are centred on their lines, clipped).
            for (size_t i = 1; i < layers.size(); ++i)
                for (const auto& box : layers[i].boxes)
                    EXPECT_TRUE (plot.toFloat().contains (box)) << layers[i].layer << " " << box.toString() << " stays on the plot";
        }
    }
}

TEST (ScopeTextPlaces, TheDynamicsLevelLabelsKeepTheirScaleBelowTheCaptionsRow)
{
    PlacedScope placed;
    const auto plot = placed.scope.getPlotBounds();
    // The labels stand on their lines, right-aligned left of the chips' column; only the caption's row hides them.
    for (const auto fraction : { 0.3f, 0.5f, 0.9f })
    {
        const auto y = (float) plot.getY() + fraction * (float) plot.getHeight();
        const auto box = ScopeTextPlaces::dynamicsLevelLabel (y, plot);
        // Has to be an ASSERT, since the lines below dereference the box.
        ASSERT_TRUE (box.has_value()) << fraction;
        // The box has whole-pixel coordinates while y is fractional, so its centre may be off the
        // line by up to a pixel.
        EXPECT_NEAR (box->toFloat().getCentreY(), y, 1.0f);
        EXPECT_EQ (box->getRight(), ScopeTextPlaces::dynamicsChip (plot, 0).getX() - 4);
    }
    EXPECT_FALSE (ScopeTextPlaces::dynamicsLevelLabel ((float) plot.getY(), plot).has_value()) << "0 dB, on the caption's row";
}
