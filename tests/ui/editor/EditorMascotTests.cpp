/*
 * Checks when the cat bubble speaks, for how long, and where it and the tooltips point. Ordinary
 * lines pass through a preference and an eight-second wait, while bubbles requested directly skip
 * both and also hold hover tooltips back. The clock is moved by hand, so waits and fades are
 * tested at exact times. The welcome greeting may instead arrive through a posted message, which
 * needs the message pump to run.
 */
#include <gtest/gtest.h>

#include "editor/MascotAnchor.h"
#include "support/ScopedEnvironment.h"
#include "ui/editor/EditorFixture.h"
#include "ui/rig/MessagePump.h"

#include <cstddef>
#include <new>

TEST (EditorMascot, ACatLineSpeaksAtMostOnceEveryEightSeconds)
{
    MascotFixture m;
    m.editor().showCatLine ({ "first" });
    EXPECT_TRUE (m.shows ("first"));
    m.f.clock.advance (5000.0);
    m.editor().showCatLine ({ "second" });
    EXPECT_TRUE (m.shows ("first")) << "5 s after a line: nothing new";
    // The refused line must not restart the wait. The third comes 9 s after the first but 4 s
    // after the second, so it would stay silent if the refusal had been recorded as a line.
    m.f.clock.advance (4000.0);
    m.editor().showCatLine ({ "third" });
    EXPECT_TRUE (m.shows ("third")) << "9 s after the first line";

    // Exactly 8 s after the last line the wait is over, so the silence that follows is due to the
    // empty list and not to the wait.
    m.f.clock.advance (8000.0);
    const auto before = m.editor().getLastCatLineMs();
    m.editor().showCatLine ({});
    EXPECT_TRUE (m.shows ("third")) << "an empty list says nothing";
    EXPECT_EQ (m.editor().getLastCatLineMs(), before) << "and keeps the next line waiting for nothing";
}

TEST (EditorMascot, APickedLineNeverRepeatsTheLastOneAndASingleLineAlwaysSpeaks)
{
    MascotFixture m;
    const juce::StringArray two { "left", "right" };
    juce::String previous;
    // With two lines, never repeating means strict alternation. Independent even picks would
    // survive the 39 comparisons with a chance of one in 2^39, so a pass is no luck. The first
    // round compares with an empty string.
    for (int i = 0; i < 40; ++i)
    {
        m.f.clock.advance (8000.0);
        m.editor().showCatLine (two);
        const auto shown = m.bubble().getText();
        ASSERT_TRUE (two.contains (shown));
        ASSERT_NE (shown, previous) << "line " << i;
        previous = shown;
    }
    for (int i = 0; i < 5; ++i)
    {
        m.f.clock.advance (8000.0);
        // A list of one leaves nothing else to pick, so the rule against repeats must not leave
        // the bubble silent.
        m.editor().showCatLine ({ juce::String (i) });
        ASSERT_TRUE (m.shows (juce::String (i)));
    }
}

TEST (EditorMascot, WithCatCommentsOffLinesStayQuietButBubblesStillShow)
{
    MascotFixture m (false);
    EXPECT_FALSE (m.editor().areCatCommentsEnabled());
    m.editor().showCatLine ({ "tip" });
    EXPECT_FALSE (m.bubble().isVisible());
    // The preference gates showCatLine alone; a result shown through showCatBubble still has to
    // appear.
    m.editor().showCatBubble ("AUTO result", 5000);
    EXPECT_TRUE (m.shows ("AUTO result"));
}

TEST (EditorMascot, ABubbleKeepsHoverTooltipsAwayUntilASecondAfterItEnds)
{
    MascotFixture m;
    auto& e = m.editor();
    ASSERT_NE (e.getTooltipWindow(), nullptr);
    const auto shownAt = m.f.clock.highResolutionMs();
    e.showCatBubble ("Tape stage engaged.", 7000);
    EXPECT_EQ (e.getTooltipWindow(), nullptr);

    // The deadline is the bubble's 7000 ms plus 1000 ms. Ticks of 33 ms reach 7986 ms after 242 of
    // them, still without tooltips, and the next one at 8019 ms restores the window.
    while (m.f.clock.highResolutionMs() + UiTick::intervalMs (e) <= shownAt + 8000.0)
    {
        m.f.clock.advance (UiTick::intervalMs (e));
        UiTick::run (e);
        ASSERT_EQ (e.getTooltipWindow(), nullptr) << "at " << m.f.clock.highResolutionMs() - shownAt << " ms";
    }
    m.f.clock.advance (UiTick::intervalMs (e));
    UiTick::run (e);
    EXPECT_NE (e.getTooltipWindow(), nullptr) << "back on the first tick after 8 s";
}

