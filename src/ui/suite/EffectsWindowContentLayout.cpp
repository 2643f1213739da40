#include "ui/suite/EffectsWindowContent.h"

// The content lays itself out from its size, top to bottom inside a 22 px margin (18 px above and below); each area
// takes at most its size from what is left. At the window's standard size the content is 818 x 620.
void EffectsWindowContent::resized()
{
    auto column = juce::Rectangle<int> (22, 18, juce::jmax (0, getWidth() - 44), juce::jmax (0, getHeight() - 36));
    const auto cw = column.getWidth();

    headerArea = column.removeFromTop (44);
    beatScreen = BeatScreen (headerArea);
    suitePresetLabel.setBounds (headerArea.getX() + 262, headerArea.getY() + 1, 178, 13);
    suitePresetBox.setBounds (headerArea.getX() + 262, headerArea.getY() + 18, 178, 23);

    column.removeFromTop (10);
    tuningPanelArea = column.removeFromTop (202);

    column.removeFromTop (14);
    const auto band = column.removeFromTop (22);
    creativeHeaderArea = band.withWidth (cw - juce::jmin (cw, 90));
    viewToggle.setBounds (band.getX() + (cw - 90) + 4, band.getY() + (band.getHeight() - 18) / 2, 82, 18);

    column.removeFromTop (6);
    const auto tileRow = column.removeFromTop (52);
    const auto tileWidth = juce::jmax (0, (cw - 24) / 4);
    for (size_t i = 0; i < tiles.size(); ++i)
        tiles[i]->setBounds (tileRow.getX() + (int) i * (tileWidth + 8), tileRow.getY(), tileWidth, tileRow.getHeight());

    // The panel keeps its height whatever is left: at the standard size its lowest 4 px lie below the content.
    const auto gap = juce::jmin (14, column.getHeight());
    effects.setBounds (column.getX(), tileRow.getBottom() + gap + 2, cw, 240);

    auto inner = juce::Rectangle<int> (tuningPanelArea.getX() + 14, tuningPanelArea.getY() + 10, juce::jmax (cw, 28) - 28, juce::jmax (0, tuningPanelArea.getHeight() - 20));
    inner.removeFromTop (32); // the panel's title row, which paint draws
    const auto firstRow = inner.removeFromTop (42);
    layOutFirstRow (firstRow);
    layOutKnobs (firstRow.getBottom(), juce::jmax (0, inner.getHeight() - 8));
}

void EffectsWindowContent::layOutFirstRow (juce::Rectangle<int> row)
{
    // The switch and the selectors are as narrow as their longest texts allow, so that the live readout has room
    // beside "Find Key" at the window's standard size.
    const auto switchArea = row.removeFromLeft (84);
    tuningButton.setBounds (switchArea.getX(), switchArea.getY() + 5, switchArea.getWidth(), juce::jmax (0, switchArea.getHeight() - 10));

    for (auto [caption, box, width] : { std::tuple<juce::Label*, juce::ComboBox*, int> { &styleLabel, &styleBox, 96 }, { &modeLabel, &modeBox, 96 }, { &keyLabel, &keyBox, 66 }, { &scaleLabel, &scaleBox, 100 } })
    {
        row.removeFromLeft (firstRowGap);
        auto area = row.removeFromLeft (width);
        caption->setBounds (area.removeFromTop (13));
        area.removeFromTop (4);
        box->setBounds (area.removeFromTop (24));
    }

    row.removeFromLeft (firstRowGap);
    const auto findKeyArea = row.removeFromLeft (80);
    findKeyButton.setBounds (findKeyArea.withTrimmedTop (juce::jmax (0, findKeyArea.getHeight() - 24)));

    // The readout cells, 40 px wide and 6 px apart, against the row's right end where they fit 6 px clear of
    // "Find Key"; otherwise they keep no bounds.
    const std::array<TuningReadout*, 4> readouts { &inReadout, &targetReadout, &lockReadout, &corrReadout };
    constexpr int cellWidth = 40, cellStep = 46, blockWidth = 3 * cellStep + cellWidth;
    if (row.getWidth() < blockWidth + cellStep - cellWidth)
    {
        for (auto* readout : readouts)
            readout->setBounds ({});
        return;
    }
    const auto block = row.removeFromRight (blockWidth);
    for (size_t i = 0; i < readouts.size(); ++i)
        readouts[i]->setBounds (block.getX() + cellStep * (int) i, block.getY(), cellWidth, block.getHeight());
}

void EffectsWindowContent::layOutKnobs (int rowBottom, int budget)
{
    const auto spacer = juce::jmin (budget, 18);
    budget -= spacer;
    const auto captionHeight = juce::jmin (budget, 16);
    budget -= captionHeight;
    const auto gap = juce::jmin (budget, 8);
    const auto knobRow = budget - gap;

    const auto captionY = rowBottom + spacer + 4;
    const auto knobRowY = captionY + captionHeight + gap;
    const auto knobY = knobRow >= 60 ? knobRowY : knobRowY - (60 - knobRow) / 2;

    const auto cw = juce::jmax (0, getWidth() - 44);
    const auto columnWidth = juce::jmax (0, essentialsView ? (cw - 52) / 4 : (cw - 76) / 7);
    const auto knobs = tuningKnobs();
    const auto captions = tuningKnobCaptions();
    int column = 0;
    for (size_t i = 0; i < knobs.size(); ++i)
    {
        const auto shown = ! essentialsView || shownInEssentials[i];
        knobs[i]->setVisible (shown);
        captions[i]->setVisible (shown);
        if (! shown)
            continue;
        const auto x = tuningPanelArea.getX() + 14 + column++ * (columnWidth + 8);
        captions[i]->setBounds (x, captionY, columnWidth, captionHeight);
        knobs[i]->setBounds (x + (columnWidth - 52) / 2, knobY, 52, 60);
    }
}
