/*
 * Binds the Clean panel's controls to the parameter tree, shows the controls of one tool at a time
 * and lays them out. The selected tool lives in currentTool, which applyModeRouting writes;
 * captions, knob visibility, chips and layout are derived from it. A new selection therefore runs
 * applyModeRouting first, then resized, then repaint. The section switch, the mode and Gate AUTO
 * come back in through parameter watchers that end in the tool view being worked out again. Knob
 * moves go out twice: through the attachments to the parameters, and as scope events worded with
 * the shared caption.
 */
#include "ui/sections/CleanSection.h"

#include "parameters/ParameterIds.h"
#include "ui/sections/CleanSectionTexts.h"
#include "ui/sections/SectionControls.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

#include <utility>

namespace
{
// The header row: its gap and the selector's width; the single lane of a one-knob tool.
constexpr int toolChipGap = 3;
constexpr int selectorWidth = 82;
constexpr int widestSingleLane = 96;

/** The knobs by tool and lane, in the order the panel binds them. */
constexpr std::pair<CleanTool, int> knobsInBindingOrder[] = {
    { CleanTool::gate, 0 },
    { CleanTool::gate, 1 },
    { CleanTool::gate, 2 },
    { CleanTool::denoise, 0 },
    { CleanTool::deroom, 0 },
    { CleanTool::click, 0 },
    { CleanTool::deroom, 1 },
    { CleanTool::denoise, 1 },
    { CleanTool::deBreath, 0 },
    { CleanTool::deBreath, 1 },
};

// Takes a byte because juce::Colour::withAlpha also has a float overload that expects 0 to 1; the
// juce::uint8 type picks the 0 to 255 one. For example, 0xb8 is 184 of 255, about 72 % opaque.
juce::Colour inkAt (juce::uint8 alpha)
{
    return HeaderLook::inkDark.withAlpha (alpha);
}
} // namespace

