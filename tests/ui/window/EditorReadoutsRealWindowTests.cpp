/*
 * Plays a sung vowel through a processor while its editor is open and checks what the scope shows
 * for it: the mic pre curve, the knob readouts and the layers with many sections on. The fixture
 * owns the environment, the processor and the vowel, and each test opens its window on that
 * processor after setting the parameters. Its play method alternates audio blocks with turns of
 * the message loop on one thread, so the editor's tick finds fresh audio.
 */
#include <gtest/gtest.h>

#include "editor/PluginEditor.h"
#include "parameters/ParameterIds.h"
#include "support/PreparedProcessor.h"
#include "support/ScopedEnvironment.h"
#include "support/Signals.h"
#include "ui/common/UiClock.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"
#include "ui/displays/scope/ScopeSpectrum.h"
#include "ui/rig/EditorWindow.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/RealWindow.h"
#include "ui/sections/EqSection.h"
#include "ui/sections/InputSection.h"

#include <cmath>
#include <functional>

namespace Id = ParameterIds;

namespace
{
/** The editor of a prepared processor in its window, opened without the demo bubble and the screens' welcome, with a
    sung vowel (a 196 Hz tone and its harmonics) to play through the processor. */
class RealWindowEditorReadouts : public RealWindowTest
{
protected:
    ScopedEnvironment noDemo { "CV_DEMO_CAT_BUBBLE", std::nullopt };
    ScopedEnvironment noWelcome { "CV_SCREEN_BOOT", "0" };
    // Declared after the two environment settings, so that they are in place before the processor
    // is built and stay until it is gone.
    PreparedProcessor processor { 256 };
    juce::AudioBuffer<float> vowel = Signals::harmonicComplex (2, 48000, 196.0, 48000.0, 0.4f);
    // Carries the position over from one call to the next, so that a later call goes on without a
    // jump in the wave.
    int played = 0;

    /** Plays the vowel on for that long, three blocks between two turns of the message loop. */
    void play (double milliseconds, const std::function<void()>& everyTurn = {})
    {
        juce::AudioBuffer<float> block (2, 256);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        while (juce::Time::getMillisecondCounterHiRes() - start < milliseconds)
        {
            // Three blocks of 256 are 768 samples, 16 ms at 48 kHz, which matches the pumping
            // below and keeps the sound near real time.
            for (int b = 0; b < 3; ++b)
            {
                // The buffer holds one second, in which 196 Hz makes 196 whole cycles, so the wrap
                // at its end is seamless.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 256; ++i)
                        block.setSample (ch, i, vowel.getSample (ch, (played + i) % vowel.getNumSamples()));
                played += 256;
                processor.process (block);
            }
            // Runs after the blocks and before the message loop, so that values it writes are the
            // ones the editor's tick finds.
            if (everyTurn != nullptr)
                everyTurn();
            MessagePump::runFor (16);
        }
    }

    // Gives a suffix such as 1280x800, so that runs on displays of different sizes save under
    // different names.
    static juce::String displaySize()
    {
        const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->totalArea;
        return juce::String (area.getWidth()) + "x" + juce::String (area.getHeight());
    }
};
} // namespace

TEST_F (RealWindowEditorReadouts, TheMicPreCurveShowsWhatTheStageAddsToAPlayingVoice)
{
    processor.set (Id::micPreOn, 1.0f);
    processor.set (Id::micPreDrive, 0.8f);
    EditorWindow opened (*processor.processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& scope = opened.editor.getScopeArea();

    play (3000.0);
    const auto& curve = scope.getSpectrum().micPre;
    EXPECT_TRUE (curve.micPreEnabled);
    EXPECT_GT (curve.micPreCurveFade, 0.5f) << "the editor's tick switched the curve on";
    EXPECT_FALSE (curve.micPreDeltaPath.isEmpty()) << "the taps were read";
    EXPECT_FALSE (saveScreenshot ("editor_mic_pre_curve_" + displaySize()) == juce::File());
}

TEST_F (RealWindowEditorReadouts, TurningTheFilterAndEqBandKnobsShowsTheirReadoutsOverTheVoice)
{
    processor.set (Id::eqOn, 1.0f);
    EditorWindow opened (*processor.processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& editor = opened.editor;
    auto& scope = editor.getScopeArea();
    auto& input = dynamic_cast<InputSection&> (editor.getPanel ((int) SectionID::input));
    auto& eq = dynamic_cast<EqSection&> (editor.getPanel ((int) SectionID::eq));
    play (500.0);

    struct Case
    {
        const char* name;
        juce::Slider& knob;
        double value;
    };
    const Case cases[] = {
        { "input_high_pass", input.getKnob (InputSection::Knob::highPass), 160.0 },
        { "input_low_pass", input.getKnob (InputSection::Knob::lowPass), 8000.0 },
        { "eq_clarity", eq.getKnob (EqKnob::clarity), 0.4 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The synchronous notification runs the listeners before setValue returns, so the focus
        // can be checked without pumping.
        c.knob.setValue (c.value, juce::sendNotificationSync);
        ASSERT_TRUE (scope.getFocus().has_value());
        EXPECT_GT (scope.getFocus()->loHz + scope.getFocus()->hiHz, 0.0f) << "the report names its frequency";
        EXPECT_TRUE (MessagePump::runUntil ([&]
                                            { return scope.getFocusAlpha() > 0.8f; },
                                            1000));
        // Paints what is still pending, so that the screenshot holds the current readout.
        opened.window.peer().performAnyPendingRepaintsNow();
        EXPECT_FALSE (saveScreenshot (juce::String ("editor_readout_") + c.name + "_" + displaySize()) == juce::File());
        play (1800.0); // the readout fades out before the next
    }
}

TEST_F (RealWindowEditorReadouts, TheScopesLayersKeepTheirTextsApartWithEverySectionOn)
{
    for (const auto* id : { Id::deesserOn, Id::tapeOn, Id::dynamicsOn, Id::cleanOn, Id::eqOn })
        processor.set (id, 1.0f);
    processor.set (Id::peak, 0.6f);
    processor.set (Id::level, 0.5f);
    processor.set (Id::deesserFreqHz, 5600.0f);
    processor.set (Id::tapePush, 9.0f);
    EditorWindow opened (*processor.processor);
    ASSERT_TRUE (opened.waitUntilShown());
    auto& scope = opened.editor.getScopeArea();
    auto& bus = processor->meterBus;
    // Reductions in syllables, as the compressor's stages report them, so that the value chips show.
    play (3000.0, [&]
          {
              // The squared sine swings between 0 and 1 about every 1.57 seconds, which takes the
              // peak reduction from -1 to -7 dB and the total from -4 to -10 dB.
              const auto syllable = (float) std::pow (std::sin (0.002 * juce::Time::getMillisecondCounterHiRes()), 2.0);
              bus.dynPeakReductionDb = -6.0f * syllable - 1.0f;
              bus.dynLevelReductionDb = -3.0f;
              bus.dynTotalReductionDb = bus.dynPeakReductionDb + bus.dynLevelReductionDb;
              bus.dynInputDb = -14.0f; });
    EXPECT_GT (scope.getOverlayAnimation().tapeSmooth[0], 0.5f);
    opened.window.peer().performAnyPendingRepaintsNow();
    EXPECT_FALSE (saveScreenshot ("editor_scope_texts_every_section_" + displaySize()) == juce::File());
}
