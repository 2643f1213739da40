/*
 * Compares the parameters that a ParameterTreeHost builds with the rows of ParameterCatalogue,
 * then with values and texts written out by hand. The fixture makes a new host for each test, so a
 * test starts from the defaults and cannot disturb the next. Rows and parameters meet through
 * row.position, which counts from 1 while the parameter list counts from 0. Values travel through
 * JUCE's normalised 0 to 1 form, which is what a host sends, and are turned back into plain units
 * for comparison.
 */
#include <gtest/gtest.h>

#include "parameters/ParameterCatalogue.h"
#include "parameters/ParameterIds.h"
#include "parameters/ParameterParsing.h"
#include "parameters/Parameters.h"
#include "support/ParameterTreeHost.h"

#include <cmath>
#include <functional>
#include <map>
#include <set>

using ParameterCatalogue::Kind;
using ParameterCatalogue::Range;
using ParameterCatalogue::Row;

namespace
{
// Tries the concrete JUCE classes in turn. A parameter of none of the three, or a null pointer,
// still returns choice but fails the test on the way, through a non-fatal check because
// GoogleTest's ASSERT macros need a void function.
ParameterCatalogue::Kind kindOf (juce::AudioProcessorParameter* p)
{
    if (dynamic_cast<juce::AudioParameterFloat*> (p) != nullptr)
        return Kind::number;
    if (dynamic_cast<juce::AudioParameterBool*> (p) != nullptr)
        return Kind::boolean;
    EXPECT_NE (dynamic_cast<juce::AudioParameterChoice*> (p), nullptr);
    return Kind::choice;
}

// The value a row's range gives at normalised position x, computed from its
// definition rather than through the framework.
double expectedValueAt (const Row& row, double x)
{
    double v = 0.0;

    switch (row.range)
    {
        // JUCE raises the position to 1 / skew, so a shape below 1 gives the low end more of the
        // knob: from 20 to 500, a shape near 0.387 puts about 100 at x = 0.5.
        case Range::linear: v = row.start + (row.end - row.start) * std::pow (x, 1.0 / row.shape); break;
        // Equal knob steps multiply the value by equal factors, so the middle is the geometric
        // mean: from 20 to 200, x = 0.5 gives the square root of 4000, 63.2456. The start must be
        // above zero.
        case Range::logHz: v = std::exp (std::log (row.start) + x * (std::log (row.end) - std::log (row.start))); break;
        // The exponent is the shape itself, not its reciprocal as in the linear case: from 0 to 1
        // with shape 1.6, x = 0.5 gives about 0.33.
        case Range::power: v = row.start + (row.end - row.start) * std::pow (x, row.shape); break;
        case Range::none: break;
    }

    // Steps are counted from the start of the range, not from zero, and a half step rounds up.
    // With start 0 and interval 0.5, 3.3 becomes 0.5 * floor (7.1) = 3.5. An interval of 0 marks a
    // continuous row and would divide by zero here.
    if (row.interval > 0.0f)
        v = row.start + row.interval * std::floor ((v - row.start) / row.interval + 0.5);

    // Rounding can pass the end when the span is not a whole number of steps: from 0 to 10 in
    // steps of 4, the value 10 rounds to 12 and is brought back to 10.
    return std::clamp (v, (double) row.start, (double) row.end);
}

class ParameterLayoutTest : public ::testing::Test
{
protected:
    // Must stay declared above the reference below, which is initialised from it.
    ParameterTreeHost host;
    const juce::Array<juce::AudioProcessorParameter*>& parameters = host.getParameters();

    juce::RangedAudioParameter& floatParam (const char* id) { return host.parameter (id); }

    // Sets a plain value the way a host or the editor would, through the normalised value.
    float setAndRead (const char* id, float plainValue)
    {
        auto& p = floatParam (id);
        // convertTo0to1 clamps and snaps before it normalises, so a value out of range or between
        // steps reaches the parameter already legal.
        p.setValueNotifyingHost (p.convertTo0to1 (plainValue));
        return p.convertFrom0to1 (p.getValue());
    }
};
} // namespace

