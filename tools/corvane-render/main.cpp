// corvane-render: a command-line host. It loads the plug-in through its exported component factory, as an
// Audio Unit host would, and renders an audio file through it block by block on a render thread while the
// main thread runs the message loop (the processor's timer lives there).

#include "host/HostComponent.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <iostream>
#include <optional>
#include <thread>

namespace
{
constexpr int64_t maxStateFileBytes = 64 * 1024 * 1024;
constexpr double maxInputSeconds = 4.0 * 60.0 * 60.0; // the whole file is held in memory while it renders
constexpr double maxStartSeconds = 1.0e6;

struct Options
{
    bool info = false;
    juce::File input, output;
    int blockSize = 512;
    std::vector<std::pair<juce::String, juce::String>> settings;
    std::optional<juce::File> stateIn, stateOut;
    double startSeconds = 0.0;
};

struct UsageError
{
    juce::String message;
};

const char* usage = "usage: corvane-render --info\n"
                    "       corvane-render IN.wav OUT.wav [--block N] [--set ID=VALUE]... [--state FILE]\n"
                    "                      [--save-state FILE] [--start SECONDS]\n";

juce::File fileArgument (const juce::String& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

std::optional<double> numberArgument (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.+-eE"))
        return std::nullopt;
    const auto value = trimmed.getDoubleValue();
    return std::isfinite (value) ? std::optional<double> (value) : std::nullopt;
}

Options parseArguments (const juce::StringArray& args)
{
    Options options;
    juce::StringArray positional;
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        auto nextValue = [&]() -> juce::String
        {
            if (i + 1 >= args.size())
                throw UsageError { arg + " needs a value" };
            return args[++i];
        };

        if (arg == "--info")
            options.info = true;
        else if (arg == "--block")
        {
            const auto value = numberArgument (nextValue());
            if (! value || *value < 1 || *value > 65536 || *value != std::floor (*value))
                throw UsageError { "--block needs a whole number from 1 to 65536" };
            options.blockSize = (int) *value;
        }
        else if (arg == "--set")
        {
            const auto setting = nextValue();
            if (! setting.containsChar ('=') || setting.upToFirstOccurrenceOf ("=", false, false).isEmpty())
                throw UsageError { "--set needs ID=VALUE, got \"" + setting + "\"" };
            options.settings.emplace_back (setting.upToFirstOccurrenceOf ("=", false, false),
                                           setting.fromFirstOccurrenceOf ("=", false, false));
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
        else if (arg.startsWith ("-") && arg.length() > 1)
            throw UsageError { "unknown option " + arg };
        else
            positional.add (arg);
    }

    if (options.info)
    {
        if (! positional.isEmpty() || ! options.settings.empty() || options.stateIn || options.stateOut)
            throw UsageError { "--info takes no other arguments" };
        return options;
    }
    if (positional.size() != 2)
        throw UsageError { "expected an input and an output file" };
    options.input = fileArgument (positional[0]);
    options.output = fileArgument (positional[1]);
    return options;
}

struct ComponentHandle
{
    CorvaneComponent* component = CorvaneAUFactory (nullptr);
    ~ComponentHandle() { corvaneDispose (component); }
};

juce::String textOf (int (*getter) (CorvaneComponent*, char*, int32_t), CorvaneComponent* component)
{
    char text[256] {};
    getter (component, text, (int32_t) sizeof (text));
    return juce::String::fromUTF8 (text);
}

int printInfo()
{
    ComponentHandle handle;
    auto* component = handle.component;

    char programName[256] {};
    corvaneGetProgramName (component, 0, programName, (int32_t) sizeof (programName));

    juce::Array<juce::var> layouts;
    for (int in = 1; in <= 2; ++in)
        for (int out = 1; out <= 2; ++out)
            if (corvaneSupportsLayout (component, in, out) == 1)
            {
                auto* layout = new juce::DynamicObject();
                layout->setProperty ("inputs", in);
                layout->setProperty ("outputs", out);
                layouts.add (juce::var (layout));
            }

    if (corvaneInitialise (component, 48000.0, 512, 2, 2) != corvaneOk)
    {
        std::cerr << "corvane-render: the plug-in refused to prepare at 48 kHz stereo\n";
        return 1;
    }

    auto* info = new juce::DynamicObject();
    info->setProperty ("name", textOf (corvaneGetName, component));
    info->setProperty ("parameters", corvaneGetParameterCount (component));
    info->setProperty ("programs", corvaneGetProgramCount (component));
    info->setProperty ("firstProgramName", juce::String::fromUTF8 (programName));
    info->setProperty ("latencySamples", corvaneGetLatencySamples (component));
    info->setProperty ("tailSeconds", corvaneGetTailSeconds (component));
    info->setProperty ("busLayouts", layouts);
    std::cout << juce::JSON::toString (juce::var (info), true) << std::endl;
    return 0;
}

bool applyState (CorvaneComponent* component, const juce::File& file)
{
    if (! file.existsAsFile())
    {
        std::cerr << "corvane-render: state file not found: " << file.getFullPathName() << "\n";
        return false;
    }
    if (file.getSize() > maxStateFileBytes)
    {
        std::cerr << "corvane-render: state file is larger than " << maxStateFileBytes << " bytes\n";
        return false;
    }
    juce::MemoryBlock block;
    if (! file.loadFileAsData (block))
    {
        std::cerr << "corvane-render: cannot read state file " << file.getFullPathName() << "\n";
        return false;
    }
    if (corvaneSetState (component, block.getData(), (int64_t) block.getSize()) != corvaneOk)
    {
        std::cerr << "corvane-render: the plug-in refused the state file: "
                  << textOf (corvaneGetStateStatus, component) << "\n";
        return false;
    }
    return true;
}

bool saveState (CorvaneComponent* component, const juce::File& file)
{
    const auto size = corvaneGetState (component, nullptr, 0);
    if (size < 0)
        return false;
    juce::MemoryBlock block ((size_t) size);
    if (corvaneGetState (component, block.getData(), size) != size)
        return false; // the state changed size between the two calls
    juce::TemporaryFile temporary (file);
    {
        juce::FileOutputStream stream (temporary.getFile());
        if (! stream.openedOk() || ! stream.write (block.getData(), block.getSize()))
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}

struct RenderJob
{
    CorvaneComponent* component;
    juce::AudioBuffer<float> audio;
    double sampleRate;
    int blockSize;
    int64_t startSample;
};

void render (RenderJob& job)
{
    const auto numChannels = job.audio.getNumChannels();
    const auto total = job.audio.getNumSamples();
    std::vector<float*> channels ((size_t) numChannels);

    for (int position = 0; position < total; position += job.blockSize)
    {
        const auto length = juce::jmin (job.blockSize, total - position);
        for (int ch = 0; ch < numChannels; ++ch)
            channels[(size_t) ch] = job.audio.getWritePointer (ch, position);
        const CorvaneTransport transport { job.startSample + position, 120.0, 1 };
        corvaneRender (job.component, &transport, channels.data(), numChannels, length);
    }
}

int renderFile (const Options& options)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();

    if (! options.input.existsAsFile())
    {
        std::cerr << "corvane-render: input file not found: " << options.input.getFullPathName() << "\n";
        return 1;
    }
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (options.input));
    if (reader == nullptr)
    {
        std::cerr << "corvane-render: not a readable audio file: " << options.input.getFullPathName() << "\n";
        return 1;
    }
    const auto numChannels = (int) reader->numChannels;
    if (numChannels < 1 || numChannels > 2 || ! (reader->sampleRate >= 8000.0 && reader->sampleRate <= 384000.0)
        || (double) reader->lengthInSamples > maxInputSeconds * reader->sampleRate)
    {
        std::cerr << "corvane-render: the input must be mono or stereo at 8 to 384 kHz and at most "
                  << (int) (maxInputSeconds / 3600.0) << " hours long\n";
        return 1;
    }

    ComponentHandle handle;
    auto* component = handle.component;

    if (options.stateIn && ! applyState (component, *options.stateIn))
        return 1;
    for (const auto& [identifier, value] : options.settings)
    {
        const auto result = corvaneSetParameterText (component, identifier.toRawUTF8(), value.toRawUTF8());
        if (result == corvaneNotFound)
        {
            std::cerr << "corvane-render: unknown parameter identifier \"" << identifier << "\"\n";
            return 1;
        }
        if (result != corvaneOk)
        {
            std::cerr << "corvane-render: \"" << value << "\" is not a value of parameter " << identifier << "\n";
            return 1;
        }
    }

    RenderJob job { component, juce::AudioBuffer<float> (numChannels, (int) reader->lengthInSamples),
                    reader->sampleRate, options.blockSize,
                    (int64_t) std::llround (options.startSeconds * reader->sampleRate) };
    if (! reader->read (&job.audio, 0, job.audio.getNumSamples(), 0, true, true))
    {
        std::cerr << "corvane-render: cannot read the samples of " << options.input.getFullPathName() << "\n";
        return 1;
    }

    if (const auto status = corvaneInitialise (component, job.sampleRate, job.blockSize, numChannels, numChannels);
        status != corvaneOk)
    {
        std::cerr << "corvane-render: the plug-in refused to prepare (" << status << ")\n";
        return 1;
    }

    // The render thread plays the host's audio thread; the message loop keeps running for the processor's timer.
    auto* messageManager = juce::MessageManager::getInstance();
    std::thread renderThread ([&job, messageManager]
                              {
        render (job);
        messageManager->stopDispatchLoop(); });
    messageManager->runDispatchLoop();
    renderThread.join();

    const auto latency = corvaneGetLatencySamples (component);
    const auto tail = corvaneGetTailSeconds (component);
    corvaneUninitialise (component);

    juce::TemporaryFile temporary (options.output);
    {
        std::unique_ptr<juce::OutputStream> stream (temporary.getFile().createOutputStream());
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer;
        if (stream != nullptr)
            writer.reset (wav.createWriterFor (stream.get(), job.sampleRate, (unsigned int) numChannels, 32, {}, 0));
        if (writer == nullptr)
        {
            std::cerr << "corvane-render: cannot write " << options.output.getFullPathName() << "\n";
            return 1;
        }
        stream.release(); // the writer owns the stream now
        if (! writer->writeFromAudioSampleBuffer (job.audio, 0, job.audio.getNumSamples()))
        {
            std::cerr << "corvane-render: writing " << options.output.getFullPathName() << " failed\n";
            return 1;
        }
    }
    if (! temporary.overwriteTargetFileWithTemporary())
    {
        std::cerr << "corvane-render: cannot replace " << options.output.getFullPathName() << "\n";
        return 1;
    }

    if (options.stateOut && ! saveState (component, *options.stateOut))
    {
        std::cerr << "corvane-render: cannot write state file " << options.stateOut->getFullPathName() << "\n";
        return 1;
    }

    std::cout << "rendered " << job.audio.getNumSamples() << " samples, " << numChannels << " channel(s) at "
              << job.sampleRate << " Hz in blocks of " << job.blockSize << "\n"
              << "latency " << latency << " samples\n"
              << "tail " << tail << " s\n";
    return 0;
}
} // namespace

int main (int argc, char* argv[])
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        const auto options = parseArguments (args);
        return options.info ? printInfo() : renderFile (options);
    }
    catch (const UsageError& error)
    {
        std::cerr << "corvane-render: " << error.message << "\n"
                  << usage;
        return 2;
    }
}
