/*
 * Adds cards for the stock JUCE controls, menus and tooltips as the custom look and feel draws
 * them. Buttons, toggles and combo boxes are real components placed on a ThemedCard and put into
 * fixed states. Menus and tooltips would normally open in windows of their own, so here a card's
 * paintOver callback calls the look and feel's drawing methods directly. The sizes given to those
 * callbacks repeat the card's own and have to change with it.
 */
#include "GalleryCard.h"
#include "ThemedCard.h"

#include <limits>

// The editor's buttons, toggles, combo boxes, menus and tooltips as the look and feel draws them.
namespace
{
const juce::Colour darkBackdrop { 0xff1d232b };

// The order matters: makeButton uses the value as an index into its texts.
enum class Look
{
    idle,
    hover,
    down,
    on,
    onDisabled,
    offDisabled
};

std::unique_ptr<juce::TextButton> makeButton (Look look, bool dark)
{
    // One text for each Look in its order, so onDisabled, at index 4, reads "ON" and offDisabled,
    // at index 5, reads "AUTO".
    const char* texts[] = { "AUTO", "hover", "down", "ON", "ON", "AUTO" };
    auto button = std::make_unique<juce::TextButton> (texts[(int) look]);
    // Set for light buttons too, with the value false, so the property is present either way.
    button->getProperties().set ("cvDarkButton", dark);
    // The dark window gives its buttons light text, as it does in the Vocal Suite.
    if (dark)
        button->setColour (juce::TextButton::textColourOffId, juce::Colour (0xffd8e3eb));
    button->setClickingTogglesState (true);
    // Both "on" looks share the toggle state and differ only in being enabled; down is a press on
    // a button that is still off.
    button->setToggleState (look == Look::on || look == Look::onDisabled, juce::dontSendNotification);
    button->setEnabled (look != Look::onDisabled && look != Look::offDisabled);
    // The hover and pressed states are forced, because no real pointer is over the button when the
    // card is painted.
    if (look == Look::hover)
        button->setState (juce::Button::buttonOver);
    if (look == Look::down)
        button->setState (juce::Button::buttonDown);
    return button;
}

void addButtons (GalleryCards& cards, bool dark)
{
    // Six steps of 78 (a 70-pixel button and an 8-pixel gap) and the left margin give 476. The
    // last button runs from 398 to 468, which leaves 8 pixels on the right as well.
    cards.push_back ({ juce::String (dark ? "Dark" : "Light") + " buttons: idle, hover, down, on, on disabled, disabled", 6 * 78 + 8, 40, [dark]
                       {
                           auto card = std::make_unique<ThemedCard>();
                           int x = 8;
                           for (const auto look : { Look::idle, Look::hover, Look::down, Look::on, Look::onDisabled, Look::offDisabled })
                           {
                               card->add (makeButton (look, dark), { x, 7, 70, 26 });
                               x += 78;
                           }
                           return card;
                       },
                       dark ? darkBackdrop : panelBackdrop });
}

/** A combo box as a panel shows it (the header palette's colours), or as the dark window does (its own colours,
    which applying the look and feel leaves alone). */
void addCombo (GalleryCards& cards, bool dark)
{
    cards.push_back ({ dark ? "Combo box, dark (its owner's colours)" : "Combo box, light (header colours)", 176, 40, [dark]
                       {
                           auto card = std::make_unique<ThemedCard>();
                           auto& combo = card->add (std::make_unique<juce::ComboBox>(), { 8, 8, 160, 24 });
                           // Ids start at 1, so id 2 selects "Plate" in the dark box and
                           // "Transformer" in the light one.
                           combo.addItemList (dark ? juce::StringArray { "Hall", "Plate", "Room" } : juce::StringArray { "Tube", "Transformer", "Solid state" }, 1);
                           combo.setSelectedId (2, juce::dontSendNotification);
                           if (dark)
                           {
                               const juce::Colour darkInk (0xffd8e3eb);
                               // Both the mark and the colours are in place before the look and
                               // feel is applied below, so it meets the combo box as its owner
                               // left it.
                               combo.getProperties().set (prop::darkCombo, true);
                               combo.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xff2a323c));
                               combo.setColour (juce::ComboBox::outlineColourId, juce::Colours::black.withAlpha (0.45f));
                               combo.setColour (juce::ComboBox::textColourId, darkInk);
                               combo.setColour (juce::ComboBox::arrowColourId, darkInk.withAlpha (0.8f));
                           }
                           // Starts from the card, so the combo box must already be its child to
                           // be reached.
                           applyLookAndFeelRecursively (*card, card->lookAndFeel);
                           return card;
                       },
                       dark ? darkBackdrop : panelBackdrop });
}