TEST_F (ParameterLayoutTest, HoldsTwoHundredUniqueParametersOfThreeKinds)
{
    // Fatal, because the landmark checks below dereference what they find at positions up to 200.
    ASSERT_EQ (parameters.size(), 200);

    std::map<Kind, int> counts;
    std::set<juce::String> ids;

    for (auto* p : parameters)
    {
        ++counts[kindOf (p)];
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (p);
        ASSERT_NE (withId, nullptr);
        // The set drops repeated ids, so its size reaches 200 only when no id occurs twice.
        ids.insert (withId->getParameterID());
        EXPECT_EQ (withId->getVersionHint(), 0) << withId->getParameterID();
    }

    EXPECT_EQ (counts[Kind::number], 119);
    EXPECT_EQ (counts[Kind::boolean], 46);
    EXPECT_EQ (counts[Kind::choice], 35);
    EXPECT_EQ (ids.size(), 200u);

    // Counts and ids stay the same when two parameters trade places, so these entries pin the
    // order itself.
    const std::pair<int, const char*> landmarks[] = {
        { 1, ParameterIds::globalBypass },
        { 68, "peqOn_1" },
        { 107, "peqType_8" },
        { 200, ParameterIds::limiterAdvOpen },
        { 8, ParameterIds::outputGainDb }
    };

    for (const auto& [position, id] : landmarks)
        EXPECT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (parameters[position - 1])->getParameterID(), id);
}

TEST_F (ParameterLayoutTest, EveryRowMatchesTheCatalogue)
{
    // The loop walks the rows, not the parameters, so a parameter without a row would go unnoticed
    // if the sizes were not compared first.
    ASSERT_EQ (parameters.size(), (int) ParameterCatalogue::rows.size());

    for (const auto& row : ParameterCatalogue::rows)
    {
        SCOPED_TRACE (juce::String (row.position) + " " + row.id);
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (parameters[row.position - 1]);
        ASSERT_NE (p, nullptr);

        EXPECT_EQ (p->getParameterID(), row.id);
        EXPECT_EQ (p->getName (100), row.name);
        EXPECT_EQ (kindOf (p), row.kind);
        EXPECT_EQ (p->getLabel(), row.label);
        // A row carries a single flag, so a meta row is also expected to be automatable.
        EXPECT_EQ (p->isAutomatable(), row.flag != ParameterCatalogue::Flag::notAutomatable);
        EXPECT_EQ (p->isMetaParameter(), row.flag == ParameterCatalogue::Flag::meta);
        EXPECT_FALSE (p->isOrientationInverted());
        EXPECT_EQ (p->getCategory(), juce::AudioProcessorParameter::genericParameter);
        // getDefaultValue is normalised and the row's default is plain, so the row's value goes
        // through the parameter's own range first.
        EXPECT_FLOAT_EQ (p->getDefaultValue(), p->convertTo0to1 (row.defaultValue));

        if (auto* f = dynamic_cast<juce::AudioParameterFloat*> (p))
        {
            EXPECT_EQ (f->get(), row.defaultValue); // handed over unsnapped (airQ keeps 0.707)

            const auto& range = f->getNormalisableRange();
            EXPECT_EQ (range.start, row.start);
            EXPECT_EQ (range.end, row.end);
            EXPECT_EQ (range.interval, row.interval);
            EXPECT_FALSE (range.symmetricSkew);
            // The shape is compared with JUCE's skew for linear rows only; the curves of the other
            // rows are checked through the values below.
            if (row.range == Range::linear)
            {
                EXPECT_EQ (range.skew, row.shape);
            }

            // At an exact half step, float rounding could pick either neighbour and miss by a
            // whole interval. The tolerance grows with the span, so a row from 20 to 200 is
            // allowed 0.0018.
            for (double x : { 0.0, 0.1, 0.3, 0.5, 0.6, 0.9, 1.0 }) // away from exact half steps
                EXPECT_NEAR (f->convertFrom0to1 ((float) x), expectedValueAt (row, x), 1e-5 * (row.end - row.start)) << "at " << x;
        }
        else if (auto* c = dynamic_cast<juce::AudioParameterChoice*> (p))
        {
            // Joining the choices checks their number, order and spelling at once. The order
            // matters because the parameter's value is an index into this list.
            EXPECT_EQ (c->choices.joinIntoString ("|"), row.choices);
            EXPECT_EQ (c->getIndex(), (int) row.defaultValue);
        }
        else if (auto* b = dynamic_cast<juce::AudioParameterBool*> (p))
        {
            EXPECT_EQ (b->get(), row.defaultValue != 0.0f);
        }
    }
}

