/*
 * Runs corvane-render with presets and checks what they do in two ways: by the levels it prints
 * for input and output, and by the parameter values in the state it saves. A fixture gives each
 * run a scratch folder as its home, so the user presets a test writes there are the ones found.
 * The first test covers a factory preset and its order against a state and single settings; the
 * second covers user presets, names shared with factory ones, and refusals.
 */
#include <gtest/gtest.h>

#include "support/RenderTool.h"
#include "support/ScratchFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <limits>

namespace
{
// corvane-render with a home of its own, whose configuration folder holds the user presets.
class RenderPreset : public ScratchFolder
{
protected:
    juce::File presetFolder() const { return folder.getChildFile (".config/Corvane/Presets"); }

    // Each run goes through here so that HOME is the scratch folder; without it the presets of
    // whoever runs the tests would come into play.
    RenderTool::RunResult render (const juce::File& in, const juce::File& out, const juce::StringArray& options) const
    {
        juce::StringArray arguments { in.getFullPathName(), out.getFullPathName() };
        arguments.addArray (options);
        return RenderTool::run (arguments, { "HOME=" + folder.getFullPathName() });
    }

    /** The number before `unit` on the printed line that starts with `line` ("input:" or "output:"). */
    static double printed (const juce::String& output, const juce::String& line, const juce::String& unit)
    {
        // Cuts the line before the unit and takes the last word of what is left: from "output:
        // -18.0 LUFS, -1.5 dBTP" with dBTP, that is -1.5.
        for (const auto& text : juce::StringArray::fromLines (output))
            if (text.startsWith (line))
                return text.upToFirstOccurrenceOf (" " + unit, false, false).fromLastOccurrenceOf (" ", false, false).getDoubleValue();
        // ASSERT macros return nothing and so cannot be used in a function with a result; this
        // marks the test as failed and lets it go on.
        ADD_FAILURE() << "no line " << line << " in " << output;
        return 0.0;
    }
};
} // namespace

TEST_F (RenderPreset, AFactoryPresetLoadsAsTheGearMenuLoadsItAndSettingsComeAfterIt)
{
    // A tone 6 dB over full scale (a float file): the defaults limit it to their -1 dB ceiling; "Clean Voice" switches
    // on its sections with its values (its gate at 28 %) and puts every other parameter back to its default, also
    // over a state given before it; a setting given with the preset comes after it.
    const auto in = writeWavFile (folder.getChildFile ("in.wav"), Signals::sine (2, 48000, 997.0, 48000.0, 2.0f), 48000.0, 32);
    const auto out = folder.getChildFile ("out.wav");
    const auto earlierState = folder.getChildFile ("earlier.bin");
    const auto stateFile = folder.getChildFile ("state.bin");
    // Saves a state whose gain is -12 dB, so the case that loads it before the preset can show
    // that the preset puts the gain back to 0.
    ASSERT_EQ (render (in, out, { "--set", "inputGainDb=-12", "--save-state", earlierState.getFullPathName() }).exitCode, 0);

    struct Case
    {
        juce::StringArray options;
        double dynamicsOn, gateAmount, inputGainDb, ceilingDb;
    };
    // The first case, without options, gives the defaults that the others are set against. The
    // last differs from the second in the ceiling alone, which shows that the setting wins and
    // leaves the preset's other values as they are.
    for (const auto& c : { Case { {}, 0.0, 0.0, 0.0, -1.0 },
                           Case { { "--preset", "Clean Voice" }, 1.0, 0.28, 0.0, -1.0 },
                           Case { { "--state", earlierState.getFullPathName(), "--preset", "Clean Voice" }, 1.0, 0.28, 0.0, -1.0 },
                           Case { { "--preset", "Clean Voice", "--set", "limiterCeilingDb=-6" }, 1.0, 0.28, 0.0, -6.0 } })
    {
        auto options = c.options;
        options.addArray ({ "--save-state", stateFile.getFullPathName() });
        const auto result = render (in, out, options);
        const auto what = c.options.joinIntoString (" ");
        ASSERT_EQ (result.exitCode, 0) << result.output;
        EXPECT_LE (printed (result.output, "output:", "dBTP"), c.ceilingDb) << what;
        // The lower bound keeps a silent or far too quiet output from passing: for a ceiling of -6
        // dB the peak must lie between -9 and -6.
        EXPECT_GE (printed (result.output, "output:", "dBTP"), c.ceilingDb - 3.0) << what;

        juce::MemoryBlock state;
        ASSERT_TRUE (stateFile.loadFileAsData (state));
        // The saved file is the binary block JUCE wraps round the XML; if it is not such a block
        // the result is null.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
        ASSERT_NE (xml, nullptr);
        const auto saved = [&xml] (const char* id)
        {
            for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
                if (param->getStringAttribute ("id") == id)
                    return param->getDoubleAttribute ("value");
            // NaN is near nothing, so a parameter absent from the state fails its check. A 0 would
            // pass wherever 0 is expected.
            return std::numeric_limits<double>::quiet_NaN();
        };
        EXPECT_NEAR (saved ("dynamicsOn"), c.dynamicsOn, 1.0e-6) << what;
        EXPECT_NEAR (saved ("cleanGateAmount"), c.gateAmount, 1.0e-6) << what;
        EXPECT_NEAR (saved ("inputGainDb"), c.inputGainDb, 1.0e-6) << what;
        EXPECT_NEAR (saved ("limiterCeilingDb"), c.ceilingDb, 1.0e-6) << what;
    }
}

