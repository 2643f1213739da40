/*
 * Registers two rows of cards that show the Tape panel in its basic and advanced views, switched
 * on and off. tapePanel returns a builder rather than a panel, so each card gets a fresh panel
 * with its own parameter values when it is built.
 */
#include "SectionPanelCards.h"

#include "parameters/ParameterIds.h"
#include "ui/sections/TapeSection.h"

// The Tape panel over parameters of its own: both views, LINK on, and switched off.
namespace
{
using namespace ParameterIds;

std::function<std::unique_ptr<juce::Component>()> tapePanel (bool on, bool advanced, bool linked = false)
{
    // Captured by value, because the builder runs after tapePanel has returned.
    return [=]
    {
        auto card = std::make_unique<SectionPanelCards::PanelOnItsTree<TapeSection>> (SectionPanelCards::Values {
            { tapeOn, on ? 1.0f : 0.0f },
            { tapeAdvOpen, advanced ? 1.0f : 0.0f },
            { tapeMode, 1.0f },
            { tapeSat, 0.35f },
            { tapePush, 6.0f },
            { tapeTone, -0.2f },
            { tapeBias, -0.3f },
            { tapeBump, 1.2f },
            { tapeWow, 0.12f },
            { tapeVibe, 0.05f } });
        // Sent synchronously, so whatever listens to the chip has reacted before the card is
        // handed over. The parameter values are already in place by then.
        if (linked)
            card->getPanel().getLinkChip().setToggleState (true, juce::sendNotificationSync);
        return card;
    };
}
} // namespace

void addTapeSectionCards (GalleryCards& cards)
{
    SectionPanelCards::addRow (cards, "Tape: basic view, advanced view, advanced with LINK on", { tapePanel (true, false), tapePanel (true, true), tapePanel (true, true, true) });
    SectionPanelCards::addRow (cards, "Tape: switched off (basic, advanced)", { tapePanel (false, false), tapePanel (false, true) });
}
