#include "GalleryCard.h"
#include "StoppedClock.h"

#include "ui/displays/scope/ScopePanel.h"
#include "ui/theme/HeaderLook.h"

// The spectrum scope at the width of a wide editor, its source and HOLD pills each shown lit and unlit.
namespace
{
void addScope (GalleryCards& cards, const juce::String& title, OnStoppedClock<ScopePanel>::Preparation prepare)
{
    cards.push_back ({ title, 800, 300, [prepare]
                       { return std::make_unique<OnStoppedClock<ScopePanel>> (settledMs, prepare); },
                       HeaderLook::metalBaseTop });
}
} // namespace

void addScopeCards (GalleryCards& cards)
{
    addScope (cards, "Scope, 800 x 300: OUT lit", {});
    addScope (cards, "Scope, 800 x 300: IN and HOLD lit", [] (ScopePanel& scope, StoppedClock&)
              {
                  scope.setMode (ScopePanel::ScopeMode::input);
                  for (auto* component : scope.getChildren())
                      if (auto* button = dynamic_cast<juce::Button*> (component); button != nullptr && button->getButtonText() == "HOLD")
                          button->setToggleState (true, juce::sendNotificationSync); });
}
