/*
 * Fills the gallery with cards that show section panels, chips and header rows in fixed states.
 * Registering a card only appends its title, size, builder function and backdrop to the shared
 * list; widgets come into being when a builder is called, so whatever a builder needs is captured
 * by value. Each builder makes a ThemedCard, hands it the widgets and sets their states before
 * returning it. addSectionCards fixes the order in the list: the panels title by title, then the
 * chips, then the header rows.
 */
#include "GalleryCard.h"
#include "ThemedCard.h"

#include "ui/widgets/ChipButton.h"
#include "ui/widgets/SectionBase.h"
#include "ui/widgets/SectionDropdown.h"
#include "ui/widgets/UiStyle.h"

// Section panels, chips and header rows as the panels show them.
namespace
{
constexpr int switchedPanelWidth = 278;
constexpr int switchedPanelHeight = 153;
constexpr int shadowRoom = 12;

/** A section panel with its own on-parameter value. */
struct SwitchedPanel : SectionBase
{
    SwitchedPanel (const juce::String& title, bool on) : SectionBase (title), onValue (on ? 1.0f : 0.0f)
    {
        // The panel reads a value it owns instead of one from a parameter tree. The pointer leads
        // into this very object, so it holds only as long as the panel does.
        onParam = &onValue;
        setSize (switchedPanelWidth, switchedPanelHeight);
    }

    /** The mouse resting on the power LED, as the panel hears it. */
    void hoverLed()
    {
        // Measured from the right edge, so the size must be set first: at 278 px wide the point is
        // (261, 19).
        const juce::Point<float> led ((float) getWidth() - 17.0f, 19.0f);
        // The handler is called directly, so no real pointer has to move and no window has to be
        // open. The panel is both event component and originator, which makes the position one in
        // its own coordinates.
        mouseMove ({ juce::Desktop::getInstance().getMainMouseSource(), led, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, this, this, {}, led, {}, 0, false });
    }

    std::atomic<float> onValue;
};

void addPanels (GalleryCards& cards, const juce::String& title)
{
    // Two panels side by side with 12 px left, between and right give 2 * 278 + 3 * 12 = 592 px.
    // The height, 153 + 12 = 165, leaves room below only, as the panels sit at y = 0.
    cards.push_back ({ title + ": on, off with the LED hovered", 2 * switchedPanelWidth + 3 * shadowRoom, switchedPanelHeight + shadowRoom, [title]
                       {
                           auto card = std::make_unique<ThemedCard>();
                           card->add (std::make_unique<SwitchedPanel> (title, true), { shadowRoom, 0, switchedPanelWidth, switchedPanelHeight });
                           auto& off = card->add (std::make_unique<SwitchedPanel> (title, false), { switchedPanelWidth + 2 * shadowRoom, 0, switchedPanelWidth, switchedPanelHeight });
                           off.hoverLed();
                           return card;
                       },
                       panelBackdrop });
}

std::unique_ptr<ChipButton> makeChip (const juce::String& caption)
{
    return std::make_unique<ChipButton> (caption);
}

void addChips (GalleryCards& cards)
{
    cards.push_back ({ "Chips: idle, lit, progress 0.5, disabled, disabled and lit", 340, 36, []
                       {
                           auto card = std::make_unique<ThemedCard>();
                           int x = 10;
                           // Puts a chip at the running x and moves x on by the chip's width and a
                           // gap of 14: a chip 50 px wide at x = 10 puts the next one at 74. The
                           // card owns the chip; the reference returned lets the caller set its
                           // state.
                           const auto place = [&] (const juce::String& caption) -> ChipButton&
                           {
                               const auto width = ChipButton::widthForText (caption);
                               auto& chip = card->add (makeChip (caption), { x, 8, width, 20 });
                               x += width + 14;
                               return chip;
                           };
                           place ("AUTO");
                           // The lit state is set without notification, so the chip only looks
                           // pressed and no click handler runs.
                           place ("DELTA").setToggleState (true, juce::dontSendNotification);
                           place ("AUTO").progress = 0.5f;
                           place ("LOWCUT").setEnabled (false);
                           auto& disabledLit = place ("PHONE");
                           disabledLit.setToggleState (true, juce::dontSendNotification);
                           disabledLit.setEnabled (false);
                           return card;
                       },
                       panelBackdrop });
}

void addHeaderRows (GalleryCards& cards)
{
    constexpr int widths[] = { 270, 190, 110 };
    // Rows start at y = 6, 36 and 66 and are 20 px high, so the last ends at 86 of 96. The widest
    // reaches from 5 to 275 of 280.
    cards.push_back ({ "Header rows at 270, 190 and 110 px: mode selector, FLAT, PHONE | AUTO, DELTA", 280, 96, [widths]
                       {
                           auto card = std::make_unique<ThemedCard>();
                           int y = 6;
                           for (const auto width : widths)
                           {
                               // Added with empty bounds, because layoutHeaderControlsBar places
                               // the row's controls once both lists are complete.
                               auto& mode = card->add (std::make_unique<SectionDropdown>(), {});
                               mode.addItemList ({ "Gentle", "Firm" }, 1);
                               // Item ids start at 1, since a JUCE combo box keeps 0 for nothing
                               // selected.
                               mode.setSelectedId (1, juce::dontSendNotification);
                               UiStyle::applyHeaderComboStyle (mode);
                               // The selector asks for a fixed 70 px while chips ask for the width
                               // of their caption. In the 110 px row that leaves 40 px for four
                               // chips.
                               std::vector<UiStyle::HeaderControlsItem> left { { &mode, 70 } }, right;
                               for (const auto* caption : { "FLAT", "PHONE" })
                                   left.push_back ({ &card->add (makeChip (caption), {}), ChipButton::widthForText (caption) });
                               for (const auto* caption : { "AUTO", "DELTA" })
                                   right.push_back ({ &card->add (makeChip (caption), {}), ChipButton::widthForText (caption) });
                               UiStyle::layoutHeaderControlsBar ({ 5, y, width, 20 }, left, right, 6);
                               y += 30;
                           }
                           return card;
                       },
                       panelBackdrop });
}
} // namespace

void addSectionCards (GalleryCards& cards)
{
    for (const auto* title : { "INPUT", "CLEAN", "MIC PRE", "EQ", "DE-ESSER", "DYNAMICS", "TAPE", "OUTPUT", "EFFECTS" })
        addPanels (cards, title);
    addChips (cards);
    addHeaderRows (cards);
}
