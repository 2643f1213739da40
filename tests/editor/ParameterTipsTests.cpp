/*
 * Checks the texts offered for a parameter value and the table they come from. linesFor() takes a
 * tip, a plain value and a Situation, and returns the candidate lines, or none when nothing should
 * be said. The tests compare only how each line begins, so the rest of a text can be reworded
 * freely. choiceIndex() is tested alone because a choice may arrive as an index or as a normalised
 * value. The last test guards the table's order, its identifiers and the shape of its groups.
 */
#include <gtest/gtest.h>

#include "editor/ParameterTips.h"
#include "support/ParameterTreeHost.h"

#include <limits>
#include <set>
#include <vector>

namespace
{
using ParameterTips::Situation;

// Returns a reference into the table itself, which relies on table() handing out storage that
// outlives the call. A misspelt identifier throws and so fails the test instead of testing some
// other tip.
const ParameterTips::Tip& tipFor (const juce::String& id)
{
    for (const auto& tip : ParameterTips::table())
        if (id == tip.parameterId)
            return tip;
    throw std::runtime_error ("no tip for " + id.toStdString());
}

// Situation is filled by position: master auto first, vocal tools open second. Reordering its
// fields would silently swap these two.
constexpr Situation ordinary {};
constexpr Situation masterAuto { true, false };
constexpr Situation vocalToolsOpen { false, true };
} // namespace

TEST (ParameterTips, EachValueGivesItsLinesOrNothing)
{
    struct Case
    {
        const char* id;
        float value;
        Situation situation;
        std::vector<const char*> expected; // how each offered line begins, in order; empty: nothing is said
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<const char*> nothing;
    const std::vector<const char*> cleanOn { "Clean is on.", "Clean handles problems" };
    const std::vector<const char*> solidState { "Solid State is faster", "Solid State keeps the preamp feel tight" };
    const std::vector<const char*> eqCleanup { "EQ CLEANUP" };
    // Neighbouring values pin the thresholds: PUSH speaks from 3.0 and SAT from 0.28, both
    // inclusive. A choice out of range still gets a text: a cleanModeView of -1 reads as the first
    // mode and 9 as the last, while a micPreType of 7 or -1 gives the Solid State lines. With
    // master auto on, the auto gain and output auto tips stay silent, and effectType speaks only
    // while the vocal tools are open.
    const Case cases[] = {
        { "cleanOn", 0.0f, ordinary, nothing },
        { "cleanOn", 1.0f, ordinary, cleanOn },
        { "cleanOn", 0.5f, ordinary, cleanOn },
        { "cleanOn", nan, ordinary, nothing },
        { "tapeBias", -0.2f, ordinary, { "BIAS moves record-head alignment", "CAL is the centred bias reference" } },
        { "tapeBias", 0.1f, ordinary, nothing },
        { "tapePush", 2.9f, ordinary, nothing },
        { "tapePush", 3.0f, ordinary, { "PUSH raises the tape operating level", "PUSH is density, not the SAT control" } },
        { "tapeSat", 0.27f, ordinary, nothing },
        { "tapeSat", 0.28f, ordinary, { "Tape SAT is independent from PUSH", "SAT is the harmonic control" } },
        { "eqMode", 0.5f, ordinary, eqCleanup },
        { "eqMode", 1.0f, ordinary, eqCleanup },
        { "eqMode", 0.0f, ordinary, { "EQ TONE" } },
        { "eqMode", 2.0f, ordinary, { "EQ COLOUR" } },
        { "micPreType", 7.0f, ordinary, solidState },
        { "micPreType", -1.0f, ordinary, solidState },
        { "micPreType", 1.0f, ordinary, { "Transformer adds weight and punch", "Transformer is the bold" } },
        { "tapeMode", 0.0f, ordinary, { "7.5 ips is the warmest", "7.5 ips leans vintage" } },
        { "oversampling", 1.0f, ordinary, { "OS 2X" } },
        { "oversampling", -3.0f, ordinary, { "Oversampling OFF" } },
        { "cleanModeView", -1.0f, ordinary, { "Gate mode" } },
        { "cleanModeView", 0.75f, ordinary, { "Click cleanup" } },
        { "cleanModeView", 9.0f, ordinary, { "De-Breath" } },
        { "effectDelayDivision", 4.0f, ordinary, { "Dotted and triplet eighths" } },
        { "effectDelayDivision", 1.0f, ordinary, { "Quarter-note delays" } },
        { "effectDelayDivision", 2.0f, ordinary, { "Eighth-note delay" } },
        { "effectDelayDivision", 5.0f, ordinary, { "Sixteenth-note delay" } },
        { "tuningScale", 10.0f, ordinary, { "Chromatic scale" } },
        { "tuningScale", 3.0f, ordinary, { "Scale changed." } },
        { "effectReverbDuck", 0.05f, ordinary, nothing },
        { "effectReverbDuck", 0.08f, ordinary, { "Reverb DUCK" } },
        { "effectType", 3.0f, ordinary, nothing },
        { "effectType", 3.0f, vocalToolsOpen, { "Reverb is a send-style return" } },
        { "globalBypass", 0.0f, ordinary, nothing },
        { "dynPeakFirst", 0.0f, ordinary, { "Signal flow is Level into Peak" } },
        { "micPreAutoGain", 0.0f, ordinary, { "Mic Pre AUTO GAIN is off." } },
        { "micPreAutoGain", 1.0f, masterAuto, nothing },
        { "tapeAutoGain", 0.0f, masterAuto, nothing },
        { "eqAutoGain", 1.0f, masterAuto, nothing },
        { "dynAutoGain", 0.0f, masterAuto, nothing },
        { "outputAutoLevel", 1.0f, masterAuto, nothing },
        { "outputAutoLevel", 1.0f, ordinary, { "Output AUTO enables a safe limiter setup" } },
        { "outputAutoLevel", 0.0f, ordinary, nothing },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.id) + " at " + juce::String (c.value));
        const auto lines = ParameterTips::linesFor (tipFor (c.id), c.value, c.situation);
        EXPECT_EQ ((size_t) lines.size(), c.expected.size()) << lines.joinIntoString (" | ");
        // Without this, the loop below could index past the lines that were returned.
        if ((size_t) lines.size() != c.expected.size())
            continue;
        for (size_t i = 0; i < c.expected.size(); ++i)
            EXPECT_TRUE (lines[(int) i].startsWith (c.expected[i])) << lines[(int) i];
    }
}

