/*
 * Wraps the audio processor in a C interface of functions that work on a handle. A factory creates
 * the component, initialising it allows rendering and media analysis, and the dispose call deletes
 * it. Rendering hands the host's transport to the processor through a play head that lives in the
 * component. Parameter and preset calls translate UTF-8 texts to values and back, and text leaves
 * through one bounded copy. Apart from the factories, disposal and the tail length, a null handle
 * is answered with an error code.
 */
#include "host/HostComponent.h"

#include "parameters/NumberText.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

// The object behind a handle. The processor is given a pointer to playHead on initialisation, so
// both belong to the same component, and the state a render call needs is kept here between calls.
struct CorvaneComponent
{
    CorvaneAudioProcessor processor;
    juce::AudioBuffer<float> scratch;
    juce::MidiBuffer midi;
    bool initialised = false;

    // Answers the processor's position query from the transport stored by the latest render call.
    // What the host did not supply stays unset instead of becoming 0, so that the processor can
    // tell an unknown position from the start of the timeline.
    struct PlayHead final : juce::AudioPlayHead
    {
        CorvaneTransport transport {};
        double sampleRate = 44100.0;

        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (transport.isPlaying != 0);
            // A negative sample position stands for an unknown one; 0 is a valid position.
            if (transport.timelineSample >= 0)
            {
                info.setTimeInSamples (transport.timelineSample);
                info.setTimeInSeconds ((double) transport.timelineSample / sampleRate);
            }
            if (transport.tempoBpm > 0.0)
            {
                info.setBpm (transport.tempoBpm);
                // Assumes one tempo from the start of the timeline: sample 88200 at 44100 Hz is 2
                // seconds, which at 120 BPM is 2 * 120 / 60 = 4 quarter notes.
                if (transport.timelineSample >= 0)
                    info.setPpqPosition ((double) transport.timelineSample / sampleRate * transport.tempoBpm / 60.0);
            }
            return info;
        }
    } playHead;
};

