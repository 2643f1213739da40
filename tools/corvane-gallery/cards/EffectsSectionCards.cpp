/*
 * Builds the gallery cards for the effects section, each showing panels stacked one above the
 * other. The card list describes every panel as a PanelState, and addStack turns such a list into
 * one card whose factory creates the panels when it is called. Each panel writes its state into a
 * parameter tree of its own before it creates the section, so two panels on one card can show the
 * same module in different states.
 */
#include "GalleryCard.h"
#include "ThemedCard.h"

#include "parameters/ParameterIds.h"
#include "support/ParameterTreeHost.h"
#include "ui/suite/EffectsSection.h"

// The Vocal Tools window's effects panel, embedded as the window shows it, over parameters of its own.
namespace
{
namespace Id = ParameterIds;

constexpr int effectsPanelWidth = 760;
constexpr int effectsPanelHeight = 280;
constexpr int panelGap = 12;
/** The dark of the Vocal Tools window around the panel. */
const juce::Colour windowBackdrop { 0xff0e141a };

// Indexed directly by PanelState::module, so the order has to follow EffectsSection's module
// numbers.
constexpr const char* moduleSwitches[] { Id::effectHarmonyOn, Id::effectCharacterOn, Id::effectDelayOn, Id::effectReverbOn };

struct PanelState
{
    int module = EffectsSection::harmony;
    bool moduleOn = false;
    bool compact = false;
    bool live = false;
    bool sync = false;
};

/** The effects panel over a parameter tree of its own. */
class EffectsPanelOnItsTree : public juce::Component
{
public:
    explicit EffectsPanelOnItsTree (const PanelState& state)
    {
        // The parameters are written before the section is created, so it is built over a tree
        // that already holds the card's state.
        set (moduleSwitches[state.module], state.moduleOn ? 1.0f : 0.0f);
        set (Id::effectOn, state.moduleOn ? 1.0f : 0.0f);
        set (Id::effectDelaySync, state.sync ? 1.0f : 0.0f);
        // The mode parameter takes 0 for LIVE and 1 for a panel that is not live.
        set (Id::mode, state.live ? 0.0f : 1.0f);
        panel = std::make_unique<EffectsSection> (host.tree);
        panel->setEmbedded (true);
        panel->setCompactView (state.compact);
        panel->setModule (state.module);
        addAndMakeVisible (*panel);
    }

    void resized() override { panel->setBounds (getLocalBounds()); }

private:
    void set (const char* id, float plainValue)
    {
        auto& parameter = host.parameter (id);
        // The host-facing setter takes a normalised value, so the plain value is converted through
        // the parameter's own range first.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }

    // Declared before the panel so that it is destroyed after it, because the section was built
    // from this host's tree.
    ParameterTreeHost host;
    std::unique_ptr<EffectsSection> panel;
};

void addStack (GalleryCards& cards, const juce::String& title, std::vector<PanelState> panels)
{
    const auto count = (int) panels.size();
    // Gaps lie only between panels: two of them give 2 * 280 + 12 = 572 pixels. The list is
    // captured by value, as the factory can run after this function has returned.
    cards.push_back ({ title, effectsPanelWidth, count * effectsPanelHeight + (count - 1) * panelGap, [panels]
                       {
                           auto card = std::make_unique<ThemedCard>();
                           int y = 0;
                           for (const auto& state : panels)
                           {
                               card->add (std::make_unique<EffectsPanelOnItsTree> (state), { 0, y, effectsPanelWidth, effectsPanelHeight });
                               y += effectsPanelHeight + panelGap;
                           }
                           return card;
                       },
                       windowBackdrop });
}
} // namespace

void addEffectsSectionCards (GalleryCards& cards)
{
    const char* names[] { "Harmony", "Character", "Delay", "Reverb" };
    for (int module = 0; module < 4; ++module)
    {
        // Only the Delay card turns SYNC on, and only in its second, compact panel.
        const auto sync = module == EffectsSection::delay;
        addStack (cards,
                  juce::String ("Effects panel, ") + names[module] + ": on in the full view; off in the compact view" + (sync ? ", SYNC on" : ""),
                  { { module, true, false, false, false }, { module, false, true, false, sync } });
    }
    addStack (cards,
              "Effects panel in LIVE: the POST-only notice over Harmony (on) and Character (off)",
              { { EffectsSection::harmony, true, false, true, false }, { EffectsSection::character, false, false, true, false } });
}