TEST (EditorMascot, TheBubblePointsAtTheLogoMark)
{
    MascotFixture m;
    auto& e = m.editor();
    auto& header = e.getHeaderBar();
    ASSERT_FALSE (header.logoArea.isEmpty());
    e.showCatBubble ("Hi", 7000);
    // The logo's rectangle is in header coordinates and must be converted to the editor's before
    // it can be compared with the bubble, which is placed in the editor.
    const auto anchor = MascotAnchor::at (e.getLocalArea (&header, header.logoArea));
    // The tail tip is relative to the bubble's own corner, so position plus tip is the point it
    // touches in the editor.
    EXPECT_EQ (m.bubble().getPosition().toFloat() + m.bubble().getTailTip(), anchor.toFloat());
    EXPECT_TRUE (e.getLocalBounds().reduced (4).contains (m.bubble().getBounds()));
}

TEST (EditorMascot, TheWelcomeBubbleFollowsTheDemoSwitchTheBootSwitchAndThePreference)
{
    enum class Expect
    {
        atOnceForTenMinutes,
        postedForEightSeconds,
        none
    };
    struct Case
    {
        const char* what;
        std::optional<juce::String> demo, boot;
        int catComments; // -1: no property stored
        Expect expect;
    };
    const Case cases[] = {
        { "demonstration: at once, even with comments off", "1", std::nullopt, 0, Expect::atOnceForTenMinutes },
        { "demonstration beats the boot switch", "1", "0", 1, Expect::atOnceForTenMinutes },
        { "boot switched off: none", std::nullopt, "0", 1, Expect::none },
        { "the ordinary start: posted", std::nullopt, std::nullopt, -1, Expect::postedForEightSeconds },
        { "a demonstration value other than 1 counts as off", "01", "1", 1, Expect::postedForEightSeconds },
        { "comments off: none", std::nullopt, std::nullopt, 0, Expect::none },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        ScopedEnvironment demo ("CV_DEMO_CAT_BUBBLE", c.demo);
        ScopedEnvironment boot ("CV_SCREEN_BOOT", c.boot);
        EditorFixture f (false);
        // With -1 the property stays absent, which tests the default. It has to be stored before
        // open(), because the welcome is decided while the editor is being built.
        if (c.catComments >= 0)
            f.processor.parameters.state.setProperty ("catCommentsEnabled", c.catComments, nullptr);
        auto& e = f.open();
        auto& bubble = e.getCatBubble();
        const auto openedAt = f.clock.highResolutionMs();

        EXPECT_EQ (bubble.isVisible(), c.expect == Expect::atOnceForTenMinutes) << "before anything posted has run";
        // A posted welcome is waited for; the other cases get 50 ms of messages, so that a
        // greeting posted by mistake would show itself.
        if (c.expect == Expect::postedForEightSeconds)
            EXPECT_TRUE (MessagePump::runUntil ([&]
                                                { return bubble.isVisible(); }));
        else
            MessagePump::runFor (50);

        if (c.expect == Expect::none)
        {
            EXPECT_FALSE (bubble.isVisible());
            EXPECT_FALSE (e.isWelcomeBubbleShown());
            continue;
        }
        EXPECT_EQ (bubble.getText(), "Welcome to Corvane: a voice-first chain for cleanup, tone, dynamics, tape, tuning, and produced vocal space.");
        const auto ticket = c.expect == Expect::atOnceForTenMinutes ? 600000.0 : 8000.0;
        EXPECT_EQ (e.isWelcomeBubbleShown(), c.expect == Expect::postedForEightSeconds);
        // An ordinary welcome counts as a cat line and starts the eight-second wait; the
        // demonstration one leaves the time at 0. The fixture's clock stands still while messages
        // are pumped, so the posted welcome still carries the opening time.
        EXPECT_EQ (e.getLastCatLineMs(), c.expect == Expect::postedForEightSeconds ? openedAt : 0.0);
        EXPECT_EQ (e.getTooltipWindow(), nullptr) << "tooltips wait for the bubble";

        // Brackets the end to the millisecond: for an 8 s bubble, 7999 ms is still fully opaque
        // and 8000 ms has begun to fade.
        f.clock.setNow (openedAt + ticket - 1.0);
        UiTick::run (bubble);
        EXPECT_EQ (bubble.getFadeAlpha(), 1.0f);
        f.clock.setNow (openedAt + ticket);
        UiTick::run (bubble);
        EXPECT_LT (bubble.getFadeAlpha(), 1.0f) << "fading at its end";
    }
}

