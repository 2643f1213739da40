#pragma once

#include "GalleryCard.h"
#include "ThemedCard.h"

#include "support/ParameterTreeHost.h"

#include <functional>
#include <memory>
#include <utility>
#include <vector>

/** The section panels' cards: each panel at its size in the editor over a parameter tree of its own. */
namespace SectionPanelCards
{
constexpr int panelWidth = 278;
constexpr int panelHeight = 153;
constexpr int shadowRoom = 12;

/** Plain values a card gives a panel's parameters before the panel is built. */
using Values = std::vector<std::pair<const char*, float>>;

/** A panel over a parameter tree of its own, its parameters set first. */
template <typename Panel>
class PanelOnItsTree : public juce::Component
{
public:
    explicit PanelOnItsTree (const Values& values)
    {
        for (const auto& [id, plainValue] : values)
        {
            auto& parameter = host.parameter (id);
            parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
        }
        panel = std::make_unique<Panel> (host.tree);
        addAndMakeVisible (*panel);
    }

    void resized() override { panel->setBounds (getLocalBounds()); }

    Panel& getPanel() noexcept { return *panel; }

private:
    ParameterTreeHost host;
    std::unique_ptr<Panel> panel;
};

/** A card of panels side by side, each made by one of the makers. */
inline void addRow (GalleryCards& cards, const juce::String& title, std::vector<std::function<std::unique_ptr<juce::Component>()>> makers)
{
    const auto count = (int) makers.size();
    cards.push_back ({ title, count * panelWidth + (count + 1) * shadowRoom, panelHeight + shadowRoom, [makers]
                       {
                           auto card = std::make_unique<ThemedCard>();
                           int x = shadowRoom;
                           for (const auto& make : makers)
                           {
                               card->add (make(), { x, 0, panelWidth, panelHeight });
                               x += panelWidth + shadowRoom;
                           }
                           return card;
                       },
                       panelBackdrop });
}
} // namespace SectionPanelCards
