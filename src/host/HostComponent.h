#pragma once

// Our stand-in for the Audio Unit component interface: the plug-in exports two factory entry points
// (identical behaviour; a host calls the one its component description names) that create one processor
// instance behind an opaque handle. A host drives the instance through the functions below only.

#include <cstdint>

#if defined(_WIN32)
 #define CORVANE_EXPORT __declspec(dllexport)
#else
 #define CORVANE_EXPORT __attribute__ ((visibility ("default")))
#endif

extern "C"
{
typedef struct CorvaneComponent CorvaneComponent;

/** What a host knows of the component it wants: four-character codes. */
typedef struct CorvaneComponentDescription
{
    uint32_t componentType;
    uint32_t componentSubType;
    uint32_t componentManufacturer;
} CorvaneComponentDescription;

/** The transport as the host sees it at the first sample of a render call. */
typedef struct CorvaneTransport
{
    int64_t timelineSample; // -1 when the host has no position
    double tempoBpm;        // 0 when the host has no tempo
    int32_t isPlaying;
} CorvaneTransport;

enum CorvaneStatus
{
    corvaneOk = 0,
    corvaneInvalidHandle = -1,
    corvaneUnsupportedLayout = -2,
    corvaneInvalidArgument = -3,
    corvaneNotFound = -4,
    corvaneNotInitialised = -5,
    corvaneStateRejected = -6,
    corvaneNotANumber = -7
};

/** Creates one instance; null when the description names another component. Null description: ours. */
CORVANE_EXPORT CorvaneComponent* CorvaneAUFactory (const CorvaneComponentDescription* description);
CORVANE_EXPORT CorvaneComponent* JuceAUFactory (const CorvaneComponentDescription* description);

CORVANE_EXPORT void corvaneDispose (CorvaneComponent*);

CORVANE_EXPORT int corvaneInitialise (CorvaneComponent*, double sampleRate, int32_t maxFramesPerSlice,
                                      int32_t inputChannels, int32_t outputChannels);
CORVANE_EXPORT int corvaneUninitialise (CorvaneComponent*);

/** Tells the instance whether it renders offline (an export: faster or slower than real time, every stage computes
    its output in the render call) or as live playback (the default). */
CORVANE_EXPORT int corvaneSetOfflineRender (CorvaneComponent*, int32_t offline);

/** Processes in place: channels holds max(input, output) channel pointers of numFrames samples. */
CORVANE_EXPORT int corvaneRender (CorvaneComponent*, const CorvaneTransport*, float* const* channels,
                                  int32_t numChannels, int32_t numFrames);

CORVANE_EXPORT int corvaneGetLatencySamples (CorvaneComponent*);
CORVANE_EXPORT double corvaneGetTailSeconds (CorvaneComponent*);

/** Copies the state chunk into data when it fits; always returns its size, negative on error. */
CORVANE_EXPORT int64_t corvaneGetState (CorvaneComponent*, void* data, int64_t capacity);
/** Restores a state chunk; corvaneStateRejected when the plug-in refused it (nothing changed then), also for a null,
    empty or oversized chunk, with the refusal in the status text. */
CORVANE_EXPORT int corvaneSetState (CorvaneComponent*, const void* data, int64_t size);
/** The outcome text of the last state restore. */
CORVANE_EXPORT int corvaneGetStateStatus (CorvaneComponent*, char* text, int32_t capacity);

/** The track analyses a host may ask for, as bits. */
enum CorvaneAnalysis
{
    corvaneBreathAnalysis = 1,
    corvaneRoomAnalysis = 2,
    corvaneNoiseAnalysis = 4,
    corvaneClickAnalysis = 8
};

/** Runs the chosen track analyses over one media file as the track's only item, placed on the timeline at
    positionSeconds and playing lengthSeconds from the file's start, and waits for them to end. corvaneInvalidArgument
    for no path, no or unknown analyses, or a position or length that is not a time; corvaneNotInitialised before
    corvaneInitialise. */
CORVANE_EXPORT int corvaneAnalyseTrackMedia (CorvaneComponent*, const char* mediaPath, double positionSeconds,
                                             double lengthSeconds, int32_t analyses);
/** How one analysis (a single CorvaneAnalysis bit) ended: its state (0 idle, 2 analysing, 3 ready) and its number of
    regions; the return value is the state, or a negative status. */
CORVANE_EXPORT int corvaneGetAnalysisRegions (CorvaneComponent*, int32_t analysis, int32_t* regions);

CORVANE_EXPORT int corvaneGetParameterCount (CorvaneComponent*);
/** Sets a parameter by identifier from a text, read by the parameter's own text conversion ("-3", "CAL"); a choice or
    a switch takes one of its item texts or an index ("POST", "1", "on"). corvaneNotFound for an unknown identifier,
    corvaneInvalidArgument for a choice or switch text that names no item, corvaneNotANumber for a text that a
    numeric parameter cannot read as one number with at most its unit after it ("abc", "3,5", "1/2"); a refused text
    changes nothing. */
CORVANE_EXPORT int corvaneSetParameterText (CorvaneComponent*, const char* identifier, const char* text);
/** Writes the parameter's current display text (UTF-8, zero-terminated) into text. */
CORVANE_EXPORT int corvaneGetParameterText (CorvaneComponent*, const char* identifier, char* text, int32_t capacity);
/** Writes what the parameter takes (UTF-8, zero-terminated) into text: for a number the display texts of its lowest
    and highest values ("-24.0 dB to +24.0 dB"), for a choice or a switch its items ("LIVE, POST"). */
CORVANE_EXPORT int corvaneGetParameterValues (CorvaneComponent*, const char* identifier, char* text, int32_t capacity);

/** The presets a host may load by name, in the gear menu's order: the factory presets, then the user presets; a user
    preset that has a factory preset's name is listed as "user:" and its name. */
CORVANE_EXPORT int corvaneGetPresetCount (CorvaneComponent*);
CORVANE_EXPORT int corvaneGetPresetName (CorvaneComponent*, int32_t index, char* text, int32_t capacity);
/** Loads a preset by a listed name as the gear menu loads it: a factory preset of that name (every parameter back to
    its default, then the preset's values), else the user preset listed under that name (its file read and
    validated).
    corvaneNotFound for a name that is not listed, corvaneStateRejected when the user preset's file was refused
    (nothing changed then); the preset store's outcome text goes into status (when given) either way. */
CORVANE_EXPORT int corvaneLoadPreset (CorvaneComponent*, const char* name, char* status, int32_t capacity);

CORVANE_EXPORT int corvaneGetName (CorvaneComponent*, char* text, int32_t capacity);
CORVANE_EXPORT int corvaneGetProgramCount (CorvaneComponent*);
CORVANE_EXPORT int corvaneGetProgramName (CorvaneComponent*, int32_t index, char* text, int32_t capacity);
CORVANE_EXPORT int corvaneSupportsLayout (CorvaneComponent*, int32_t inputChannels, int32_t outputChannels);
}