namespace
{
// Packs four characters with the first in the highest byte, so "aufx" becomes 0x61756678. The
// array of five includes the terminator, so a literal of any other length does not compile. The
// step through uint8_t keeps a character above 127 from spreading its sign into the higher bytes.
constexpr uint32_t fourCharCode (const char (&code)[5])
{
    return ((uint32_t) (uint8_t) code[0] << 24) | ((uint32_t) (uint8_t) code[1] << 16)
           | ((uint32_t) (uint8_t) code[2] << 8) | (uint32_t) (uint8_t) code[3];
}

// Zero in a field matches anything, and so does a missing description; a field that is set must
// match exactly.
bool describesUs (const CorvaneComponentDescription* description)
{
    if (description == nullptr)
        return true;
    return (description->componentType == 0 || description->componentType == fourCharCode ("aufx"))
           && (description->componentSubType == 0 || description->componentSubType == fourCharCode ("Crvn"))
           && (description->componentManufacturer == 0 || description->componentManufacturer == fourCharCode ("Crvn"));
}

// Shared by both factories. Returns null when the description asks for something else; otherwise
// the caller owns the component until corvaneDispose.
CorvaneComponent* createComponent (const CorvaneComponentDescription* description)
{
    if (! describesUs (description))
        return nullptr;
    // The first call creates JUCE's message manager and makes the calling thread its message
    // thread, so it has to come before the processor is constructed.
    juce::MessageManager::getInstance();
    return new CorvaneComponent();
}

int copyText (const juce::String& source, char* text, int32_t capacity)
{
    if (text == nullptr || capacity <= 0)
        return corvaneInvalidArgument;
    // The capacity is in bytes and includes the terminator: 8 bytes hold at most 7 bytes of text.
    // A longer text is cut, and the result is still corvaneOk.
    source.copyToUTF8 (text, (size_t) capacity);
    return corvaneOk;
}

// Describes one input and one output bus, with JUCE's canonical set for each channel count: 1 is
// mono, 2 is stereo.
juce::AudioProcessor::BusesLayout layoutFor (int inputs, int outputs)
{
    auto setFor = [] (int channels)
    { return juce::AudioChannelSet::canonicalChannelSet (channels); };
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (setFor (inputs));
    layout.outputBuses.add (setFor (outputs));
    return layout;
}

// The item of a choice that a typed text names: one of its item texts in any case, or its index.
std::optional<float> choiceValueForText (juce::AudioParameterChoice& choice, const juce::String& text)
{
    const auto trimmed = text.trim();
    // Item texts are tried before indexes. With the items "2", "4" and "8", the text "2" picks the
    // first item, not the one at index 2.
    for (int i = 0; i < choice.choices.size(); ++i)
        if (choice.choices[i].equalsIgnoreCase (trimmed))
            return choice.convertTo0to1 ((float) i);
    // Indexes count from 0. Allowing only digits rules out negative numbers, and the limit of four
    // characters keeps the conversion to int from overflowing.
    if (trimmed.isNotEmpty() && trimmed.length() <= 4 && trimmed.containsOnly ("0123456789")
        && trimmed.getIntValue() < choice.choices.size())
        return choice.convertTo0to1 ((float) trimmed.getIntValue());
    return std::nullopt;
}

// The position of a switch that a typed text names.
std::optional<float> switchValueForText (const juce::String& text)
{
    // Only the listed words count. Any other text gives no value, so a typing error does not
    // switch the parameter off.
    const auto word = text.trim().toLowerCase();
    if (word == "on" || word == "true" || word == "yes" || word == "1")
        return 1.0f;
    if (word == "off" || word == "false" || word == "no" || word == "0")
        return 0.0f;
    return std::nullopt;
}

// Decides by exclusion: whatever is neither a choice nor a switch is numeric. This picks both the
// error code for a refused text and the way the accepted values are listed.
bool takesNumbers (juce::RangedAudioParameter& parameter)
{
    return dynamic_cast<juce::AudioParameterChoice*> (&parameter) == nullptr
           && dynamic_cast<juce::AudioParameterBool*> (&parameter) == nullptr;
}

// What follows the number at the start of a text, trimmed; empty when no number leads it.
std::optional<juce::String> textAfterLeadingNumber (const juce::String& text)
{
    // The length of the number is used as a byte offset, so the text is cut as UTF-8 bytes and not
    // as a juce::String.
    const auto characters = text.trim().toStdString();
    const auto number = Parameters::NumberText::readLeadingNumber (characters);
    // No number and no unit are different answers: "CAL" gives nullopt, while "6" gives an empty
    // text and "6 dB" gives "dB".
    if (number.length == 0)
        return std::nullopt;
    return juce::String::fromUTF8 (characters.data() + number.length, (int) (characters.size() - number.length)).trim();
}

// The unit a display text shows: what follows its leading number ("dB", "kHz", ":1"), or else what follows its last
// digit ("UNDER 35%").
juce::String unitShownIn (const juce::String& shown)
{
    if (const auto afterNumber = textAfterLeadingNumber (shown))
        return *afterNumber;
    // For "UNDER 35%" this leaves "%". Without any digit the index is -1, so the substring starts
    // at 0 and the whole text is returned.
    return shown.substring (shown.lastIndexOfAnyOf ("0123456789") + 1).trim();
}

// Whether a text typed after a number is the parameter's unit: one its display texts show across its range ("dB",
// "%", ":1"), or for a frequency any of "Hz", "kHz" and "k", which its reader takes as kilohertz. Nothing else may
// follow, so "3,5", "1/2" and "2 3" are not read as one number glued together.
bool isUnitOf (juce::RangedAudioParameter& parameter, const juce::String& typedUnit)
{
    if (typedUnit.isEmpty())
        return true;
    const auto unit = typedUnit.toLowerCase();
    // Samples 17 evenly spaced positions, both ends included, because a display may change its
    // unit along the range, such as from Hz to kHz. The cast makes i / points a float division; as
    // integers it would be 0 until the last step.
    constexpr int points = 16;
    for (int i = 0; i <= points; ++i)
    {
        const auto shown = unitShownIn (parameter.getText ((float) i / points, 256)).toLowerCase();
        const bool frequency = shown == "hz" || shown == "khz";
        // An empty display unit is skipped, and for a frequency one sampled position showing Hz or
        // kHz is enough to accept all three spellings.
        if ((shown.isNotEmpty() && shown == unit) || (frequency && (unit == "hz" || unit == "khz" || unit == "k")))
            return true;
    }
    return false;
}

// A text that a numeric parameter can take: one number, at most with the parameter's unit after it ("-3", "+6 dB",
// ".5", "2.5 kHz"), or one of the parameter's own words for a value ("CAL", "UNDER 35%"), which the parameter shows
// again as it was typed. Any other text would be read as some other number, or as 0.
bool readsAsNumber (juce::RangedAudioParameter& parameter, const juce::String& text)
{
    // Once a number leads the text, the unit check settles the matter, and the parameter's own
    // words are not tried.
    if (const auto unit = textAfterLeadingNumber (text))
        return isUnitOf (parameter, *unit);
    const auto trimmed = text.trim();
    // A round trip from text to value and back: the word is accepted only if the value it was read
    // as is shown by that same word, ignoring case.
    return trimmed.isNotEmpty() && parameter.getText (parameter.getValueForText (trimmed), 256).trim().equalsIgnoreCase (trimmed);
}

// A host-side reading of a value typed by a user. A choice or a switch takes only a text that names one of its
// items; every other parameter takes only a number, read by its own text conversion, as a host's text entry does.
std::optional<float> normalisedValueForText (juce::RangedAudioParameter& parameter, const juce::String& text)
{
    // All three paths give a normalised value from 0 to 1, ready for setValueNotifyingHost;
    // nullopt means that the text is refused.
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        return choiceValueForText (*choice, text);
    if (dynamic_cast<juce::AudioParameterBool*> (&parameter) != nullptr)
        return switchValueForText (text);
    return readsAsNumber (parameter, text) ? std::optional<float> (parameter.getValueForText (text)) : std::nullopt;
}

// What a parameter takes: the texts of a number's lowest and highest values, or a choice's or a switch's items.
juce::String valuesTakenBy (juce::RangedAudioParameter& parameter)
{
    if (takesNumbers (parameter))
        return parameter.getText (0.0f, 256) + " to " + parameter.getText (1.0f, 256);
    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (&parameter))
        return choice->choices.joinIntoString (", ");
    return parameter.getText (0.0f, 256) + ", " + parameter.getText (1.0f, 256);
}