TEST_F (ParameterLayoutTest, EveryFloatRowUsesItsTextFamilies)
{
    using namespace Parameters;
    // Maps the function names used in the catalogue to the functions, so a row's text can be
    // worked out apart from the parameter. The framework entry prints seven decimals, as JUCE does
    // for a float parameter whose interval is 0.
    const std::map<std::string, std::function<juce::String (float)>> toText {
        { "makeMsString", makeMsString },
        { "makeShortMsString", makeShortMsString },
        { "makeTenthMsString", makeTenthMsString },
        { "makeHzString", makeHzString },
        { "makeDbString", makeDbString },
        { "makePercentString01", makePercentString01 },
        { "makeWidePercentString", makeWidePercentString },
        { "makeSignedPercentString", makeSignedPercentString },
        { "makeSignedPercentIntString", makeSignedPercentIntString },
        { "makeSignedAmountString", makeSignedAmountString },
        { "makeToneString", makeToneString },
        { "makeBiasString", makeBiasString },
        { "makeCleanupQString", makeCleanupQString },
        { "makeQString", makeQString },
        { "makeCutDbString", makeCutDbString },
        { "makeColourString", makeColourString },
        { "makeBandGainString, scale 12", [] (float v)
          { return makeBandGainString (v, 12.0f); } },
        { "makeBandGainString, scale 1", [] (float v)
          { return makeBandGainString (v, 1.0f); } },
        { "makeRatioString", makeRatioString },
        { "makeRatioStepString", makeRatioStepString },
        { "makeSemitoneString", makeSemitoneString },
        { "makeSignedSemitoneString", makeSignedSemitoneString },
        { "framework", [] (float v)
          { return juce::String (v, 7); } },
    };
    // A parameter may accept more than the reader named in its row as long as both agree on plain
    // numbers: parseHz also understands "2.5 kHz", yet reads "2.5" as 2.5 like parseNumberLoose.
    const std::map<std::string, std::function<float (const juce::String&)>> fromText {
        { "parseNumberLoose", parseNumberLoose },
        { "parsePercent", parsePercent },
        { "parseBandGain", parseBandGain },
        { "parseRatioStep", parseRatioStep },
        { "framework", [] (const juce::String& t)
          { return t.getFloatValue(); } },
    };

    for (const auto& row : ParameterCatalogue::rows)
    {
        if (row.kind != Kind::number)
            continue;

        SCOPED_TRACE (row.id);
        auto& p = *dynamic_cast<juce::RangedAudioParameter*> (parameters[row.position - 1]);
        // Stops with the unknown name in the message, where at() further down would throw.
        ASSERT_EQ (toText.count (row.valueToText), 1u) << row.valueToText;
        ASSERT_EQ (fromText.count (row.textToValue), 1u) << row.textToValue;

        for (float x : { 0.0f, 0.3f, 0.5f, 0.8f, 1.0f })
            EXPECT_EQ (p.getText (x, 0), toText.at (row.valueToText) (p.convertFrom0to1 (x)));

        // Plain numbers read as the row's reader reads them (a displayed text may read
        // more; that is checked with the readers).
        for (const char* typed : { "0", "0.4", "2.5", "-3", "12", "250", "7000" })
        {
            // The reader's result is clamped and snapped just as the typed text is, so in a row
            // from 20 to 200 the text "250" gives 200 on both sides.
            const float expected = p.convertFrom0to1 (p.convertTo0to1 (fromText.at (row.textToValue) (typed)));
            EXPECT_EQ (p.convertFrom0to1 (p.getValueForText (typed)), expected) << "typed " << typed;
        }
    }
}

TEST_F (ParameterLayoutTest, ParametricBandsAreNumberedOneToEight)
{
    EXPECT_EQ (host.parameter ("peqFreq_8").getName (100), "PEQ 8 Freq");
    EXPECT_EQ (host.parameter ("peqGain_3").getName (100), "PEQ 3 Gain");

    // The tree returns null for an unknown id. The band number is plain digits within the id, so a
    // leading zero makes a different id.
    for (const char* missing : { "peqOn_0", "peqFreq_9", "peqOn_01", "peqType_08" })
        EXPECT_EQ (host.tree.getParameter (missing), nullptr) << missing;
}