// Keeps the tree by reference, so the tree must outlive the panel. The DELTA and Gate AUTO
// attachments are made in the initialiser list, before the Gate chip has its onClick, so taking
// over the parameter's initial state does not reach gateAutoClicked.
CleanSection::CleanSection (juce::AudioProcessorValueTreeState& tree)
    : SectionBase ("CLEAN"),
      apvts (tree),
      writer (tree),
      deltaAttachment (tree, ParameterIds::cleanAuditionDelta, deltaChip),
      gateAutoAttachment (tree, ParameterIds::cleanGateAuto, gateAutoChip)
{
    using namespace CleanSectionTexts;

    mlChip.setTooltip (mlTooltip);
    mlChip.textColour = inkAt (0xb8);
    addAndMakeVisible (mlChip);
    mlAttachment = std::make_unique<ButtonAttachment> (apvts, ParameterIds::cleanDebreathML, mlChip);

    onParam = apvts.getRawParameterValue (ParameterIds::cleanOn);
    onLedClicked = [this]
    {
        // The event is sent only when toggleBool returns true, and isSectionOn is read after the
        // toggle.
        if (writer.toggleBool (ParameterIds::cleanOn))
            emitScopeEvent ("Clean", 0.0f, 0.0f, isSectionOn() ? 1.0f : 0.0f);
    };

    initKnobLabel (captionLabel1);
    updateToolUI();
    initKnobLabel (captionLabel2);
    initKnobLabel (captionLabel3);
    for (auto* caption : { &captionLabel1, &captionLabel2, &captionLabel3 })
        addAndMakeVisible (*caption);

    // The order of the items is part of the logic: ids run from 1 to 5, and applyModeRouting casts
    // id - 1 to a CleanTool. The items must also be in place before the attachment below is made,
    // as it maps the parameter onto the number of items.
    toolSelector.addItemList ({ "GATE", "DEROOM", "DENOISE", "CLICK", "DEBREATH" }, 1);
    toolSelector.setSelectedId (1, juce::dontSendNotification);
    UiStyle::applyHeaderComboStyle (toolSelector);
    toolSelectorAttachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (apvts, ParameterIds::cleanModeView, toolSelector);
    addAndMakeVisible (toolSelector);
    // Set after the attachment, whose initial update may change the selection and notify. Set
    // earlier, selectionChanged could run while the panel is only half built; the constructor
    // calls applyModeRouting itself further down instead.
    toolSelector.onChange = [this]
    { selectionChanged(); };

    modeWatcher = PostedParameterReaction::to (*this,
                                               apvts,
                                               ParameterIds::mode,
                                               [this] (float mode)
                                               {
                                                   // A mode value below 0.5 is LIVE, so 0 is live and 1
                                                   // is not. It has to be stored before updateToolUI,
                                                   // which shows what the mode allows.
                                                   liveMode = mode < 0.5f;
                                                   updateToolUI();
                                                   repaint();
                                               });

    gateAutoChip.setTooltip (gateAutoIdleTooltip);
    gateAutoChip.textColour = inkAt (0xb8);
    addAndMakeVisible (gateAutoChip);
    gateAutoChip.onClick = [this]
    { gateAutoClicked(); };
    gateAutoWatcher = PostedParameterReaction::to (*this,
                                                   apvts,
                                                   ParameterIds::cleanGateAuto,
                                                   [this] (float)
                                                   {
                                                       updateToolUI();
                                                       repaint();
                                                   });

    postBadge.setText ("POST", juce::dontSendNotification);
    auto badgeFont = CvFonts::systemUi (11.752f, true);
    badgeFont.setHorizontalScale (0.98f);
    badgeFont.setExtraKerningFactor (0.04f);
    postBadge.setFont (badgeFont);
    postBadge.setColour (juce::Label::textColourId, HeaderLook::inkMid.withAlpha ((juce::uint8) 0x99));
    postBadge.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    postBadge.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    postBadge.setJustificationType (juce::Justification::centred);
    // Clicks on the badge go through to what lies beneath it.
    postBadge.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (postBadge);

    for (auto tool : allCleanTools)
    {
        int lane = 0;
        for (auto* knob : knobsOf (tool))
        {
            // Lanes are numbered by the order in which knobsOf lists the knobs, so that order and
            // the specs must agree.
            knob->setName (knobSpecOf (tool, lane++).name);
            SectionControls::styleValueText (*knob);
            addAndMakeVisible (*knob);
        }
    }

    deltaChip.textColour = inkAt (0xd9);
    addAndMakeVisible (deltaChip);

    // Takes the switch's present state at once; the watcher below applies the same rule to later
    // changes, with 0.5 and above as on.
    setControlsEnabled (isSectionOn());
    cleanOnWatcher = PostedParameterReaction::to (*this,
                                                  apvts,
                                                  ParameterIds::cleanOn,
                                                  [this] (float on)
                                                  { setControlsEnabled (on >= 0.5f); });

    for (auto tool : allCleanTools)
    {
        int lane = 0;
        for (auto* knob : knobsOf (tool))
        {
            auto& caption = getCaption (lane++);
            // The caption is held by reference because the tools share it: its text is read when
            // the knob moves, not now.
            knob->onValueChange = [this, knob, &caption]
            { emitKnobScope (*knob, caption); };
        }
    }
    // Only the four amount knobs snap; the gate's, the presence knobs and De-Breath's second knob
    // keep the value they are left at.
    for (auto* knob : { &denoiseAmountKnob, &deroomAmountKnob, &clickAmountKnob, &debreathAmountKnob })
        knob->onDragEnd = [this, knob]
        { snapToZeroAfterDrag (*knob); };

    auto attachment = knobAttachments.begin();
    // Writes through the iterator without a bounds check: the table has ten entries and
    // knobAttachments ten places, so a new knob needs both enlarged. Each entry must name a lane
    // its tool has, since getKnob returns null otherwise and is dereferenced here.
    for (auto [tool, lane] : knobsInBindingOrder)
        *attachment++ = std::make_unique<SliderAttachment> (apvts, knobSpecOf (tool, lane).parameterId, *getKnob (tool, lane));
    for (auto [tool, lane] : knobsInBindingOrder)
        knobSpecOf (tool, lane).tag (*getKnob (tool, lane), apvts);

    // Runs once the selector holds its parameter's value, so the panel starts on the stored tool.
    applyModeRouting (toolSelector.getSelectedId());

    SectionControls::setSelectorTooltip (toolSelector, toolSelectorTooltip);
    deltaChip.setTooltip (deltaTooltip);
    for (auto [tool, lane] : knobsInBindingOrder)
        getKnob (tool, lane)->setTooltip (knobSpecOf (tool, lane).tooltip);

    for (auto tool : analysisTools)
    {
        auto& chip = laneOf (tool).autoChip;
        // These chips have no parameter attachment; a click must not flip their lit state, which
        // is left to the code that follows the analysis.
        chip.setClickingTogglesState (false);
        chip.setTooltip (trackAutoTooltip (tool));
        addAndMakeVisible (chip);
        chip.onClick = [this, tool]
        { autoClicked (tool); };
    }
}

