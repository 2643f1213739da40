// The Clean panel's tool view: what the selected tool allows, shown on its controls and as veils over its knobs, and
// the Gate AUTO pass on its chip.

#include "ui/sections/CleanSection.h"

#include "ui/sections/CleanSectionTexts.h"
#include "ui/theme/CvFonts.h"
#include "ui/theme/HeaderLook.h"

namespace
{
constexpr juce::uint8 brightCaption = 0xf2;
constexpr juce::uint8 dimCaption = 0x59;

void tint (juce::Label& caption, bool bright)
{
    caption.setColour (juce::Label::textColourId, HeaderLook::inkDark.withAlpha (bright ? brightCaption : dimCaption));
}

juce::Font veilFont()
{
    auto font = CvFonts::systemUi (11.978f, true);
    font.setHorizontalScale (0.98f);
    font.setExtraKerningFactor (0.04f);
    return font;
}

void paintPill (juce::Graphics& g, juce::Rectangle<float> pill, const juce::String& text)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x4c));
    g.fillRoundedRectangle (pill, 10.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x1f));
    g.drawRoundedRectangle (pill, 10.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0xcc));
    g.setFont (veilFont());
    g.drawText (text, pill, juce::Justification::centred, true);
}
} // namespace

void CleanSection::updateToolUI()
{
    for (int id = 1; id <= 5; ++id)
        toolSelector.setItemEnabled (id, true);

    const auto inputs = toolViewInputs();
    shownToolView = inputs;
    const auto [tool, cleanOn, lock, gateAutoLit, listening] = inputs;
    needsPost = lock.needsPost;
    toolLocked = lock.toolLocked;
    toolAnalysing = lock.toolAnalysing;

    const auto gate = tool == CleanTool::gate;
    gateThresholdKnob.setEnabled (gate && lock.usable);
    gateAttackKnob.setEnabled (gate && lock.usable && ! gateAutoLit);
    gateReleaseKnob.setEnabled (gate && lock.usable && ! gateAutoLit);
    gateAutoChip.setEnabled ((gate && lock.usable) || listening);
    for (auto* knob : { &deroomAmountKnob, &deroomPresenceKnob })
        knob->setEnabled (lock.unlocked && tool == CleanTool::deroom);
    for (auto* knob : { &denoiseAmountKnob, &denoisePresenceKnob })
        knob->setEnabled (lock.unlocked && tool == CleanTool::denoise);
    clickAmountKnob.setEnabled (lock.usable && tool == CleanTool::click);
    for (juce::Component* control : std::initializer_list<juce::Component*> { &debreathAmountKnob, &debreathNaturalKnob, &mlChip })
        control->setEnabled (lock.unlocked && tool == CleanTool::deBreath);

    const auto dim = ! cleanOn || needsPost || toolLocked;
    tint (captionLabel1, ! dim);
    tint (captionLabel2, ! dim && tool != CleanTool::click && ! (gate && gateAutoLit));
    tint (captionLabel3, gate && cleanOn && ! gateAutoLit);

    postBadge.setVisible (needsPost);

    // A locked tool's knobs say why; the hidden knobs of the other analysis tools say nothing.
    for (auto each : { CleanTool::deroom, CleanTool::denoise, CleanTool::deBreath })
    {
        int lane = 0;
        for (auto* knob : knobsOf (each))
        {
            const auto& ownText = CleanSectionTexts::knobSpecOf (each, lane++).tooltip;
            knob->setTooltip (each != tool ? juce::String() : (toolLocked ? CleanSectionTexts::lockTooltip (toolAnalysing) : juce::String (ownText)));
        }
    }
}

CleanSection::ToolViewInputs CleanSection::toolViewInputs() const
{
    const auto tool = selectedTool();
    const auto cleanOn = isSectionOn();
    const auto* analyzer = tool == CleanTool::gate ? nullptr : laneOf (tool).analyzer;
    return { tool, cleanOn, CleanToolLock::of (cleanOn, liveMode, tool, analyzer), gateAutoChip.getToggleState(), gateAutoListening };
}