/** A menu's items drawn as the popup shows them. */
void paintMenu (juce::Graphics& g, CustomLookAndFeel& lookAndFeel, int width, int height)
{
    lookAndFeel.drawPopupMenuBackground (g, width, height);
    // The drawing call takes an optional text colour by pointer; null means that the item brings
    // no colour of its own.
    const juce::Colour* noColour = nullptr;
    struct Row
    {
        // The flags stand in the order in which drawPopupMenuItem takes them. The text is passed
        // to it even for a separator, which is why that row has empty strings.
        const char* text;
        const char* shortcut;
        bool separator, active, highlighted, ticked, subMenu;
    };
    const Row rows[] = {
        { "Oversampling 2X", "", false, true, false, true, false },
        { "Reset meters", "R", false, true, true, false, false },
        { "", "", true, true, false, false, false },
        { "Factory presets", "", false, true, false, false, true },
        { "Delete preset", "", false, false, false, false, false },
    };
    // Starts 4 pixels down. Four items of 24 and a separator of 10 bring y from 4 to 110, which
    // leaves the same 4 pixels at the bottom of the 114-pixel card; another row needs a taller
    // card.
    int y = 4;
    for (const auto& row : rows)
    {
        const auto rowHeight = row.separator ? 10 : 24;
        lookAndFeel.drawPopupMenuItem (g, { 0, y, width, rowHeight }, row.separator, row.active, row.highlighted, row.ticked, row.subMenu, row.text, row.shortcut, nullptr, noColour);
        y += rowHeight;
    }
}

/** A tooltip bubble placed in the card as the tooltip window would place it. */
void paintTooltip (juce::Graphics& g, CustomLookAndFeel& lookAndFeel, juce::Rectangle<int> area, juce::Point<int> mouse, const juce::String& text)
{
    // The look and feel chooses both the size and the place from the text, the mouse position and
    // the area it may use.
    const auto bounds = lookAndFeel.getTooltipBounds (text, mouse, area);
    const juce::Graphics::ScopedSaveState saved (g);
    // drawTooltip gets only a width and a height and draws from the origin, so the origin moves to
    // the bubble's top left first. The saved state restores it on return.
    g.setOrigin (bounds.getPosition());
    lookAndFeel.drawTooltip (g, text, bounds.getWidth(), bounds.getHeight());
}
} // namespace

void addLookAndFeelCards (GalleryCards& cards)
{
    addButtons (cards, false);
    addButtons (cards, true);

    // Four steps of 112 and a margin of 8 give 456; the last toggle starts at 344 and ends at 448.
    cards.push_back ({ "Toggles: on, off, on disabled, off disabled", 4 * 112 + 8, 32, []
                       {
                           auto card = std::make_unique<ThemedCard>();
                           int x = 8;
                           // The pairs hold the toggle state first and the enabled state second,
                           // in the order of the card's title. The text follows the toggle state
                           // alone.
                           for (const auto& [on, enabled] : { std::pair { true, true }, std::pair { false, true }, std::pair { true, false }, std::pair { false, false } })
                           {
                               auto toggle = std::make_unique<juce::ToggleButton> (on ? "Cat tips" : "Tooltips");
                               toggle->setToggleState (on, juce::dontSendNotification);
                               toggle->setEnabled (enabled);
                               card->add (std::move (toggle), { x, 5, 104, 22 });
                               x += 112;
                           }
                           return card;
                       },
                       panelBackdrop });

    addCombo (cards, false);
    addCombo (cards, true);

    cards.push_back ({ "Popup menu: ticked, highlighted with shortcut, separator, sub-menu, inactive", 200, 114, []
                       {
                           auto card = std::make_unique<ThemedCard>();
                           // The width and height are the card's own, written out again because
                           // the callback is handed only the graphics and the look and feel.
                           card->paintOver = [] (juce::Graphics& g, CustomLookAndFeel& lookAndFeel)
                           { paintMenu (g, lookAndFeel, 200, 114); };
                           return card;
                       },
                       panelBackdrop });

    cards.push_back ({ "Tooltip beside the mouse", 300, 80, []
                       {
                           auto card = std::make_unique<ThemedCard>();
                           // The area is the whole card and the mouse is near its top left corner,
                           // which leaves room for the bubble to the right and below.
                           card->paintOver = [] (juce::Graphics& g, CustomLookAndFeel& lookAndFeel)
                           { paintTooltip (g, lookAndFeel, { 0, 0, 300, 80 }, { 4, 2 }, "Drag to set; double-click to reset"); };
                           return card;
                       },
                       panelBackdrop });

    cards.push_back ({ "Tooltip pointing at an anchor", 320, 150, []
                       {
                           auto card = std::make_unique<ThemedCard>();
                           // The anchor is set on the look and feel before the card is painted,
                           // since the callback below asks it for the bounds. At (60, 146) it lies
                           // 4 pixels above the bottom edge of the 150-pixel card, with the space
                           // for the bubble above it.
                           card->lookAndFeel.tooltipAnchor = []
                           { return juce::Point<int> (60, 146); };
                           card->paintOver = [] (juce::Graphics& g, CustomLookAndFeel& lookAndFeel)
                           { paintTooltip (g, lookAndFeel, { 0, 0, 320, 150 }, {}, "The de-esser takes the hiss out of S and T sounds before the dynamics lift them"); };
                           return card;
                       },
                       panelBackdrop });
}