CleanSection::~CleanSection()
{
    // Members are destroyed before the UiTimer base, so the timer is stopped while everything its
    // callback uses still exists.
    stopTimer();
}

void CleanSection::initKnobLabel (juce::Label& caption)
{
    SectionControls::setUpCaptionKeepingText (caption);
}

void CleanSection::applyModeRouting (int selectorId)
{
    // Id 0, a combo box's "nothing selected", is clamped to 1 and gives index 0, the same as the
    // first item; 5 gives 4, and so does 9.
    currentTool = juce::jlimit (1, 5, selectorId) - 1;
    const auto tool = selectedTool();
    scopeKind = tool == CleanTool::gate ? ScopeFeed::cleanGate : ScopeFeed::levelOrAutoText;

    const auto captions = CleanSectionTexts::captionsOf (tool);
    for (int lane = 0; lane < 3; ++lane)
        getCaption (lane).setText (captions[(size_t) lane], juce::dontSendNotification);

    // Every tool's knobs are children of the panel all the time and use the same lanes, so all the
    // others must be hidden here or they would overlap the chosen ones.
    for (auto each : allCleanTools)
        for (auto* knob : knobsOf (each))
            knob->setVisible (each == tool);
    gateAutoChip.setVisible (tool == CleanTool::gate);
    mlChip.setVisible (tool == CleanTool::deBreath);
    // Click has one knob and the gate alone has three; the first caption is in use for every tool.
    captionLabel2.setVisible (tool != CleanTool::click);
    captionLabel3.setVisible (tool == CleanTool::gate);

    updateToolUI();
}

void CleanSection::selectionChanged()
{
    applyModeRouting (toolSelector.getSelectedId());
    // Called directly because the panel's size has not changed. It also switches the analysis
    // tools' AUTO chips, which applyModeRouting leaves alone.
    resized();
    repaint();
}

void CleanSection::setControlsEnabled (bool enabled)
{
    for (juce::Component* control : std::initializer_list<juce::Component*> { &gateThresholdKnob,
                                                                              &gateAttackKnob,
                                                                              &gateReleaseKnob,
                                                                              &gateAutoChip,
                                                                              &denoiseAmountKnob,
                                                                              &deroomAmountKnob,
                                                                              &clickAmountKnob,
                                                                              &debreathAmountKnob,
                                                                              &debreathNaturalKnob,
                                                                              &mlChip,
                                                                              &deroomPresenceKnob,
                                                                              &denoisePresenceKnob,
                                                                              &toolSelector })
        control->setEnabled (enabled);
    // Must come after the loop, which enables controls without regard to the tool; the other way
    // round, a locked tool's knobs would end up enabled.
    updateToolUI();
    repaint();
}

void CleanSection::updateSectionInteractivityAndLook()
{
    // Read before the base class updates, so that its update cannot hide the change being looked
    // for.
    const auto switching = isSectionLive() != wasLive();
    SectionBase::updateSectionInteractivityAndLook();
    // While shownToolView is still empty it differs from any inputs, so the first call always
    // makes the view.
    if (switching || toolViewInputs() != shownToolView)
        updateToolUI();
    // Hearing what the cleanup would remove stays possible while the section is off.
    deltaChip.setEnabled (true);
}

void CleanSection::onFocusChanged (bool)
{
    toolSelector.setVisible (true);
}

// A click on a lit chip turns it off, and the chip is then lit again without notification, so that
// the attachment does not write the parameter a second time.
void CleanSection::gateAutoClicked()
{
    // The binding also "clicks" the chip when the host, a preset or a pass switches the parameter: that starts nothing.
    if (! gateAutoChip.isOperatedByUser())
        return;
    // The binding has written the chip's new state; the chip shows the pass that the editor starts (or runs).
    gateAutoChip.setToggleState (true, juce::dontSendNotification);
    if (onGateAutoStart != nullptr)
        onGateAutoStart();
}

void CleanSection::emitKnobScope (juce::Slider& knob, juce::Label& caption)
{
    // A disabled knob can still be moved by its parameter, for example by host automation; that is
    // not reported.
    if (! knob.isEnabled())
        return;
    const auto word = caption.getText().isEmpty() ? juce::String ("KNOB") : caption.getText();
    emitScopeEventTyped (scopeKind, word + " " + knob.getTextFromValue (knob.getValue()), 0.0f, 0.0f, 0.0f);
}