TEST (EditorMascot, AWelcomePostedByAClosedEditorReachesNoEditorBuiltInItsPlace)
{
    // The second editor is built where the first one was, so a welcome that kept the first one's address would find
    // an editor there and greet in it.
    ScopedEnvironment demo ("CV_DEMO_CAT_BUBBLE", std::nullopt);
    EditorFixture f (false);
    // Raw bytes with the editor's size and alignment, so that two editors can be built one after
    // the other at the same address.
    struct alignas (CorvaneAudioProcessorEditor) Storage
    {
        std::byte bytes[sizeof (CorvaneAudioProcessorEditor)];
    };
    auto storage = std::make_unique<Storage>();
    {
        ScopedEnvironment boot ("CV_SCREEN_BOOT", std::nullopt);
        auto* first = new (storage->bytes) CorvaneAudioProcessorEditor (f.processor);
        first->~CorvaneAudioProcessorEditor();
    }
    // The second editor posts no welcome itself, so any greeting found in it must have come from
    // the first one's message.
    ScopedEnvironment noWelcomeOfItsOwn ("CV_SCREEN_BOOT", "0");
    auto* second = new (storage->bytes) CorvaneAudioProcessorEditor (f.processor);

    MessagePump::runFor (50);
    EXPECT_FALSE (second->getCatBubble().isVisible());
    EXPECT_FALSE (second->isWelcomeBubbleShown());
    EXPECT_EQ (second->getLastCatLineMs(), 0.0);
    // Placement new needs an explicit destructor call, since the storage frees bytes and nothing
    // more. It has to run while the processor still exists.
    second->~CorvaneAudioProcessorEditor();
}

TEST (EditorMascot, TooltipsPointAtTheLogoOnlyWhileThePointerIsOverTheEditor)
{
    using MascotAnchor::none;
    EXPECT_EQ (MascotAnchor::at (std::nullopt), juce::Point<int> (60, 60)) << "no header";
    EXPECT_EQ (MascotAnchor::at (juce::Rectangle<int> (10, 20, 47, 45)), juce::Point<int> (10 + 23 + 4, 20 + 4)) << "integer divisions; at least 4 down";
    // No rounding in this row: 60 across is 50 for the middle plus 10, and 10 down lies above the
    // minimum of 4.
    EXPECT_EQ (MascotAnchor::at (juce::Rectangle<int> (0, 0, 100, 140)), juce::Point<int> (60, 10));
    // The smallest integers serve as "no anchor", a point that no real layout reaches.
    EXPECT_EQ (none, juce::Point<int> (std::numeric_limits<int>::min(), std::numeric_limits<int>::min()));

    juce::Component editor, child, grandChild, stranger;
    editor.addAndMakeVisible (child);
    child.addAndMakeVisible (grandChild);
    const juce::Rectangle<int> logo (30, 10, 60, 56);
    EXPECT_EQ (MascotAnchor::forTooltip (editor, nullptr, logo), none) << "no component under the pointer";
    EXPECT_EQ (MascotAnchor::forTooltip (editor, &stranger, logo), none) << "another window's component";
    EXPECT_EQ (MascotAnchor::forTooltip (editor, &editor, logo), MascotAnchor::at (logo));
    // Descendants at any depth count as the editor, because the pointer usually rests on a nested
    // control.
    EXPECT_EQ (MascotAnchor::forTooltip (editor, &grandChild, logo), MascotAnchor::at (logo));
    EXPECT_EQ (MascotAnchor::forTooltip (editor, &grandChild, std::nullopt), juce::Point<int> (60, 60));

    MascotFixture m;
    auto* lookAndFeel = dynamic_cast<CustomLookAndFeel*> (&m.editor().getLookAndFeel());
    ASSERT_NE (lookAndFeel, nullptr);
    ASSERT_TRUE (lookAndFeel->tooltipAnchor != nullptr);
    EXPECT_EQ (lookAndFeel->tooltipAnchor(), none) << "headless, no pointer is over the editor";
}
