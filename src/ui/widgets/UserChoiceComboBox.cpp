#include "ui/widgets/UserChoiceComboBox.h"

UserChoiceComboBox::UserChoiceComboBox()
{
    setScrollWheelEnabled (false);
}

bool UserChoiceComboBox::keyPressed (const juce::KeyPress& key)
{
    // The arrows would step the selection with a late notification, which could not be told from a delivered one.
    return key == juce::KeyPress::returnKey && juce::ComboBox::keyPressed (key);
}

void UserChoiceComboBox::showPopup()
{
    auto menu = *getRootMenu();
    const auto selectedId = getSelectedId();
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (auto& item = items.getItem(); item.itemID != 0)
            item.isTicked = item.itemID == selectedId;
    if (menu.getNumItems() == 0)
        menu.addItem (1, getTextWhenNoChoicesAvailable(), false, false);

    // The look and feel sizes the menu's rows from the box's text label, its one child.
    juce::Label* shownText = nullptr;
    for (auto* child : getChildren())
        if (shownText == nullptr)
            shownText = dynamic_cast<juce::Label*> (child);

    auto& look = getLookAndFeel();
    menu.setLookAndFeel (&look);
    const auto options = shownText != nullptr ? look.getOptionsForComboBoxPopupMenu (*this, *shownText)
                                              : juce::PopupMenu::Options().withTargetComponent (this);
    menu.showMenuAsync (options, [box = juce::Component::SafePointer<UserChoiceComboBox> (this)] (int chosen)
                        { menuChosen (box, chosen); });
}

void UserChoiceComboBox::menuChosen (juce::Component::SafePointer<UserChoiceComboBox> box, int chosenItemId)
{
    if (box == nullptr)
        return;

    box->hidePopup();
    if (chosenItemId == 0)
        return;

    box->choosing = true;
    box->setSelectedId (chosenItemId, juce::sendNotificationSync);
    if (box != nullptr)
        box->choosing = false;
}