TEST_F (ParameterLayoutTest, FreshInstanceShowsTheDefaultTexts)
{
    const std::pair<const char*, const char*> cases[] = {
        { ParameterIds::mode, "POST" },
        { ParameterIds::oversampling, "2X" },
        { ParameterIds::inputGainDb, "0.0 dB" },
        { ParameterIds::inputHpfHz, "80 Hz" },
        { ParameterIds::inputLpfHz, "20 kHz" },
        { ParameterIds::limiterCeilingDb, "-1.0 dB" },
        { ParameterIds::limiterReleaseMs, "100 ms" },
        { ParameterIds::limiterLookaheadMs, "2.0 ms" },
        { ParameterIds::cleanGateAttackMs, "1.5 ms" },
        { ParameterIds::cleanGateReleaseMs, "120 ms" },
        { ParameterIds::cleanDenoiseSmoothMs, "40 ms" },
        { ParameterIds::cleanClickWindowMs, "20 ms" },
        { ParameterIds::cleanDebreathSensitivity, "50%" },
        { ParameterIds::cleanModeView, "GATE" },
        { ParameterIds::bodyHz, "105 Hz" },
        { ParameterIds::clarityHz, "3 kHz" },
        { ParameterIds::airHz, "10 kHz" },
        { ParameterIds::clarityQ, "0.70" },
        { ParameterIds::airQ, "0.71" },
        { ParameterIds::cleanupQ, "Q 1.00" },
        { ParameterIds::mud, "Off" },
        { ParameterIds::eqColourBite, "Off" },
        { ParameterIds::body, "0.0 dB" },
        { ParameterIds::cleanupTune, "0" },
        { ParameterIds::micPreMix, "100%" },
        { ParameterIds::airType, "High Shelf" },
        { "peqFreq_8", "1 kHz" },
        { ParameterIds::deesserAmount, "25%" },
        { ParameterIds::deesserFreqHz, "6.5 kHz" },
        { ParameterIds::deesserReleaseMs, "90 ms" },
        { ParameterIds::peakRatio, "8:1" },
        { ParameterIds::peakAttackMs, "0.08 ms" },
        { ParameterIds::peakReleaseMs, "120 ms" },
        { ParameterIds::levelRatio, "3.5:1" },
        { ParameterIds::levelReleaseMs, "1500 ms" },
        { ParameterIds::tapeSat, "9%" },
        { ParameterIds::tapeTone, "0" },
        { ParameterIds::tapeBias, "CAL" },
        { ParameterIds::tapeBump, "45%" },
        { ParameterIds::tuningAmount, "60%" },
        { ParameterIds::tuningRange, "12.0 st" },
        { ParameterIds::effectCharacterPitch, "0" },
        { ParameterIds::effectCharacterShift, "0" },
        { ParameterIds::effectDelayTimeMs, "300 ms" },
        { ParameterIds::effectDelayDivision, "1/8" },
        { ParameterIds::effectReverbPredelay, "20 ms" },
        { ParameterIds::effectReverbMix, "25%" },
        { ParameterIds::effectHarmonyLevel1, "80%" },
    };

    for (const auto& [id, text] : cases)
    {
        auto& p = host.parameter (id);
        EXPECT_EQ (p.getCurrentValueAsText(), text) << id;
    }
}

TEST_F (ParameterLayoutTest, KnobTravelPointsLandOnTheirValues)
{
    struct Case
    {
        const char* id;
        float normalised;
        float value;
        // Zero demands the exact float, as at both ends of a range; curved midpoints get a small
        // margin.
        float tolerance;
        const char* text;
    };
    // A midpoint shows how the travel is shared out: limiterReleaseMs runs from 20 to 500 ms but
    // reaches only 100 ms halfway.
    const Case cases[] = {
        { ParameterIds::limiterReleaseMs, 0.5f, 100.0f, 0.01f, "100 ms" },
        { ParameterIds::limiterReleaseMs, 0.0f, 20.0f, 0.0f, "20 ms" },
        { ParameterIds::limiterReleaseMs, 1.0f, 500.0f, 0.0f, "500 ms" },
        { ParameterIds::inputHpfHz, 0.5f, 63.2456f, 0.001f, "63 Hz" },
        { ParameterIds::deesserReleaseMs, 0.5f, 80.0f, 0.01f, "80 ms" },
        { ParameterIds::effectDelayTimeMs, 0.5f, 258.0f, 0.0f, "258 ms" },
        { "peqQ_8", 0.0f, 0.1f, 0.0f, "0.10" },
        { "peqQ_8", 1.0f, 10.0f, 0.0f, "10.00" },
        { ParameterIds::micPreDrive, 0.5f, 0.32988f, 0.0001f, "33%" },
        { ParameterIds::eqColourWarmth, 0.5f, 0.39229f, 0.0001f, "39%" },
    };

    for (const auto& c : cases)
    {
        auto& p = floatParam (c.id);
        EXPECT_NEAR (p.convertFrom0to1 (c.normalised), c.value, c.tolerance) << c.id << " at " << c.normalised;
        EXPECT_EQ (p.getText (c.normalised, 0), c.text) << c.id;
    }
}

