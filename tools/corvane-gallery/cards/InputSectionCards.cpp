#include "GalleryCard.h"
#include "ThemedCard.h"

#include "parameters/ParameterIds.h"
#include "support/ParameterTreeHost.h"
#include "ui/sections/InputSection.h"

// The Input panel over parameters of its own: switched on and off, and with each filter shortcut lit.
namespace
{
constexpr int panelWidth = 278;
constexpr int panelHeight = 153;
constexpr int shadowRoom = 12;

/** The values a card gives the Input panel's parameters before the panel is built. */
struct InputValues
{
    bool enabled = true;
    float gainDb = 0.0f;
    bool highPassOn = false;
    float highPassHz = 80.0f;
    bool lowPassOn = false;
    float lowPassHz = 20000.0f;
};

/** An Input panel over a parameter tree of its own. */
class InputPanelOnItsTree : public juce::Component
{
public:
    explicit InputPanelOnItsTree (const InputValues& values)
    {
        set (ParameterIds::inputEnabled, values.enabled ? 1.0f : 0.0f);
        set (ParameterIds::inputGainDb, values.gainDb);
        set (ParameterIds::inputHpfEnable, values.highPassOn ? 1.0f : 0.0f);
        set (ParameterIds::inputHpfHz, values.highPassHz);
        set (ParameterIds::inputLpfEnable, values.lowPassOn ? 1.0f : 0.0f);
        set (ParameterIds::inputLpfHz, values.lowPassHz);
        panel = std::make_unique<InputSection> (host.tree);
        addAndMakeVisible (*panel);
    }

    void resized() override { panel->setBounds (getLocalBounds()); }

private:
    void set (const char* id, float plainValue)
    {
        auto& parameter = host.parameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }

    ParameterTreeHost host;
    std::unique_ptr<InputSection> panel;
};

void addRow (GalleryCards& cards, const juce::String& title, std::vector<InputValues> panels)
{
    const auto count = (int) panels.size();
    cards.push_back ({ title, count * panelWidth + (count + 1) * shadowRoom, panelHeight + shadowRoom, [panels]
                       {
                           auto card = std::make_unique<ThemedCard>();
                           int x = shadowRoom;
                           for (const auto& values : panels)
                           {
                               card->add (std::make_unique<InputPanelOnItsTree> (values), { x, 0, panelWidth, panelHeight });
                               x += panelWidth + shadowRoom;
                           }
                           return card;
                       },
                       panelBackdrop });
}
} // namespace

void addInputSectionCards (GalleryCards& cards)
{
    addRow (cards, "Input: on at -3.5 dB with LOWCUT lit, switched off", { { true, -3.5f, true, 80.0f }, { false, -3.5f, true, 80.0f } });
    addRow (cards, "Input shortcuts: FLAT, LOWCUT, PHONE lit", { {}, { true, 0.0f, true, 80.0f }, { true, 0.0f, true, 150.0f, true, 5000.0f } });
}
