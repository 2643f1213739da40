#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "support/PreparedProcessor.h"
#include "support/Signals.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/MessagePump.h"
#include "ui/suite/EffectsWindowContent.h"

#include <cmath>
#include <iostream>

// Find Key from the button to the key detector and back: the request flag the editor sets, the block callback, the
// meter data bus and the parameters the listen writes.

TEST (TuningFindKey, FindsTheKeyOfAPhraseSungThroughTheProcessor)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    constexpr int noteLength = 14400; // 0.3 s
    constexpr int tickLength = 2400;  // 50 ms

    PreparedProcessor p (block, rate);
    p.chainSectionsOff();
    // A phrase in D major, its tonic and fifth most often, as a singer stays near home.
    const int notes[] { 62, 66, 69, 71, 69, 67, 66, 64, 62, 73, 74, 69, 66, 62 };
    std::vector<juce::AudioBuffer<float>> sung;
    for (int note : notes)
        sung.push_back (Signals::harmonicComplex (2, noteLength, 440.0 * std::exp2 ((note - 69) / 12.0), rate, 0.3f));

    ManualUiClock clock;
    const DetectionReaders::Claim window (p->editorContext().detectionReaders); // as the editor's open window holds
    EffectsWindowContent content (p->parameters, p->meterBus);
    auto request = p->editorContext().findKeyRequest;
    content.onFindKeyStarted = [request]
    { request->store (true); };
    content.findKeyButton.triggerClick();
    ASSERT_TRUE (MessagePump::runUntil ([&]
                                        { return content.isFindKeyListening(); }));

    auto& key = *p->parameters.getParameter (ParameterIds::tuningKey);
    auto& scale = *p->parameters.getParameter (ParameterIds::tuningScale);
    juce::AudioBuffer<float> chunk (2, block);
    int played = 0, sinceTick = 0;
    while (content.isFindKeyListening() && played < (int) (9.0 * rate))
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
        }
    }

    const auto seconds = played / rate;
    std::cout << "Find Key wrote " << key.getCurrentValueAsText() << " " << scale.getCurrentValueAsText() << " after " << seconds << " s of the phrase\n";
    EXPECT_EQ (content.findKeyButton.getButtonText(), "Find Key") << "a key was found, not \"No Key\"";
    EXPECT_LE (seconds, 8.1);
    const auto found = key.getCurrentValueAsText() + " " + scale.getCurrentValueAsText();
    EXPECT_TRUE (found == "D Major" || found == "B Minor") << found;
}
