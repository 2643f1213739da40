/*
 * Turns the command line into a RenderOptions in one pass, in which options and file names may
 * come in any order. Values are checked as they are read, while rules that involve several
 * arguments wait until the pass is over. Whatever cannot be accepted throws UsageError, so a
 * caller never sees half-filled options. File names are made absolute but not looked up on disk.
 */
#include "RenderOptions.h"

#include "host/HostComponent.h"

#include <cmath>

namespace
{
// At 384 kHz, the highest rate InputAudio accepts, this is 3.84e11 frames, far inside int64_t.
constexpr double maxStartSeconds = 1.0e6;

// getChildFile keeps an absolute path as it is and resolves a relative one against the working
// directory.
juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

// getDoubleValue does not report trailing text, so the character check comes first: "12ms" gives
// no value instead of 12. Values that overflow to infinity are turned away as well.
std::optional<double> numberArgument (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.+-eE"))
        return std::nullopt;
    const auto value = trimmed.getDoubleValue();
    return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
}
// Returns 0 for an unknown name, which the caller treats as an error; the match is case-sensitive.
int analysisBit (const juce::String& name)
{
    if (name == "breath")
        return corvaneBreathAnalysis;
    if (name == "room")
        return corvaneRoomAnalysis;
    if (name == "noise")
        return corvaneNoiseAnalysis;
    return name == "click" ? corvaneClickAnalysis : 0;
}
} // namespace

const char* const renderUsage = "usage: corvane-render --info\n"
                                "       corvane-render IN.wav OUT.wav [--block N] [--state FILE] [--preset NAME]\n"
                                "                      [--set ID=VALUE]... [--save-state FILE] [--start SECONDS]\n"
                                "                      [--realtime] [--analyse breath,room,noise,click]\n";

RenderOptions parseRenderOptions (const juce::StringArray& args)
{
    RenderOptions options;
    // A lone "-" lands here as a file name, since only longer arguments starting with a dash count
    // as unknown options.
    juce::StringArray positional;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // Advances the loop's own index, so the value is not parsed again as an argument. It is
        // taken whatever it looks like, even with a leading dash.
        auto nextValue = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                throw UsageError { arg + " needs a value" };
            return args[++i];
        };

        if (arg == "--info")
            options.info = true;
        else if (arg == "--realtime")
            options.realtime = true;
        else if (arg == "--block")
        {
            const auto value = numberArgument (nextValue());
            // The empty optional is tested before it is read, and the range before the cast to
            // int. "512.0" passes, "2.5" does not.
            if (! value || *value < 1 || *value > 65536 || *value != std::floor (*value))
                throw UsageError { "--block needs a whole number from 1 to 65536" };
            options.blockSize = (int) *value;
        }
        else if (arg == "--set")
        {
            const auto setting = nextValue();
            if (! setting.containsChar ('=') || setting.upToFirstOccurrenceOf ("=", false, false).isEmpty())
                throw UsageError { "--set needs ID=VALUE, got \"" + setting + "\"" };
            // Only the first "=" splits: "a=b=c" sets a to "b=c", and "a=" passes an empty value
            // on. Repeated identifiers are kept in command-line order.
            options.settings.emplace_back (setting.upToFirstOccurrenceOf ("=", false, false),
                                           setting.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (arg == "--preset")
        {
            const auto name = nextValue();
            if (name.isEmpty())
                throw UsageError { "--preset needs a preset's name" };
            options.preset = name;
        }
        else if (arg == "--state")
            options.stateIn = fileArgument (nextValue());
        else if (arg == "--save-state")
            options.stateOut = fileArgument (nextValue());
        else if (arg == "--start")
        {
            const auto value = numberArgument (nextValue());
            if (! value || *value < 0.0 || *value > maxStartSeconds)
                throw UsageError { "--start needs a number of seconds from 0 to " + juce::String (maxStartSeconds, 0) };
            options.startSeconds = *value;
        }
        else if (arg == "--analyse")
        {
            const auto list = nextValue();
            auto names = juce::StringArray::fromTokens (list, ",", {});
            // An empty list yields no tokens and would pass unnoticed; the added empty name makes
            // the loop below throw.
            if (list.trim().isEmpty())
                names.add ({});
            for (const auto& name : names)
            {
                const auto bit = analysisBit (name.trim());
                if (bit == 0)
                    throw UsageError { "--analyse takes breath, room, noise or click, separated by commas; got \"" + name + "\"" };
                options.analyses |= bit;
            }
        }
        else if (arg.startsWith ("-") && arg.length() > 1)
            throw UsageError { "unknown option " + arg };
        else
            positional.add (arg);
    }

    // Decided after the loop, so --info next to a file name is refused whichever comes first.
    if (options.info)
    {
        if (! positional.isEmpty() || ! options.settings.empty() || options.stateIn || options.stateOut || options.preset
            || options.realtime || options.analyses != 0)
            throw UsageError { "--info takes no other arguments" };
        return options;
    }
    if (positional.size() != 2)
        throw UsageError { "expected an input and an output file" };
    options.input = fileArgument (positional[0]);
    options.output = fileArgument (positional[1]);
    return options;
}