// The name a host lists and loads a user preset by: its own, or "user:" and its own when a factory preset has that
// name, so that the user preset can still be loaded by name.
juce::String listedUserPresetName (const PresetManager& presets, const juce::String& name)
{
    const auto& factory = presets.getFactoryPresets();
    // The comparison respects case, like the one in corvaneLoadPreset. With a factory preset
    // "Warm", a user preset "Warm" is listed as "user:Warm", while "warm" keeps its name.
    const bool shadowed = std::any_of (factory.begin(), factory.end(), [&name] (const auto& preset)
                                       { return preset.name == name; });
    return shadowed ? "user:" + name : name;
}

// Finds a parameter by its exact ID, case included, and passes over parameters that are not
// ranged. A null identifier gives null, which the callers report as corvaneNotFound.
juce::RangedAudioParameter* findParameter (CorvaneComponent* component, const char* identifier)
{
    if (identifier == nullptr)
        return nullptr;
    for (auto* parameter : component->processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (ranged->getParameterID() == juce::String::fromUTF8 (identifier))
                return ranged;
    return nullptr;
}

// Writes a text of the named parameter, made by textOf, or says why there is none.
template <typename TextOf>
int copyParameterText (CorvaneComponent* component, const char* identifier, char* text, int32_t capacity, TextOf textOf)
{
    // The order of the checks decides the code returned: an unknown parameter is reported before
    // an unusable text buffer, which copyText finds only at the end.
    if (component == nullptr)
        return corvaneInvalidHandle;
    auto* parameter = findParameter (component, identifier);
    if (parameter == nullptr)
        return corvaneNotFound;
    return copyText (textOf (*parameter), text, capacity);
}
} // namespace

