#include "GalleryCard.h"
#include "ThemedCard.h"

#include "bridge/MeterDataBus.h"
#include "parameters/ParameterIds.h"
#include "support/ParameterTreeHost.h"
#include "ui/suite/EffectsWindowContent.h"

// The whole content of the Vocal Tools window at its standard size, over parameters of its own.
namespace
{
namespace Id = ParameterIds;

constexpr int contentWidth = 818;
constexpr int contentHeight = 620;

/** The content over a parameter tree of its own: tuning on, Delay shown and on with the suite master, Reverb on. */
class VocalToolsOnItsTree : public juce::Component
{
public:
    explicit VocalToolsOnItsTree (bool advanced)
    {
        for (const auto* id : { Id::tuningOn, Id::effectOn, Id::effectDelayOn, Id::effectReverbOn })
            host.parameter (id).setValueNotifyingHost (1.0f);
        auto& type = host.parameter (Id::effectType);
        type.setValueNotifyingHost (type.convertTo0to1 (2.0f));
        content = std::make_unique<EffectsWindowContent> (host.tree, bus);
        if (advanced)
            content->viewToggle.setToggleState (true, juce::sendNotificationSync);
        addAndMakeVisible (*content);
    }

    void resized() override { content->setBounds (getLocalBounds()); }

private:
    ParameterTreeHost host;
    MeterDataBus bus;
    std::unique_ptr<EffectsWindowContent> content;
};

void addContent (GalleryCards& cards, const juce::String& title, bool advanced)
{
    cards.push_back ({ title, contentWidth, contentHeight, [advanced]
                       {
                           auto card = std::make_unique<ThemedCard>();
                           card->add (std::make_unique<VocalToolsOnItsTree> (advanced), { 0, 0, contentWidth, contentHeight });
                           return card;
                       } });
}
} // namespace

void addVocalToolsCards (GalleryCards& cards)
{
    addContent (cards, "Vocal Tools window content, Essentials view: tuning on, Delay shown and on, Reverb on", false);
    addContent (cards, "Vocal Tools window content, Advanced view", true);
}
