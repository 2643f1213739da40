/*
 * Adds two rows of Input panels, each panel built over its own set of parameter values. The local
 * addRow turns every InputValues into a factory that maps its fields to parameter ids, then hands
 * the factories to the shared row builder.
 */
#include "SectionPanelCards.h"

#include "parameters/ParameterIds.h"
#include "ui/sections/InputSection.h"

// The Input panel over parameters of its own: switched on and off, and with each filter shortcut lit.
namespace
{
using namespace ParameterIds;

/** The values a card gives the Input panel's parameters. */
struct InputValues
{
    // The defaults describe the FLAT state: enabled, 0 dB and both filters off, so an empty
    // initialiser gives that panel.
    bool enabled = true;
    float gainDb = 0.0f;
    bool highPassOn = false;
    float highPassHz = 80.0f;
    bool lowPassOn = false;
    float lowPassHz = 20000.0f;
};

void addRow (GalleryCards& cards, const juce::String& title, std::vector<InputValues> panels)
{
    std::vector<std::function<std::unique_ptr<juce::Component>()>> makers;
    // Each factory captures its values by copy, because the list is gone once this function
    // returns.
    for (const auto& v : panels)
        makers.push_back ([v]
                          { return std::make_unique<SectionPanelCards::PanelOnItsTree<InputSection>> (SectionPanelCards::Values {
                                { inputEnabled, v.enabled ? 1.0f : 0.0f },
                                { inputGainDb, v.gainDb },
                                { inputHpfEnable, v.highPassOn ? 1.0f : 0.0f },
                                { inputHpfHz, v.highPassHz },
                                { inputLpfEnable, v.lowPassOn ? 1.0f : 0.0f },
                                { inputLpfHz, v.lowPassHz } }); });
    SectionPanelCards::addRow (cards, title, std::move (makers));
}
} // namespace

void addInputSectionCards (GalleryCards& cards)
{
    addRow (cards, "Input: on at -3.5 dB with LOWCUT lit, switched off", { { true, -3.5f, true, 80.0f }, { false, -3.5f, true, 80.0f } });
    // PHONE uses both filters, high-pass at 150 Hz and low-pass at 5000 Hz, while LOWCUT uses the
    // high-pass alone at 80 Hz.
    addRow (cards, "Input shortcuts: FLAT, LOWCUT, PHONE lit", { {}, { true, 0.0f, true, 80.0f }, { true, 0.0f, true, 150.0f, true, 5000.0f } });
}