// C linkage keeps these names unmangled, so that a host can look them up by symbol.
extern "C"
{
CorvaneComponent* CorvaneAUFactory (const CorvaneComponentDescription* description)
{
    return createComponent (description);
}

// A second entry point that makes the same component as CorvaneAUFactory.
CorvaneComponent* JuceAUFactory (const CorvaneComponentDescription* description)
{
    return createComponent (description);
}

// Null is allowed, since deleting null does nothing. The handle must not be used afterwards.
void corvaneDispose (CorvaneComponent* component)
{
    delete component;
}

int corvaneInitialise (CorvaneComponent* component, double sampleRate, int32_t maxFramesPerSlice,
                       int32_t inputChannels, int32_t outputChannels)
{
    if (component == nullptr)
        return corvaneInvalidHandle;
    // Written as a negated comparison so that NaN is refused too; sampleRate <= 0.0 would let it
    // through.
    if (! (sampleRate > 0.0) || maxFramesPerSlice <= 0)
        return corvaneInvalidArgument;

    auto& processor = component->processor;
    const auto layout = layoutFor (inputChannels, outputChannels);
    // A refused layout returns before the rate, the play head or the initialised flag is touched.
    if (! processor.checkBusesLayoutSupported (layout) || ! processor.setBusesLayout (layout))
        return corvaneUnsupportedLayout;

    // Rate, block size and play head are in place before prepareToPlay, so the processor can
    // already rely on them there.
    processor.setRateAndBufferSizeDetails (sampleRate, maxFramesPerSlice);
    component->playHead.sampleRate = sampleRate;
    processor.setPlayHead (&component->playHead);
    // Processing works in place, so one set of channels serves input and output: mono in and
    // stereo out needs 2. corvaneRender compares its channel count with this one.
    component->scratch.setSize (juce::jmax (inputChannels, outputChannels), maxFramesPerSlice);
    component->midi.ensureSize (16);
    processor.prepareToPlay (sampleRate, maxFramesPerSlice);
    // Set last, so that rendering and analysis are refused until the preparation is complete.
    component->initialised = true;
    return corvaneOk;
}

// Any value but 0 means offline. The component need not be initialised for this.
int corvaneSetOfflineRender (CorvaneComponent* component, int32_t offline)
{
    if (component == nullptr)
        return corvaneInvalidHandle;
    component->processor.setNonRealtime (offline != 0);
    return corvaneOk;
}

namespace
{
// Pairs each bit of the C interface with the processor's kind of analysis. A new analysis has to
// be added here, in allAnalyses and in statusOf: the mask would refuse its bit otherwise, and the
// waiting loop would get a null status.
constexpr std::pair<int32_t, TrackAnalysisKind> analysisBits[] { { corvaneBreathAnalysis, TrackAnalysisKind::breath },
                                                                 { corvaneRoomAnalysis, TrackAnalysisKind::room },
                                                                 { corvaneNoiseAnalysis, TrackAnalysisKind::noise },
                                                                 { corvaneClickAnalysis, TrackAnalysisKind::click } };
constexpr int32_t allAnalyses = corvaneBreathAnalysis | corvaneRoomAnalysis | corvaneNoiseAnalysis | corvaneClickAnalysis;

// Takes exactly one bit; a combination such as breath and room matches no case and gives null. The
// local struct holds references, so the pointers lead to status objects outside it and remain
// usable after the return.
ZuvovIvez::AnalyzerStatus* statusOf (CorvaneComponent& component, int32_t analysis)
{
    const auto analyses = component.processor.editorContext().analyses;
    switch (analysis)
    {
        case corvaneBreathAnalysis: return &analyses.breath;
        case corvaneRoomAnalysis: return &analyses.room;
        case corvaneNoiseAnalysis: return &analyses.noise;
        case corvaneClickAnalysis: return &analyses.click;
        default: return nullptr;
    }
}
} // namespace

// Starts the requested analyses of one media item and blocks the calling thread until none of them
// is still analysing. corvaneOk says only that they have ended; corvaneGetAnalysisRegions tells
// with what state and how many regions.
int corvaneAnalyseTrackMedia (CorvaneComponent* component, const char* mediaPath, double positionSeconds,
                              double lengthSeconds, int32_t analyses)
{
    if (component == nullptr)
        return corvaneInvalidHandle;
    if (! component->initialised)
        return corvaneNotInitialised;
    const auto isTime = [] (double seconds)
    { return std::isfinite (seconds) && seconds >= 0.0; };
    // Refuses an empty request, a negative one and any bit outside the known four, as well as
    // times that are negative, infinite or NaN.
    if (mediaPath == nullptr || *mediaPath == 0 || analyses <= 0 || (analyses & ~allAnalyses) != 0
        || ! isTime (positionSeconds) || ! isTime (lengthSeconds))
        return corvaneInvalidArgument;

    const std::vector<TrackMediaInfo> items { { juce::String::fromUTF8 (mediaPath), positionSeconds, 0.0, lengthSeconds } };
    // All requested analyses are started before any is waited for, so that they can overlap.
    for (const auto& [bit, kind] : analysisBits)
        if ((analyses & bit) != 0)
            component->processor.startMediaAnalysis (kind, items);

    // Checks the state every 5 ms. The bit is tested before statusOf is called, and each bit comes
    // from the table, so the pointer is not null.
    for (const auto& [bit, kind] : analysisBits)
        while ((analyses & bit) != 0 && statusOf (*component, bit)->state.load() == ZuvovIvez::AnalyzerState::Analysing)
            juce::Thread::sleep (5);
    return corvaneOk;
}

// On success the return value is the analyser's state, not corvaneOk. The region count goes out
// through the pointer, which may be null if only the state is wanted.
int corvaneGetAnalysisRegions (CorvaneComponent* component, int32_t analysis, int32_t* regions)
{
    if (component == nullptr)
        return corvaneInvalidHandle;
    auto* status = statusOf (*component, analysis);
    if (status == nullptr)
        return corvaneInvalidArgument;
    if (regions != nullptr)
        *regions = status->regionCount.load();
    return status->state.load();
}

// Releases the processor's resources but keeps the processor itself. Rendering and analysis are
// refused until the next corvaneInitialise.
int corvaneUninitialise (CorvaneComponent* component)
{
    if (component == nullptr)
        return corvaneInvalidHandle;
    component->processor.releaseResources();
    component->initialised = false;
    return corvaneOk;
}

// Renders one block in place: the channels hold the input on entry and the output on return.
int corvaneRender (CorvaneComponent* component, const CorvaneTransport* transport, float* const* channels,
                   int32_t numChannels, int32_t numFrames)
{
    if (component == nullptr)
        return corvaneInvalidHandle;
    if (! component->initialised)
        return corvaneNotInitialised;
    // The count must equal the larger of the initialised input and output counts, so a mono to
    // stereo component is always given 2 channels. A block of 0 frames is accepted.
    if (channels == nullptr || numFrames < 0 || numChannels != component->scratch.getNumChannels())
        return corvaneInvalidArgument;

    // Without a transport the processor sees a stopped host with unknown position and tempo.
    component->playHead.transport = transport != nullptr ? *transport : CorvaneTransport { -1, 0.0, 0 };
    // This buffer refers to the caller's memory without copying, which is how the output reaches
    // the host.
    juce::AudioBuffer<float> buffer (channels, numChannels, numFrames);
    // Events left over from the previous block must not enter this one as input.
    component->midi.clear();

    // Suspending takes the same lock, so the processor cannot become suspended between the check
    // and the end of the block. A suspended one yields silence.
    const juce::ScopedLock callbackLock (component->processor.getCallbackLock());
    if (component->processor.isSuspended())
        buffer.clear();
    else
        component->processor.processBlock (buffer, component->midi);
    return corvaneOk;
}

int corvaneGetLatencySamples (CorvaneComponent* component)
{
    return component == nullptr ? corvaneInvalidHandle : component->processor.getLatencySamples();
}

double corvaneGetTailSeconds (CorvaneComponent* component)
{
    // A length in seconds leaves no room for an error code, so a null handle reads as no tail.
    return component == nullptr ? 0.0 : component->processor.getTailLengthSeconds();
}

// Meant for two calls: one with null data to learn the size, one with a buffer. The full size is
// returned even when nothing was copied: for a state of 5000 bytes and a capacity of 4096 the
// buffer stays untouched and the result is 5000, so the caller has to compare the two.
int64_t corvaneGetState (CorvaneComponent* component, void* data, int64_t capacity)
{
    if (component == nullptr)
        return corvaneInvalidHandle;
    juce::MemoryBlock block;
    component->processor.getStateInformation (block);
    if (data != nullptr && capacity >= (int64_t) block.getSize())
        std::memcpy (data, block.getData(), block.getSize());
    return (int64_t) block.getSize();
}

// Clamping avoids a wrapped size: 3000000000 becomes 2147483647, where a plain cast to a 32-bit
// int would turn it negative, and -5 becomes -1.
int corvaneSetState (CorvaneComponent* component, const void* data, int64_t size)
{
    if (component == nullptr)
        return corvaneInvalidHandle;
    // Every block reaches the restore, which refuses a null, empty or oversized one with its status text and
    // load-log line; a size beyond the restore's integer stays oversized, a negative one stays negative.
    const auto sizeInBytes = (int) std::clamp<int64_t> (size, -1, std::numeric_limits<int>::max());
    return component->processor.restoreState (data, sizeInBytes) ? corvaneOk : corvaneStateRejected;
}

int corvaneGetStateStatus (CorvaneComponent* component, char* text, int32_t capacity)
{
    if (component == nullptr)
        return corvaneInvalidHandle;
    // The status text can be replaced by another thread, so the lock is held until the copy is
    // finished.
    const juce::ScopedLock lock (component->processor.stateStatusLock);
    return copyText (component->processor.stateStatus, text, capacity);
}

// Counts every parameter of the processor, including any that findParameter would pass over for
// not being ranged.
int corvaneGetParameterCount (CorvaneComponent* component)
{
    return component == nullptr ? corvaneInvalidHandle : component->processor.getParameters().size();
}

int corvaneSetParameterText (CorvaneComponent* component, const char* identifier, const char* text)
{
    if (component == nullptr)
        return corvaneInvalidHandle;
    auto* parameter = findParameter (component, identifier);
    if (parameter == nullptr)
        return corvaneNotFound;
    if (text == nullptr)
        return corvaneInvalidArgument;

    const auto normalised = normalisedValueForText (*parameter, juce::String::fromUTF8 (text));
    // A refused text leaves the parameter as it was. The code tells the caller whether a number
    // was expected or one of a set of items.
    if (! normalised)
        return takesNumbers (*parameter) ? corvaneNotANumber : corvaneInvalidArgument;
    // The gesture brackets the change, so that listeners and automation see it as one complete
    // edit.
    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (*normalised);
    parameter->endChangeGesture();
    return corvaneOk;
}

int corvaneGetParameterText (CorvaneComponent* component, const char* identifier, char* text, int32_t capacity)
{
    return copyParameterText (component, identifier, text, capacity, [] (juce::RangedAudioParameter& parameter)
                              { return parameter.getCurrentValueAsText(); });
}

// Lists what corvaneSetParameterText accepts: a range for a number, otherwise the items.
int corvaneGetParameterValues (CorvaneComponent* component, const char* identifier, char* text, int32_t capacity)
{
    return copyParameterText (component, identifier, text, capacity, valuesTakenBy);
}

// The count of indexes that corvaneGetPresetName accepts, as long as the user presets do not
// change in between.
int corvaneGetPresetCount (CorvaneComponent* component)
{
    if (component == nullptr)
        return corvaneInvalidHandle;
    const auto& presets = component->processor.presetManager;
    return (int) presets.getFactoryPresets().size() + presets.getUserPresetNames().size();
}

// One index runs through the factory presets and then the user presets. With 10 factory and 3 user
// presets, index 11 is the second user preset and 13 is refused.
int corvaneGetPresetName (CorvaneComponent* component, int32_t index, char* text, int32_t capacity)
{
    if (component == nullptr)
        return corvaneInvalidHandle;
    const auto& presets = component->processor.presetManager;
    const auto& factory = presets.getFactoryPresets();
    if (juce::isPositiveAndBelow (index, (int) factory.size()))
        return copyText (factory[(size_t) index].name, text, capacity);
    const auto userNames = presets.getUserPresetNames();
    if (juce::isPositiveAndBelow (index - (int) factory.size(), userNames.size()))
        return copyText (listedUserPresetName (presets, userNames[index - (int) factory.size()]), text, capacity);
    return corvaneInvalidArgument;
}

// Loads by the names that corvaneGetPresetName gives out. Factory presets are searched first,
// which is why a user preset of the same name needs its "user:" prefix.
int corvaneLoadPreset (CorvaneComponent* component, const char* name, char* status, int32_t capacity)
{
    if (component == nullptr)
        return corvaneInvalidHandle;
    if (name == nullptr)
        return corvaneInvalidArgument;

    auto& presets = component->processor.presetManager;
    const auto wanted = juce::String::fromUTF8 (name);
    int result = corvaneNotFound;
    const auto& factory = presets.getFactoryPresets();
    const auto factoryPreset = std::find_if (factory.begin(), factory.end(), [&] (const auto& preset)
                                             { return preset.name == wanted; });
    if (factoryPreset != factory.end())
    {
        presets.loadFactoryPreset ((int) std::distance (factory.begin(), factoryPreset));
        result = corvaneOk;
    }
    else
    {
        // The user presets as the gear menu lists them: files, which it loads by the file.
        for (const auto& file : presets.getUserPresetFiles())
            if (listedUserPresetName (presets, file.getFileNameWithoutExtension()) == wanted)
            {
                // A file that was found but could not be loaded counts as rejected, not as
                // missing. The first match ends the search.
                result = presets.loadPresetFile (file) ? corvaneOk : corvaneStateRejected;
                break;
            }
    }

    // The status text is optional, and copying it does not affect the result. The preset manager's
    // last status is used only after a load was tried, as it would otherwise describe an earlier
    // one.
    if (status != nullptr && capacity > 0)
        copyText (result == corvaneNotFound ? "no preset is named \"" + wanted + "\"" : presets.getLastStatus(), status, capacity);
    return result;
}

int corvaneGetName (CorvaneComponent* component, char* text, int32_t capacity)
{
    return component == nullptr ? corvaneInvalidHandle : copyText (component->processor.getName(), text, capacity);
}

int corvaneGetProgramCount (CorvaneComponent* component)
{
    return component == nullptr ? corvaneInvalidHandle : component->processor.getNumPrograms();
}

int corvaneGetProgramName (CorvaneComponent* component, int32_t index, char* text, int32_t capacity)
{
    return component == nullptr ? corvaneInvalidHandle
                                : copyText (component->processor.getProgramName (index), text, capacity);
}

// Only asks whether the layout would be accepted and applies nothing, so it can be called before
// corvaneInitialise. The answer is 1 or 0.
int corvaneSupportsLayout (CorvaneComponent* component, int32_t inputChannels, int32_t outputChannels)
{
    if (component == nullptr)
        return corvaneInvalidHandle;
    return component->processor.checkBusesLayoutSupported (layoutFor (inputChannels, outputChannels)) ? 1 : 0;
}
}