void CleanSection::snapToZeroAfterDrag (juce::Slider& knob)
{
    // A reduction left a hair above zero would keep its tool running for nothing.
    // The knob holds its parameter's value, a float: 0.001 comes back a hair above it.
    const auto value = (float) knob.getValue();
    // 0.001 goes to zero and 0.002 stays; an exact zero is skipped, as there is nothing to change.
    // The synchronous notification carries the zero to the parameter through the attachment.
    if (selectedTool() != CleanTool::gate && value > 0.0f && value <= 0.001f)
        knob.setValue (0.0, juce::sendNotificationSync);
}

void CleanSection::resized()
{
    const auto tool = selectedTool();
    for (auto each : analysisTools)
        laneOf (each).autoChip.setVisible (each == tool);
    mlChip.setVisible (tool == CleanTool::deBreath);
    gateAutoChip.setVisible (tool == CleanTool::gate);

    std::vector<ChipButton*> chips { &deltaChip };
    if (tool == CleanTool::deBreath)
        chips.push_back (&mlChip);
    chips.push_back (&getAutoChip (tool));

    const auto frame = SectionControls::PanelFrame::of (getWidth(), getHeight());
    SectionControls::layoutHeaderRow (frame.headerBar, chips, { { &toolSelector, selectorWidth } }, toolChipGap);
    // Depends on the header row having just placed the selector. With the selector at x = 200 the
    // badge spans 158 to 194, a gap of 6, and its 14 pixels of height are centred on the
    // selector's.
    postBadge.setBounds (toolSelector.getX() - 42, toolSelector.getY() + toolSelector.getHeight() / 2 - 7, 36, 14);

    std::vector<SectionControls::KnobLane> lanes;
    int lane = 0;
    for (auto* knob : knobsOf (tool))
        lanes.push_back ({ &getCaption (lane++), knob });
    SectionControls::layoutKnobLanes (frame, lanes, tool == CleanTool::click ? widestSingleLane : 0);
}

std::vector<juce::Slider*> CleanSection::knobsOf (CleanTool tool) noexcept
{
    switch (tool)
    {
        case CleanTool::deroom: return { &deroomAmountKnob, &deroomPresenceKnob };
        case CleanTool::denoise: return { &denoiseAmountKnob, &denoisePresenceKnob };
        case CleanTool::click: return { &clickAmountKnob };
        case CleanTool::deBreath: return { &debreathAmountKnob, &debreathNaturalKnob };
        case CleanTool::gate: break;
    }
    return { &gateThresholdKnob, &gateAttackKnob, &gateReleaseKnob };
}

DetentRotarySlider* CleanSection::getKnob (CleanTool tool, int lane) noexcept
{
    const auto knobs = knobsOf (tool);
    // The cast holds because knobsOf lists only DetentRotarySlider members. Click has one knob, so
    // lane 1 gives null, as does a negative lane.
    return juce::isPositiveAndBelow (lane, (int) knobs.size()) ? static_cast<DetentRotarySlider*> (knobs[(size_t) lane]) : nullptr;
}

juce::Label& CleanSection::getCaption (int lane) noexcept
{
    // Out-of-range lanes are clamped: below 0 gives the first caption, above 2 the third.
    return lane <= 0 ? captionLabel1 : (lane == 1 ? captionLabel2 : captionLabel3);
}

const TrackAutoLane& CleanSection::laneOf (CleanTool tool) const noexcept
{
    switch (tool)
    {
        case CleanTool::deroom: return trackAuto[1];
        case CleanTool::denoise: return trackAuto[2];
        case CleanTool::click: return trackAuto[3];
        case CleanTool::deBreath:
        case CleanTool::gate: break;
    }
    // The gate has no lane of its own and lands on De-Breath's, which is why getAutoChip singles
    // the gate out before asking.
    return trackAuto[0];
}

TrackAutoLane& CleanSection::laneOf (CleanTool tool) noexcept
{
    // std::as_const selects the const overload; without it this function would call itself
    // forever. Casting const away is sound since this object is not const here.
    return const_cast<TrackAutoLane&> (std::as_const (*this).laneOf (tool));
}

ChipButton& CleanSection::getAutoChip (CleanTool tool) noexcept
{
    return tool == CleanTool::gate ? gateAutoChip : laneOf (tool).autoChip;
}