TEST_F (RenderPreset, AUserPresetLoadsFromTheUsersFolderAndAnUnknownOrBrokenOneIsRefused)
{
    ASSERT_TRUE (presetFolder().createDirectory());
    ASSERT_TRUE (presetFolder().getChildFile ("Quiet Voice.xml").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters stateVersion=\"4\"><PARAM id=\"inputGainDb\" value=\"-12\"/></Parameters>\n"));
    // Cut off inside a tag, so it cannot be parsed, yet it is found by its name like the others.
    ASSERT_TRUE (presetFolder().getChildFile ("Broken.xml").replaceWithText ("<Parameters><PARAM"));
    // Shares its name with a factory preset but lowers the gain by 12 dB, so the loudness tells
    // which of the two was loaded.
    ASSERT_TRUE (presetFolder().getChildFile ("Init.xml").replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Parameters stateVersion=\"4\"><PARAM id=\"inputGainDb\" value=\"-12\"/></Parameters>\n"));

    // A peak of 0.1 is -20 dB, far below the limiter's ceiling, so the loudness changes by the
    // input gain and not by limiting.
    const auto in = writeWavFile (folder.getChildFile ("in.wav"), Signals::sine (2, 96000, 997.0, 48000.0, 0.1f), 48000.0);
    const auto out = folder.getChildFile ("out.wav");

    // A user preset with a factory preset's name is listed and loaded as "user:" and its name.
    for (const auto* name : { "Quiet Voice", "user:Init" })
    {
        const auto result = render (in, out, { "--preset", name });
        ASSERT_EQ (result.exitCode, 0) << name << ": " << result.output;
        EXPECT_NEAR (printed (result.output, "output:", "LUFS"), printed (result.output, "input:", "LUFS") - 12.0, 0.15)
            << name << ": " << result.output;
    }
    // The bare name means the factory preset, even with a user preset of that name present: the
    // level stays as it was.
    auto result = render (in, out, { "--preset", "Init" });
    ASSERT_EQ (result.exitCode, 0) << result.output;
    EXPECT_NEAR (printed (result.output, "output:", "LUFS"), printed (result.output, "input:", "LUFS"), 0.15) << "the factory Init";

    // The renders above left an output; it has to go for the checks below to show that a refused
    // run writes none.
    ASSERT_TRUE (out.deleteFile());
    struct Case
    {
        const char* name;
        juce::StringArray messageParts;
    };
    // An unknown name is answered with the names that can be used, factory and user ones alike,
    // each in quotes.
    for (const auto& c : { Case { "Nonesuch", { "no preset is named \"Nonesuch\"", "\"Init\"", "\"Broadcast Voiceover\"", "\"Quiet Voice\"", "\"user:Init\"" } },
                           Case { "quiet voice", { "no preset is named" } }, // names are taken as listed
                           Case { "Broken", { "refused the preset \"Broken\"" } } })
    {
        result = render (in, out, { "--preset", c.name });
        EXPECT_EQ (result.exitCode, 1) << c.name;
        for (const auto& part : c.messageParts)
            EXPECT_TRUE (result.output.contains (part)) << c.name << ": " << result.output;
        EXPECT_FALSE (out.exists()) << c.name;
    }

    // A misused command line ends with exit code 2, apart from the 1 of a preset that was asked
    // for properly and refused.
    for (const juce::StringArray& misuse : { juce::StringArray { in.getFullPathName(), out.getFullPathName(), "--preset", "" },
                                             juce::StringArray { "--info", "--preset", "Init" } })
        EXPECT_EQ (RenderTool::run (misuse).exitCode, 2) << misuse.joinIntoString (" ");
}
