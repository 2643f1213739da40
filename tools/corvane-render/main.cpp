// corvane-render: a command-line host. It loads the plug-in through its exported component factory, as an
// Audio Unit host would, and renders an audio file through it block by block on a render thread while the
// main thread runs the message loop (the processor's timer lives there). By default it renders offline, as a
// host's export does; --realtime plays the file as live playback, one block per block period.

#include "FileChecks.h"
#include "FloatWavWriter.h"
#include "InputAudio.h"
#include "RenderOptions.h"
#include "StreamRender.h"
#include "host/HostComponent.h"
#include "platform/StagedFile.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_events/juce_events.h>

#include <cmath>
#include <iostream>
#include <thread>

namespace
{
// State files are read into memory whole, so this bounds what a wrong path can load.
constexpr int64_t maxStateFileBytes = 64 * 1024 * 1024;

// Owns the component and disposes of it on every way out of the scope, including a thrown Failure.
// Do not copy a handle: both copies would dispose of the same component.
struct ComponentHandle
{
    CorvaneComponent* component = CorvaneAUFactory (nullptr);
    ~ComponentHandle() { corvaneDispose (component); }
};

// Thrown when a well-formed request cannot be carried out. It unwinds to main, which prints the
// message and returns 1 without the usage text that a UsageError brings.
struct Failure
{
    juce::String message;
};

// Works for the getters that fill a caller's buffer. The buffer starts zeroed, so a getter that
// writes nothing gives an empty string.
juce::String textOf (int (*getter) (CorvaneComponent*, char*, int32_t), CorvaneComponent* component)
{
    char text[256] {};
    getter (component, text, (int32_t) sizeof (text));
    return juce::String::fromUTF8 (text);
}

// Describes the plug-in as JSON on standard output without touching a file. The name of program 0
// and the layouts are asked for before the component is prepared, the rest after.
int printInfo()
{
    ComponentHandle handle;
    auto* component = handle.component;

    char programName[256] {};
    corvaneGetProgramName (component, 0, programName, (int32_t) sizeof (programName));

    juce::Array<juce::var> layouts;
    // Tries the four pairings of mono and stereo and lists only those the component accepts.
    for (int in = 1; in <= 2; ++in)
        for (int out = 1; out <= 2; ++out)
            if (corvaneSupportsLayout (component, in, out) == 1)
            {
                // DynamicObject is reference counted; the var that wraps it takes charge of its
                // lifetime, so nothing is deleted here.
                auto* layout = new juce::DynamicObject();
                layout->setProperty ("inputs", in);
                layout->setProperty ("outputs", out);
                layouts.add (juce::var (layout));
            }

    // Latency and tail are read after this call, so the figures printed belong to 48 kHz stereo in
    // blocks of 512.
    if (corvaneInitialise (component, 48000.0, 512, 2, 2) != corvaneOk)
        throw Failure { "the plug-in refused to prepare at 48 kHz stereo" };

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

// Runs before the input is opened or a temporary is made, so a refusal leaves the disk as it was.
// The state's target is checked against the output as well as the input, because one run writes
// both.
void checkOutputs (const RenderOptions& options)
{
    if (const auto refusal = FileChecks::refusalToWrite (options.output, { options.input }))
        throw Failure { "will not write the output: " + *refusal };
    if (options.stateOut)
        if (const auto refusal = FileChecks::refusalToWrite (*options.stateOut, { options.input, options.output }))
            throw Failure { "will not write the state: " + *refusal };
}

// An unreadable file and a state that the plug-in refuses fail with different messages; the second
// adds the plug-in's own status text.
void applyState (CorvaneComponent* component, const juce::File& file)
{
    const auto read = FileChecks::readAtMost (file, maxStateFileBytes);
    if (! read.bytes)
        throw Failure { "state file " + read.error };

    // An empty file is an empty block, which the plug-in refuses as such, not a missing one.
    static const char noBytes = 0;
    const void* data = read.bytes->getSize() > 0 ? read.bytes->getData() : &noBytes;
    if (corvaneSetState (component, data, (int64_t) read.bytes->getSize()) != corvaneOk)
        throw Failure { "the plug-in refused the state file: " + textOf (corvaneGetStateStatus, component) };
}

// An unknown name is answered with the list of presets to choose from, other refusals with the
// text the plug-in left in status.
void applyPreset (CorvaneComponent* component, const juce::String& name)
{
    char status[512] {};
    const auto result = corvaneLoadPreset (component, name.toRawUTF8(), status, (int32_t) sizeof (status));
    if (result == corvaneNotFound)
    {
        juce::StringArray names;
        char presetName[256] {};
        // An index whose name cannot be fetched is left out of the list.
        for (int i = 0; i < corvaneGetPresetCount (component); ++i)
            if (corvaneGetPresetName (component, i, presetName, (int32_t) sizeof (presetName)) == corvaneOk)
                names.add ("\"" + juce::String::fromUTF8 (presetName) + "\"");
        throw Failure { "no preset is named \"" + name + "\"; the presets are " + names.joinIntoString (", ") };
    }
    if (result != corvaneOk)
        throw Failure { "the plug-in refused the preset \"" + name + "\": " + juce::String::fromUTF8 (status) };
}

// Applies the settings in command-line order, so a repeated identifier is set again by the later
// one. The first refusal ends the run, before any output has been created.
void applySettings (CorvaneComponent* component, const RenderOptions& options)
{
    for (const auto& [identifier, value] : options.settings)
    {
        const auto id = identifier.toRawUTF8();
        const auto result = corvaneSetParameterText (component, id, value.toRawUTF8());
        if (result == corvaneNotFound)
            throw Failure { "unknown parameter identifier \"" + identifier + "\"" };
        if (result == corvaneOk)
            continue;

        // Fetched only for the message, which shows what the parameter takes: "abc" names no item
        // of parameter ID (values).
        char values[1024] {};
        corvaneGetParameterValues (component, id, values, (int32_t) sizeof (values));
        throw Failure { "\"" + value + "\"" + (result == corvaneNotANumber ? " is not a number for" : " names no item of")
                        + " parameter " + identifier + " (" + juce::String::fromUTF8 (values) + ")" };
    }
}

// Asks for the size with a null buffer, fetches that many bytes, and writes them to a temporary
// beside the target. The target is replaced only after each step has succeeded, so a failure on
// the way leaves an earlier state file in place.
void saveState (CorvaneComponent* component, const juce::File& file)
{
    const auto size = corvaneGetState (component, nullptr, 0);
    // A negative size means failure; it is raised to 0 here because the cast to size_t would make
    // it enormous, and the check below then skips the second call.
    juce::MemoryBlock block ((size_t) juce::jmax ((int64_t) 0, size));
    const auto temporary = StagedFile::beside (file);
    // The second call must return the size of the first, so a state that changed length in between
    // is not saved cut short.
    bool written = size >= 0 && corvaneGetState (component, block.getData(), size) == size;
    if (written)
    {
        // The stream lives only in this inner scope, so it is flushed and closed before the
        // temporary takes the target's place.
        juce::FileOutputStream stream (temporary.getFile());
        written = stream.openedOk() && stream.write (block.getData(), block.getSize());
    }
    if (! written || ! temporary.overwriteTargetFileWithTemporary())
        throw Failure { "cannot write the state file " + file.getFullPathName() };
}

// The input as the track's one media item, where the render places it on the timeline, analysed before rendering.
void analyseInput (CorvaneComponent* component, const RenderOptions& options, double lengthSeconds)
{
    const auto path = options.input.getFullPathName();
    if (corvaneAnalyseTrackMedia (component, path.toRawUTF8(), options.startSeconds, lengthSeconds, options.analyses) != corvaneOk)
        throw Failure { "the plug-in refused to analyse " + path };

    // Results come out in this fixed order, however the names were ordered after --analyse, and
    // only for the analyses that were asked for.
    for (const auto& [bit, name] : { std::pair { corvaneBreathAnalysis, "breath" }, std::pair { corvaneRoomAnalysis, "room" },
                                     std::pair { corvaneNoiseAnalysis, "noise" }, std::pair { corvaneClickAnalysis, "click" } })
        if ((options.analyses & bit) != 0)
        {
            int32_t regions = 0;
            // Only a return of 3 counts as a result. Anything else prints "nothing found" and the
            // render goes on.
            const bool ready = corvaneGetAnalysisRegions (component, bit, &regions) == 3;
            std::cout << name << " analysis: " << (ready ? juce::String (regions) + " region(s)" : juce::String ("nothing found"))
                      << "\n";
        }
}

// Integrated loudness and true peak as BS.1770 measures them, one decimal as loudness meters show them.
juce::String loudnessText (const ProgrammeLoudness& loudness)
{
    // The optional is empty when there is no integrated value to show, and that prints as silence
    // instead of a number.
    const auto integrated = loudness.integratedLufs();
    // The level of pure silence in decibels is minus infinity, so it is tested before it is
    // formatted.
    const auto truePeakDb = loudness.truePeakDb();
    return (integrated ? juce::String (*integrated, 1) + " LUFS" : juce::String ("silent (below -70 LUFS)")) + " integrated, "
           + (std::isfinite (truePeakDb) ? juce::String (truePeakDb, 1) + " dBTP" : juce::String ("-inf dBTP")) + " true peak";
}

// The render thread plays the host's audio thread; the message loop keeps running for the processor's timer.
StreamRender::Outcome renderWithMessageLoop (const StreamRender& render)
{
    // Written by the render thread and read here only after join, which orders the two accesses
    // without a lock.
    StreamRender::Outcome outcome;
    auto* messageManager = juce::MessageManager::getInstance();
    std::thread renderThread ([&render, &outcome, messageManager]
                              {
        // Ends the message loop from the render thread once the last block is done or an error has
        // cut the run short; until then the main thread stays in runDispatchLoop.
        outcome = render.run();
        messageManager->stopDispatchLoop(); });
    messageManager->runDispatchLoop();
    renderThread.join();
    return outcome;
}

// Carries one file from the checks to the final report. The output grows in a temporary beside its
// target and replaces it as the last step that can fail, so a Failure on the way leaves an
// existing output file untouched. The component gets its state, preset and settings before it is
// prepared, and is analysed and rendered after that.
int renderFile (const RenderOptions& options)
{
    checkOutputs (options);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto input = InputAudio::open (formats, options.input);
    if (input.error.isNotEmpty())
        throw Failure { input.error };
    // A header claiming 1000 frames over 600 leads to a warning and a render of 600, over none to
    // a failure. A claim of 0 passes, and the render loop then has nothing to do.
    if (input.heldFrames < input.claimedFrames)
    {
        if (input.heldFrames == 0)
            throw Failure { "the header of " + options.input.getFullPathName() + " claims "
                            + juce::String (input.claimedFrames) + " sample frames but the file holds none" };
        std::cerr << "corvane-render: the header of " << options.input.getFullPathName() << " claims "
                  << input.claimedFrames << " sample frames but the file holds " << input.heldFrames
                  << "; rendering those\n";
    }
    auto& reader = *input.reader;
    const auto numChannels = (int) reader.numChannels;

    ComponentHandle handle;
    auto* component = handle.component;
    // State, preset and single settings go from broad to narrow, so a --set value has the last
    // word over what the other two loaded.
    if (options.stateIn)
        applyState (component, *options.stateIn);
    if (options.preset)
        applyPreset (component, *options.preset);
    applySettings (component, options);

    // What an earlier run that died left beside the output goes; this run's own temporary is hidden as well.
    StagedFile::removeLeftovers (StagedFile::finalTarget (options.output).getParentDirectory());
    // Declared before the writer and so destroyed after it: when a Failure unwinds, the file is
    // closed before its temporary is removed.
    const auto temporary = StagedFile::beside (options.output);
    std::unique_ptr<juce::OutputStream> stream (temporary.getFile().createOutputStream());
    if (stream == nullptr)
        throw Failure { "cannot write " + options.output.getFullPathName() };
    // The writer takes over the stream and writes a provisional header at once.
    auto writer = std::make_unique<FloatWavWriter> (stream.release(), reader.sampleRate, (unsigned int) numChannels);

    // Set before the component prepares, so it already knows the mode at that point.
    corvaneSetOfflineRender (component, options.realtime ? 0 : 1);
    if (const auto status = corvaneInitialise (component, reader.sampleRate, options.blockSize, numChannels, numChannels);
        status != corvaneOk)
        throw Failure { "the plug-in refused to prepare (" + juce::String (status) + ")" };

    // The length comes from the frames the file holds, not from the header's claim, so the
    // analysed item matches what is rendered.
    if (options.analyses != 0)
        analyseInput (component, options, (double) input.heldFrames / reader.sampleRate);

    // The render keeps references to these meters, and they are read again for the report at the
    // end.
    ProgrammeLoudness inputLoudness (reader.sampleRate, numChannels), outputLoudness (reader.sampleRate, numChannels);
    // The start is rounded to the nearest frame: 1.5 s at 44100 Hz is frame 66150.
    const StreamRender render { component, reader, *writer, input.heldFrames, options.blockSize,
                                (int64_t) std::llround (options.startSeconds * reader.sampleRate), options.realtime,
                                inputLoudness, outputLoudness };
    const auto outcome = renderWithMessageLoop (render);
    // Read while the component is still prepared, ahead of corvaneUninitialise.
    const auto latency = corvaneGetLatencySamples (component);
    const auto tail = corvaneGetTailSeconds (component);
    corvaneUninitialise (component);

    // Tested only after the component has been uninitialised, so a failed render takes that step
    // too.
    if (outcome.error.isNotEmpty())
        throw Failure { options.input.getFullPathName() + ": " + outcome.error };
    // Called here although the destructor flushes as well, because only this call can report that
    // the sizes were not written.
    if (! writer->flush()) // completes the file's header
        throw Failure { "cannot complete " + options.output.getFullPathName() };
    // Destroying the writer closes the stream, which has to happen before the temporary is moved
    // over the target.
    writer.reset();

    // The state first: when it cannot be written, the rendered output is dropped with its temporary.
    if (options.stateOut)
        saveState (component, *options.stateOut);
    if (! temporary.overwriteTargetFileWithTemporary())
        throw Failure { "cannot replace " + options.output.getFullPathName() };

    // Printed once the output is in place, so this report on standard output means that the file
    // was written.
    std::cout << "rendered " << outcome.renderedFrames << " samples, " << numChannels << " channel(s) at "
              << reader.sampleRate << " Hz in blocks of " << options.blockSize
              << (options.realtime ? " at real time" : " offline") << "\n"
              << "latency " << latency << " samples\n"
              << "tail " << tail << " s\n"
              << "input:  " << loudnessText (inputLoudness) << "\n"
              << "output: " << loudnessText (outputLoudness) << "\n";
    return 0;
}
} // namespace

// Returns 0 on success, 1 when the work failed and 2 when the command line was wrong, so scripts
// can tell the cases apart.
int main (int argc, char* argv[])
{
    // Comes first so that it outlives the component and the message loop, which depend on JUCE's
    // message manager.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    juce::StringArray args;
    // Skips the program name, and reads the arguments as UTF-8 so that file and preset names
    // beyond ASCII survive.
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    try
    {
        const auto options = parseRenderOptions (args);
        return options.info ? printInfo() : renderFile (options);
    }
    catch (const UsageError& error)
    {
        std::cerr << "corvane-render: " << error.message << "\n"
                  << renderUsage;
        return 2;
    }
    catch (const Failure& failure)
    {
        std::cerr << "corvane-render: " << failure.message << "\n";
        return 1;
    }
}
