#include <gtest/gtest.h>

#include "ui/rig/Painting.h"
#include "ui/sections/EqPanelFixture.h"
#include "ui/sections/SectionPanelFixture.h"
#include "ui/theme/HeaderLook.h"

namespace
{
using SectionPanel::click;

/** The chip is painted in its lit orange (away from its caption), once a click's flash is over (a button holds the
    flash until it has been painted with it). */
bool paintedLit (ChipButton& chip)
{
    Painting::of (chip);
    EXPECT_TRUE (MessagePump::runUntil ([&chip]
                                        { return ! chip.isDown(); }));
    const auto painting = Painting::of (chip);
    return holdsInk (painting, { 1.0f, 2.0f, 4.0f, 12.0f }, HeaderLook::accentOrange, 24, 10);
}
} // namespace

TEST (EqSectionAuto, AutoAsksTheEditorForThePassOfTheShownJob)
{
    const struct
    {
        int jobId; // 0: nothing selected
        const char* hook;
    } cases[] = { { 1, "tone auto" }, { 2, "cleanup auto" }, { 3, "colour auto" }, { 0, "cleanup auto" } };
    for (const auto& c : cases)
    {
        EqPanelFixture f;
        f.panel->getJobSelector().setSelectedId (c.jobId, juce::dontSendNotification);
        click (f.panel->getAutoChip());
        EXPECT_EQ (f.hooks, (std::vector<juce::String> { c.hook })) << c.jobId;
        EXPECT_FALSE (f.panel->getAutoChip().isHeldLit()) << "momentary while idle";

        // While a pass listens, AUTO asks for nothing.
        f.panel->setAutoDetectListening (true, "AUTO");
        f.clear();
        click (f.panel->getAutoChip());
        EXPECT_TRUE (f.hooks.empty()) << c.jobId;
    }
}

TEST (EqSectionAuto, AListeningPassSweepsTheChipOnceAndAClickKeepsItLit)
{
    EqPanelFixture f;
    auto& chip = f.panel->getAutoChip();
    ASSERT_FALSE (paintedLit (chip));

    f.panel->setAutoDetectListening (true, "AUTO");
    EXPECT_TRUE (f.panel->isAutoDetectListening());
    EXPECT_TRUE (chip.isHeldLit());
    EXPECT_EQ (chip.progress, 0.0f);
    EXPECT_EQ (chip.animationDurationMs, EqSection::listeningSweepMs);
    ASSERT_TRUE (UiTick::isRunning (chip));
    EXPECT_EQ (UiTick::intervalMs (chip), 33);
    EXPECT_TRUE (paintedLit (chip));

    f.clock.advance (1100.0);
    UiTick::run (chip);
    EXPECT_NEAR (chip.progress, 0.4f, 1.0e-4f);

    // A second start leaves the sweep where it is.
    f.panel->setAutoDetectListening (true, "AUTO");
    UiTick::run (chip);
    EXPECT_NEAR (chip.progress, 0.4f, 1.0e-4f);

    // A click neither darkens the chip nor asks for a pass.
    click (chip);
    EXPECT_TRUE (chip.isHeldLit());
    EXPECT_TRUE (f.hooks.empty());

    // The sweep ends full, and the chip stays lit for as long as the pass listens.
    f.clock.runTicks (chip, 200);
    EXPECT_FALSE (UiTick::isRunning (chip));
    EXPECT_EQ (chip.progress, 1.0f);
    EXPECT_TRUE (paintedLit (chip));
    click (chip);
    EXPECT_TRUE (paintedLit (chip));

    // Ended: "AUTO", unlit, no fill, no sweep; a new pass sweeps from the start again.
    f.panel->setAutoDetectListening (false, "AUTO");
    EXPECT_FALSE (f.panel->isAutoDetectListening());
    EXPECT_FALSE (chip.isHeldLit());
    EXPECT_EQ (chip.progress, 0.0f);
    EXPECT_FALSE (paintedLit (chip));
    f.panel->setAutoDetectListening (true, "AUTO");
    f.clock.advance (275.0);
    UiTick::run (chip);
    EXPECT_NEAR (chip.progress, 0.1f, 1.0e-4f);
}

TEST (EqSectionAuto, TheChipShowsThePassesCaptionAndEndingWhileIdleOnlyRestoresIt)
{
    EqPanelFixture f;
    auto& chip = f.panel->getAutoChip();
    f.panel->setAutoDetectListening (true, "LISTENING");
    EXPECT_EQ (chip.getButtonText(), "LISTENING");
    EXPECT_EQ (chip.getWidth(), ChipButton::widthForText ("LISTENING")) << "the chip is as wide as what it says";
    f.panel->setAutoDetectListening (false, "LISTENING");
    EXPECT_EQ (chip.getButtonText(), "AUTO");
    EXPECT_EQ (chip.getWidth(), ChipButton::widthForText ("AUTO"));

    // Ended while idle (after Master AUTO started, say): back to "AUTO" and unlit, no sweep, nothing asked.
    chip.setButtonText ("OTHER");
    chip.setHeldLit (true);
    f.clear();
    f.panel->setAutoDetectListening (false, "AUTO");
    EXPECT_EQ (chip.getButtonText(), "AUTO");
    EXPECT_FALSE (chip.isHeldLit());
    EXPECT_FALSE (UiTick::isRunning (chip));
    EXPECT_EQ (chip.progress, 0.0f);
    EXPECT_TRUE (f.hooks.empty());
}

TEST (EqSectionAuto, NeitherTheJobNorTheSectionSwitchEndsAPass)
{
    EqPanelFixture f;
    f.panel->setAutoDetectListening (true, "AUTO");
    f.showJob (EqJob::colour);
    f.hostSetsAndPump (ParameterIds::eqOn, 0.0f);
    f.panel->updateSectionInteractivityAndLook();
    EXPECT_TRUE (f.panel->isAutoDetectListening());
    EXPECT_TRUE (f.panel->getAutoChip().isHeldLit());
    EXPECT_TRUE (f.panel->getAutoChip().isEnabled());
    EXPECT_TRUE (UiTick::isRunning (f.panel->getAutoChip()));
}
