/*
 * Checks that a header switch writes a parameter only if the tree holds it in the expected kind,
 * and which lines it hands to its callback. Each case builds a SmallTree of chosen kinds, attaches
 * a gesture counter, fires one switch and compares gestures, lines and values. The callback reads
 * the parameter at the moment of speaking, which shows whether the write or the line came first.
 */
#include "editor/HeaderSwitches.h"

#include "parameters/ParameterIds.h"
#include "support/GestureCounter.h"
#include "support/NullProcessor.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
/** How a layout has one of the three parameters. */
enum class Kind
{
    absent,
    choice,
    boolean,
    floating
};

// Returns null for Kind::absent, which layout() takes as leaving the parameter out. The default
// index also serves as the float's default value, so each kind starts at the same raw 0 or 1.
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const char* id, Kind kind, int defaultIndex)
{
    const juce::ParameterID parameterId { id, 1 };
    switch (kind)
    {
        case Kind::choice:
            return std::make_unique<juce::AudioParameterChoice> (parameterId, id, juce::StringArray { "first", "second" }, defaultIndex);
        case Kind::boolean:
            return std::make_unique<juce::AudioParameterBool> (parameterId, id, defaultIndex != 0);
        case Kind::floating:
            return std::make_unique<juce::AudioParameterFloat> (parameterId, id, 0.0f, 1.0f, (float) defaultIndex);
        case Kind::absent:
            break;
    }
    return nullptr;
}

/** A small parameter tree: "mode" (POST), "inputMono" (off) and "oversampling" (2X) of the given kinds. */
struct SmallTree : NullProcessor
{
    // The tree can take *this here because the NullProcessor base is already built; layout() is
    // static and so needs nothing of the half-built object.
    SmallTree (Kind mode, Kind inputMono, Kind oversampling) : tree (*this, nullptr, "Parameters", layout (mode, inputMono, oversampling)) {}

    static juce::AudioProcessorValueTreeState::ParameterLayout layout (Kind mode, Kind inputMono, Kind oversampling)
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // With these defaults LIVE, MONO and quality each have something to change (1 to 0, 0 to
        // 1, 1 to 0), while POST repeats the value already set.
        for (auto [id, kind, defaultIndex] : { std::tuple { ParameterIds::mode, mode, 1 },
                                               std::tuple { ParameterIds::inputMono, inputMono, 0 },
                                               std::tuple { ParameterIds::oversampling, oversampling, 1 } })
        {
            if (auto parameter = makeParameter (id, kind, defaultIndex))
                layout.add (std::move (parameter));
        }
        return layout;
    }

    juce::AudioProcessorValueTreeState tree;
};

enum class Action
{
    live,
    post,
    mono,
    quality
};
} // namespace

TEST (HeaderSwitches, EachSwitchWritesInOneWholeGestureOnlyAParameterOfItsKindAndSaysItsLine)
{
    constexpr auto absent = Kind::absent, choice = Kind::choice, boolean = Kind::boolean, floating = Kind::floating;
    // LIVE has already gone from 1 to 0 when its line is said, but quality still reads 1 then and
    // ends at 0. A mode or inputMono of the wrong kind keeps its value and the line is said all
    // the same; for oversampling nothing is said.
    const struct
    {
        const char* what;
        Kind mode, inputMono, oversampling;
        Action action;
        int gestures;
        const char* lineStart; // none: nothing is said
        std::optional<float> valueWhenSaid, valueAfter;
    } cases[] = {
        { "LIVE", choice, boolean, choice, Action::live, 1, "LIVE ", 0.0f, 0.0f },
        { "POST while POST: still a gesture", choice, boolean, choice, Action::post, 1, "POST ", 1.0f, 1.0f },
        { "MONO", choice, boolean, choice, Action::mono, 1, "MONO ", 1.0f, 1.0f },
        { "quality from 2X: the line comes first", choice, boolean, choice, Action::quality, 1, "Oversampling is OFF.", 1.0f, 0.0f },
        { "no mode", absent, boolean, choice, Action::live, 0, "LIVE ", std::nullopt, std::nullopt },
        { "mode as a float", floating, boolean, choice, Action::live, 0, "LIVE ", 1.0f, 1.0f },
        { "inputMono as a choice", choice, choice, choice, Action::mono, 0, "MONO ", 0.0f, 0.0f },
        { "no oversampling", choice, boolean, absent, Action::quality, 0, nullptr, std::nullopt, std::nullopt },
        { "oversampling as a bool", choice, boolean, boolean, Action::quality, 0, nullptr, std::nullopt, std::nullopt },
    };

    for (const auto& c : cases)
    {
        SmallTree small (c.mode, c.inputMono, c.oversampling);
        GestureCounter gestures (small);
        const char* target = c.action == Action::mono ? ParameterIds::inputMono : c.action == Action::quality ? ParameterIds::oversampling
                                                                                                              : ParameterIds::mode;
        // A missing parameter has a null raw pointer and gives nullopt, which compares equal to
        // the nullopt columns of the row without a mode.
        const auto valueOfTarget = [&]() -> std::optional<float>
        {
            if (const auto* value = small.tree.getRawParameterValue (target))
                return value->load();
            return std::nullopt;
        };

        // Both are declared ahead of the switches, whose callback writes to them by reference.
        juce::StringArray said;
        std::optional<float> valueWhenSaid;
        HeaderSwitches switches (small.tree, [&] (const juce::StringArray& lines)
                                 {
                                     said = lines;
                                     valueWhenSaid = valueOfTarget(); });
        switch (c.action)
        {
            case Action::live: switches.setProcessingMode (true); break;
            case Action::post: switches.setProcessingMode (false); break;
            case Action::mono: switches.setChannelMode (true); break;
            case Action::quality: switches.toggleQuality(); break;
        }

        // A whole gesture is one begin, one value and one end, so all three counts must equal the
        // same number.
        EXPECT_EQ (gestures.begun, c.gestures) << c.what;
        EXPECT_EQ (gestures.values, c.gestures) << c.what;
        EXPECT_EQ (gestures.ended, c.gestures) << c.what;
        if (c.lineStart == nullptr)
        {
            EXPECT_TRUE (said.isEmpty()) << c.what;
            continue;
        }
        // An empty list would pass the loop below without a single check.
        ASSERT_FALSE (said.isEmpty()) << c.what;
        for (const auto& line : said)
            EXPECT_TRUE (line.startsWith (c.lineStart)) << c.what << ": " << line;
        EXPECT_EQ (valueWhenSaid, c.valueWhenSaid) << c.what;
        EXPECT_EQ (valueOfTarget(), c.valueAfter) << c.what;
    }
}