void CleanSection::refreshToolViewIfStale()
{
    const auto tool = selectedTool();
    const auto lock = CleanToolLock::of (isSectionOn(), liveMode, tool, tool == CleanTool::gate ? nullptr : laneOf (tool).analyzer);
    if (lock.toolLocked == toolLocked && lock.toolAnalysing == toolAnalysing)
        return;
    updateToolUI();
    repaint();
}

void CleanSection::setGateAutoListening (bool listening, float progress)
{
    gateAutoListening = listening;
    gateAutoChip.setButtonText ("AUTO");
    // While a pass listens, a click on its lit chip neither switches it off nor writes anything.
    gateAutoChip.setClickingTogglesState (! listening);

    if (listening)
    {
        gateAutoChip.progress = juce::jlimit (0.01f, 0.999f, progress);
        gateAutoChip.setTooltip (CleanSectionTexts::gateAutoListeningTooltip);
    }
    else
    {
        gateAutoChip.stopSweep();
        gateAutoChip.progress = 0.0f;
        gateAutoChip.setTooltip (CleanSectionTexts::gateAutoIdleTooltip);
    }
    gateAutoChip.repaint();
    updateToolUI();
}

juce::Rectangle<int> CleanSection::veilBounds() const
{
    const auto height = juce::jmax (getHeight() - 20, 0);
    const auto top = juce::jmin (height, 38);
    return { 16, top + 16, juce::jmax (getWidth() - 32, 0), juce::jmax (height - top - 12, 0) };
}

juce::Rectangle<float> CleanSection::lockPillBounds() const
{
    const auto centre = veilBounds().toFloat().getCentre();
    return { centre.x - lockPillWidth / 2.0f, centre.y - 18.0f, (float) lockPillWidth, (float) pillHeight };
}

bool CleanSection::onShownLockPill (const juce::MouseEvent& e) const
{
    return isSectionOn() && toolLocked && ! needsPost && lockPillBounds().contains (getLocalPoint (e.eventComponent, e.position));
}

void CleanSection::mouseDown (const juce::MouseEvent& e)
{
    SectionBase::mouseDown (e);
    lockPillPressed = onShownLockPill (e);
}

void CleanSection::mouseUp (const juce::MouseEvent& e)
{
    SectionBase::mouseUp (e);
    // As for the LED: the panel hears its own events twice, and the first release ends the press.
    const auto clicked = lockPillPressed && onShownLockPill (e);
    lockPillPressed = false;
    auto& chip = getAutoChip (selectedTool());
    if (clicked && chip.isEnabled() && chip.onClick != nullptr)
        chip.onClick();
}

void CleanSection::paintOverChildren (juce::Graphics& g)
{
    SectionBase::paintOverChildren (g);
    if (! isSectionOn() || ! clipReachesPanel (g))
        return;

    if (! needsPost && ! toolLocked)
        return;

    const auto veil = veilBounds();
    g.setColour (HeaderLook::metalBaseTop.withAlpha ((juce::uint8) 0x73));
    g.fillRoundedRectangle (veil.toFloat(), 12.0f);

    if (needsPost)
    {
        paintPill (g, juce::Rectangle<float> ((float) postPillWidth, (float) pillHeight).withCentre (veil.toFloat().getCentre()), "POST ONLY");
        return;
    }

    const auto pill = lockPillBounds();
    paintPill (g, pill, toolAnalysing ? juce::String::fromUTF8 ("ANALYZING\xe2\x80\xa6") : juce::String ("RUN AUTO"));

    g.setColour (HeaderLook::inkDark.withAlpha ((juce::uint8) 0x9e));
    g.setFont (veilFont());
    g.drawText (toolAnalysing ? "unlocks when the pass finishes" : "this tool works from a track analysis",
                juce::Rectangle<int> (16, juce::roundToInt (pill.getY() + 24.0f), veil.getWidth(), 16),
                juce::Justification::centred,
                true);
}