TEST_F (ParameterLayoutTest, ValuesOutsideARangeOrStepAreMadeLegal)
{
    struct Case
    {
        const char* id;
        float given;
        float readBack;
        const char* text;
    };
    // Values past an end go to that end, as 40 dB to 24, and values between steps go to the
    // nearest one, as -1.04 to -1.0. The limit has to act before the curve is applied.
    const Case cases[] = {
        { ParameterIds::limiterCeilingDb, -1.04f, -1.0f, "-1.0 dB" },
        { ParameterIds::outputLoudness, 9.5f, 9.0f, "9.0 dB" },
        { "peqGain_8", -6.04f, -6.0f, "-6.0 dB" },
        { ParameterIds::tuningRange, 3.3f, 3.5f, "3.5 st" },
        { ParameterIds::effectCharacterPitch, 4.6f, 5.0f, "+5 st" },
        { ParameterIds::inputGainDb, 40.0f, 24.0f, "24.0 dB" },
        { ParameterIds::inputHpfHz, -5.0f, 20.0f, "20 Hz" }, // no logarithm of a negative value
        { ParameterIds::inputLpfHz, 0.0f, 2000.0f, "2 kHz" },
        { ParameterIds::micPreDrive, -0.5f, 0.0f, "0%" }, // no power of a negative value
    };

    for (const auto& c : cases)
    {
        // Near 2000 neighbouring floats lie about 0.00012 apart, so this margin asks for the exact
        // value there.
        EXPECT_NEAR (setAndRead (c.id, c.given), c.readBack, 1e-5f) << c.id;
        EXPECT_EQ (host.parameter (c.id).getCurrentValueAsText(), c.text) << c.id;
    }
}

TEST_F (ParameterLayoutTest, ContinuousRowsRoundTripThroughTheirValues)
{
    for (const auto& row : ParameterCatalogue::rows)
    {
        if (row.kind != Kind::number)
            continue;

        auto& p = *dynamic_cast<juce::RangedAudioParameter*> (parameters[row.position - 1]);

        for (int i = 0; i <= 40; ++i)
        {
            const float x = (float) i / 40.0f;
            const float value = p.convertFrom0to1 (x);

            // Without steps, a position is recovered from its value. With steps, many positions
            // share one value, so only the value can return: from 0 to 10 in steps of 1, x = 0.275
            // gives 3, which normalises to 0.3 and gives 3 again.
            if (row.interval == 0.0f)
                EXPECT_NEAR (p.convertTo0to1 (value), x, 1e-6f) << row.id << " at " << x;
            else // stepped rows: a legal value maps back onto itself
                EXPECT_EQ (p.convertFrom0to1 (p.convertTo0to1 (value)), value) << row.id << " at " << x;
        }
    }
}

TEST_F (ParameterLayoutTest, NotAutomatableRowsAreStillSavedAndRestored)
{
    EXPECT_FALSE (host.parameter (ParameterIds::analyzerHold).isAutomatable());

    host.parameter (ParameterIds::analyzerHold).setValueNotifyingHost (1.0f);
    host.parameter (ParameterIds::cleanModeView).setValueNotifyingHost (1.0f);
    // copyState first writes the current parameter values into the tree, so the test need not wait
    // for JUCE's timer to do it.
    const auto saved = host.tree.copyState();

    // A second host starts from the defaults, where cleanModeView shows "GATE", so the "DEBREATH"
    // below can only come from the saved state.
    ParameterTreeHost restored;
    restored.tree.replaceState (saved);
    EXPECT_EQ (restored.parameter (ParameterIds::analyzerHold).getValue(), 1.0f);
    EXPECT_EQ (restored.parameter (ParameterIds::cleanModeView).getCurrentValueAsText(), "DEBREATH");
}
