/*
 * Follows typed text through a parameter's own reader, range and display, where clamping and
 * snapping act on the number that was read. Listed texts are checked against known values, then
 * the float parameters are visited for extreme input and for texts they show themselves. The
 * conversions leave the parameters' stored values alone, so cases may reuse a parameter in any
 * order.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterIds.h"
#include "support/ParameterTreeHost.h"

#include <cmath>

// Text typed into a host, the generic editor or the command-line host's --set reaches a
// parameter through its own getValueForText, and what it then shows through getText.
namespace
{
class ParameterTextEntry : public ::testing::Test
{
protected:
    ParameterTreeHost host;

    // getValueForText returns a normalised value, so it is converted back to plain units, which
    // also snaps it to a legal step.
    float valueForText (const char* id, const juce::String& text)
    {
        auto& p = host.parameter (id);
        return p.convertFrom0to1 (p.getValueForText (text));
    }

    // Visits the float parameters and skips switches and choices. The visitor receives the base
    // class because JUCE makes getText and getValueForText private in AudioParameterFloat but
    // public in its base.
    template <typename Visit>
    void forEachFloatParameter (Visit&& visit)
    {
        for (auto* p : host.getParameters())
            if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (p))
                visit (*static_cast<juce::RangedAudioParameter*> (f));
    }
};
} // namespace

TEST_F (ParameterTextEntry, TypedTextsGiveTheirValues)
{
    struct Case
    {
        const char* id;
        const char* typed;
        float value;
    };
    // Out-of-range and between-step entries are made legal: 250 Hz stops at 200 and a ratio of 14
    // becomes 12. "x2" gives 0 because that parameter reads a number only at the start of the
    // text.
    const Case cases[] = {
        { ParameterIds::inputGainDb, "-3.5 dB", -3.5f },
        { ParameterIds::inputHpfHz, "250", 200.0f },
        { ParameterIds::inputHpfHz, "5", 20.0f },
        { ParameterIds::cleanDenoiseAmount, "35", 0.35f },
        { ParameterIds::cleanDenoiseAmount, "35%", 0.35f },
        { ParameterIds::clarity, "+6 dB", 0.5f },
        { ParameterIds::bodyQ, "2.5", 2.5f },
        { ParameterIds::peakRatio, "14", 12.0f },
        { ParameterIds::tapeBump, "45", 0.45f },
        { ParameterIds::tapeTone, "-20", -0.2f },
        { ParameterIds::effectReverbWidth, "75%", 0.75f },
        { ParameterIds::effectCharacterPitch, "-7", -7.0f },
        { ParameterIds::limiterCeilingDb, "-1.04", -1.0f },
        { ParameterIds::cleanupMudOffset, "-2.5", -2.5f },
        { ParameterIds::cleanupMudOffset, "x2", 0.0f },
        // the parameters' own display texts
        { ParameterIds::clarityHz, "2.5 kHz", 2500.0f },
        { "peqFreq_3", "12 kHz", 12000.0f },
        { ParameterIds::peakRatio, "4:1", 4.0f },
        { ParameterIds::peakRatio, "20:1", 20.0f },
        { ParameterIds::levelRatio, "2.5:1", 2.5f },
        { ParameterIds::tapeBias, "UNDER 35%", -0.35f },
        { ParameterIds::tapeBias, "OVER 20%", 0.2f },
        { ParameterIds::mud, "15.0 dB", 0.25f },
        { ParameterIds::box, "Off", 0.0f },
    };

    // The margin is relative above 1, since large values pass through a float curve and back:
    // 12000 Hz may be off by 0.012. Below 1 it stays at 1e-6.
    for (const auto& c : cases)
        EXPECT_NEAR (valueForText (c.id, c.typed), c.value, 1e-6f * std::max (1.0f, std::abs (c.value))) << c.id << " typed \"" << c.typed << "\"";
}

TEST_F (ParameterTextEntry, HostileTextsLandInsideEveryRange)
{
    // A failed ASSERT inside the lambda leaves only the lambda, so the remaining parameters are
    // still visited.
    forEachFloatParameter ([] (juce::RangedAudioParameter& p)
                           {
        const auto& range = p.getNormalisableRange();
        const std::pair<const char*, float> extremes[] = {
            { "1e40", range.end }, { "-1e40", range.start }, { "1e999999999999", range.end }, { "-1e400 kHz", range.start },
        };
        // A stepped range's top may sit a rounding step below its nominal end.

        for (const auto& [text, expected] : extremes)
        {
            const float normalised = p.getValueForText (text);
            ASSERT_TRUE (std::isfinite (normalised)) << p.getParameterID() << " typed " << text;
            EXPECT_FLOAT_EQ (p.convertFrom0to1 (normalised), range.snapToLegalValue (expected)) << p.getParameterID() << " typed " << text;
        }

        // These read as 0, which a range that excludes 0 moves to its nearest legal value: a range
        // from 20 to 200 gives 20.
        for (const char* text : { "", "-", "e", ".", "nan", "inf", "-inf", "k", "UNDER", "dB" })
        {
            const float value = p.convertFrom0to1 (p.getValueForText (text));
            ASSERT_TRUE (std::isfinite (value)) << p.getParameterID() << " typed \"" << text << "\"";
            EXPECT_EQ (value, range.snapToLegalValue (0.0f)) << p.getParameterID() << " typed \"" << text << "\"";
        } });
}

// Whatever a parameter shows, typed back in, gives a value that shows the same text.
TEST_F (ParameterTextEntry, EveryDisplayedTextReadsBackToItself)
{
    forEachFloatParameter ([] (juce::RangedAudioParameter& p)
                           {
        for (int i = 0; i <= 64; ++i)
        {
            const float x = (float) i / 64.0f;
            const auto shown = p.getText (x, 0);
            // Texts are compared, not values, because the display rounds: 63.2456 Hz shows "63
            // Hz", which reads back as 63 and shows "63 Hz" again.
            const auto reread = p.getText (p.getValueForText (shown), 0);

            // Colour amounts just above "Off" show "0%", which typed back means no colour.
            if (shown == "0%" && reread == "Off")
                continue;

            EXPECT_EQ (reread, shown) << p.getParameterID() << " at " << x;
        } });
}
