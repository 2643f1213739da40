/*
 * Decides which of the panel's controls are shown and where each one sits. Two lists, one of knobs
 * and one of selectors, are worked out afresh from the module, the view and the SYNC button's
 * state; updateVisibleControls shows what they name and resized places the same entries. A change
 * of module, view or SYNC therefore needs updateVisibleControls, since resized alone moves
 * controls without showing or hiding them.
 */
#include "ui/suite/EffectsCatalogue.h"
#include "ui/suite/EffectsSection.h"

std::vector<EffectsSection::KnobSlot> EffectsSection::visibleKnobs()
{
    const auto& catalogue = EffectsCatalogue::knobs();
    std::vector<KnobSlot> slots;
    for (const auto index : EffectsCatalogue::displayOrder (currentModule))
    {
        const auto i = (size_t) index;
        if (compactView && ! catalogue[i].inCompactView)
            continue;
        // TIME and DIV take turns: with SYNC on this knob goes and shownSelectors adds the DIV
        // box.
        if (index == EffectsCatalogue::delayTimeKnob && syncButton.getToggleState())
            continue;
        slots.push_back ({ &knobCaptions[i], &knobs[i] });
    }
    return slots;
}

std::vector<EffectsSection::SelectorPlace> EffectsSection::shownSelectors()
{
    // The places are fixed pixels that leave a slot for the toggle set in resized: in Delay, MODE
    // ends at 168 + 110 = 278, SYNC fills 288 to 352 and DIV starts at 362.
    switch (currentModule)
    {
        case harmony:
            return { { &voice1Box, &voice1Caption, 26, 84 }, { &voice2Box, &voice2Caption, 120, 84 }, { &voice3Box, &voice3Caption, 214, 84 } };
        case character:
            return { { &voiceTypeBox, &voiceTypeCaption, 26, 120 } };
        case delay:
            if (syncButton.getToggleState())
                return { { &delayPresetBox, &delayPresetCaption, 26, 132 }, { &delayModeBox, &delayModeCaption, 168, 110 }, { &delayDivisionBox, &delayDivisionCaption, 362, 86 } };
            return { { &delayPresetBox, &delayPresetCaption, 26, 132 }, { &delayModeBox, &delayModeCaption, 168, 110 } };
        case reverb:
            return { { &reverbPresetBox, &reverbPresetCaption, 26, 140 }, { &reverbModeBox, &reverbModeCaption, 176, 120 } };
        default:
            return {};
    }
}

juce::TextButton* EffectsSection::shownToggle()
{
    switch (currentModule)
    {
        case harmony:
            return &inKeyButton;
        case delay:
            return &syncButton;
        default:
            return nullptr;
    }
}

void EffectsSection::updateVisibleControls()
{
    // FX and its caption stay in every module.
    for (auto* child : getChildren())
        if (child != &fxMasterButton && child != &fxMasterCaption)
            child->setVisible (false);

    for (const auto& slot : visibleKnobs())
    {
        slot.caption->setVisible (true);
        slot.knob->setVisible (true);
    }
    for (const auto& selector : shownSelectors())
    {
        selector.box->setVisible (true);
        selector.caption->setVisible (true);
    }
    if (auto* toggle = shownToggle())
        toggle->setVisible (true);

    resized();
}

void EffectsSection::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto inner = juce::jmax (height - 20, 0);

    // Header: FX sits 32 px left of the point 92 px in from the inset's right end.
    const auto h18 = juce::jmin (inner, 18);
    const auto w20 = juce::jmax (width - 20, 0);
    const auto fxX = (w20 >= 92 ? w20 - 92 : 0) - 32;
    fxMasterButton.setBounds (fxX, h18 / 2 + 1, 34, 18);
    fxMasterCaption.setBounds (fxX - 70, 10, 66, h18);

    const auto band = juce::jmin (inner, 38);
    const auto body = juce::jmax (inner - band, 32);
    const auto spare = body - 32;
    const auto rowTop = band + 26;
    const auto selectorBand = juce::jmin (spare, 46);

    // Caption, gap and box take their share in that order, so a short panel squeezes the box first
    // and no height goes negative: with spare at 10 the caption gets 10, the gap and the box 0.
    const auto captionH = juce::jmin (spare, 13);
    const auto boxGap = juce::jmin (selectorBand - captionH, 3);
    const auto boxY = rowTop + captionH + boxGap;
    const auto boxH = juce::jmin (selectorBand - captionH - boxGap, 24);
    for (const auto& selector : shownSelectors())
    {
        selector.caption->setBounds (selector.x, rowTop, selector.width, captionH);
        selector.box->setBounds (selector.x, boxY, selector.width, boxH);
    }
    if (currentModule == harmony)
        inKeyButton.setBounds (308, band + 42, 68, 22);
    else if (currentModule == delay)
        syncButton.setBounds (288, band + 42, 64, 22);

    const auto slots = visibleKnobs();
    // At least one lane, so an empty knob list does not divide by zero.
    const auto lanes = juce::jmax ((int) slots.size(), 1);
    // Width 640 with five knobs gives (620 - 70 - 18) / 5 = 106 per lane and a step of 120, so the
    // knob centres fall at 79, 199, 319, 439 and 559.
    const auto laneW = (juce::jmax (width - 20, 32) - 14 * lanes - 18) / lanes;
    const auto gap = juce::jmin (spare - selectorBand, 18);
    const auto avail = spare - selectorBand - gap - 45;
    // The floor of 32 wins in a low panel, where avail may be smaller or even negative; 38 is the
    // ceiling. At height 240 avail is 41, so a wide enough lane gets 38.
    const auto knobSize = juce::jmin (juce::jmax (juce::jmin (laneW - 14, avail), 32), 38);
    const auto top = rowTop + selectorBand + gap + juce::jmax ((avail - knobSize) / 2, 0);
    const auto captionW = juce::jmin (laneW, 68);
    const auto step = laneW + 14;
    for (size_t i = 0; i < slots.size(); ++i)
    {
        const auto laneX = 26 + laneW / 2 + (int) i * step;
        slots[i].caption->setBounds (laneX - captionW / 2, top, captionW, 16);
        // The window takes no key presses, so the value box only shows the value.
        slots[i].knob->setTextBoxStyle (juce::Slider::TextBoxBelow, true, juce::jmin (laneW, 54), 18);
        slots[i].knob->setBounds (laneX - (knobSize + 14) / 2, top + 22, knobSize + 14, knobSize + 23);
    }
}