TEST (ParameterTips, AChoiceIsReadAsAnIndexOrAsANormalisedValue)
{
    // A whole number is taken as an index; other values are multiplied by the scale and rounded,
    // halves going to the even side. So 0.5 on a scale of 2 is index 1, and 2.5 without a scale is
    // 2, where rounding halves up would give 3.
    EXPECT_EQ (ParameterTips::choiceIndex (2.0f, 5.0f), 2);
    EXPECT_EQ (ParameterTips::choiceIndex (2.0005f, 5.0f), 2) << "within 0.001 of a whole index";
    EXPECT_EQ (ParameterTips::choiceIndex (0.5f, 2.0f), 1);
    EXPECT_EQ (ParameterTips::choiceIndex (0.5f, 3.0f), 2) << "1.5 goes to the even neighbour";
    EXPECT_EQ (ParameterTips::choiceIndex (0.4f, 0.0f), 0) << "a tip without a scale reads whole indices only";
    EXPECT_EQ (ParameterTips::choiceIndex (2.5f, 0.0f), 2);
}

TEST (ParameterTips, OneTableNamesEveryTipOnceInBindingOrderAndEveryParameterExists)
{
    const auto& tips = ParameterTips::table();
    // A new or removed tip must be matched here. This is an ASSERT because the fixed indices below
    // need the entries to exist.
    ASSERT_EQ (tips.size(), 45u);
    const char* own[] = { "tapeOn", "tapeMode", "micPreOn", "micPreType" };
    // The entries with their own attachment come first, in this order. The list above must hold at
    // least ownAttachmentCount names, as the loop reads that many from it.
    for (int i = 0; i < ParameterTips::ownAttachmentCount; ++i)
        EXPECT_STREQ (tips[(size_t) i].parameterId, own[i]);
    EXPECT_STREQ (tips[4].parameterId, "tapeSat") << "the bound ones begin here";
    EXPECT_STREQ (tips.back().parameterId, "effectReverbMode");

    ParameterTreeHost host;
    std::set<juce::String> ids;
    for (const auto& tip : tips)
    {
        SCOPED_TRACE (tip.parameterId);
        EXPECT_TRUE (ids.insert (tip.parameterId).second) << "named twice";
        // getParameter() returns null for an unknown identifier, so a tip whose parameter was
        // renamed shows up here.
        EXPECT_NE (host.tree.getParameter (tip.parameterId), nullptr);
        // Must stop the test when it fails, since back() on an empty vector is undefined.
        ASSERT_FALSE (tip.groups.empty());
        for (size_t g = 0; g < tip.groups.size(); ++g)
        {
            EXPECT_FALSE (tip.groups[g].lines.isEmpty());
            // Positions rise strictly within a tip, so two groups never share one.
            if (g > 0)
                EXPECT_GT (tip.groups[g].position, tip.groups[g - 1].position);
        }
        if (tip.firstTime != ParameterTips::FirstTime::no)
            EXPECT_EQ (tip.groups.back().lines.size(), 1) << "a once-per-editor bubble has one text";
    }
}
