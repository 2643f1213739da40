#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "parameters/ParameterIds.h"
#include "support/PreparedProcessor.h"
#include "support/ScopedEnvironment.h"
#include "support/Signals.h"
#include "ui/rig/EditorWindow.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/RealWindow.h"
#include "ui/suite/EffectsWindowContent.h"

#include <cmath>

using RealWindowTuningPanel = RealWindowTest;

// The tuning panel of the Vocal Tools window that FX opens over the editor, while a phrase plays through the
// processor: Find Key goes through the editor's request flag, the readout and the chip follow the block callback.
TEST_F (RealWindowTuningPanel, FindKeyAndTheReadoutFollowAPhrasePlayedThroughTheProcessor)
{
    ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    ManualUiClock clock { 100000.0 };
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    constexpr int noteLength = 14400; // 0.3 s
    constexpr int tickLength = 2400;  // 50 ms

    PreparedProcessor p (block, rate);
    p.chainSectionsOff();
    p.set (ParameterIds::mode, 1.0f);
    p.set (ParameterIds::tuningOn, 1.0f);
    p.prepare();
    // A phrase in D major.
    std::vector<juce::AudioBuffer<float>> sung;
    for (int note : { 62, 66, 69, 71, 69, 67, 66, 64, 62, 73, 74, 69, 66, 62 })
        sung.push_back (Signals::harmonicComplex (2, noteLength, 440.0 * std::exp2 ((note - 69) / 12.0), rate, 0.3f));

    EditorWindow opened (*p.processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    editor.getHeaderBar().onFxClicked();
    ASSERT_NE (editor.getEffectsWindow(), nullptr);
    auto& content = *dynamic_cast<EffectsWindowContent*> (editor.getEffectsWindow()->getContentComponent());
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return editor.getEffectsWindow()->isShowing(); },
                                        5000));
    content.findKeyButton.triggerClick();
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return content.isFindKeyListening(); }));

    // Plays the phrase on, ticking the window every 50 ms of it and letting the windows paint, until the time given
    // or the end of the listen.
    juce::AudioBuffer<float> chunk (2, block);
    int played = 0, sinceTick = 0;
    const auto play = [&] (double untilSeconds)
    {
        while (played < (int) (untilSeconds * rate) && content.isFindKeyListening())
        {
            for (int i = 0; i < block; ++i, ++played)
            {
                const auto& note = sung[(size_t) (played / noteLength) % sung.size()];
                for (int ch = 0; ch < 2; ++ch)
                    chunk.setSample (ch, i, note.getSample (ch, played % noteLength));
            }
            p.process (chunk);
            if ((sinceTick += block) >= tickLength)
            {
                sinceTick -= tickLength;
                clock.advance (50.0);
                UiTick::run (content);
                MessagePump::runFor (2);
            }
        }
    };

    play (1.2);
    EXPECT_TRUE (content.isFindKeyListening());
    EXPECT_EQ (content.findKeyButton.getButtonText(), "7s");
    EXPECT_EQ (content.getTuningStatus(), "Listening");
    EXPECT_NE (content.inReadout.getValueText(), "--");
    EXPECT_NE (content.targetReadout.getValueText(), "--");
    // The readout shows at the window's standard size, right of Find Key and inside the tuning panel.
    for (auto* cell : { &content.inReadout, &content.targetReadout, &content.lockReadout, &content.corrReadout })
    {
        EXPECT_TRUE (cell->isShowing()) << cell->getCaption();
        EXPECT_TRUE (content.getTuningPanelArea().contains (cell->getBounds())) << cell->getCaption();
        EXPECT_GT (cell->getX(), content.findKeyButton.getRight()) << cell->getCaption();
    }
    MessagePump::runFor (100);
    EXPECT_FALSE (saveScreenshot ("vocal_tools_find_key_listening") == juce::File());

    play (8.5);
    EXPECT_FALSE (content.isFindKeyListening());
    EXPECT_EQ (content.findKeyButton.getButtonText(), "Find Key");
    EXPECT_EQ (content.keyBox.getText(), "D");
    EXPECT_EQ (content.scaleBox.getText(), "Major");
    MessagePump::runFor (100);
    EXPECT_FALSE (saveScreenshot ("vocal_tools_key_found") == juce::File());
}
