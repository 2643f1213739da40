#pragma once

#include "ForestSource.h"
#include "ModelQuality.h"
#include "TrainingSet.h"

#include <optional>

namespace breathmodel
{

/** What one run of the generator makes and from what. */
struct GeneratorConfig
{
    std::uint64_t seed = 1;
    int trainingWindows = 24000;
    int heldOutWindows = 6000;       // synthetic, without speech, from seeds the training never sees
    int heldOutSpeechWindows = 1500; // cut from the held-out sentences, when there are any
    int referencePoolWindows = 1024; // the reference rows are picked from these
    TrainerSettings trainer;
    int threads = 3;
    juce::File speechFolder; // training/ and held-out/ sentences beneath it (see SpeechClips); optional

    /** A small configuration without speech that runs in seconds, for checking that a seed reproduces its tables. */
    static GeneratorConfig reduced();
};

/** How often each kind of held-out window reaches the two acceptance thresholds. */
struct KindRates
{
    WindowKind kind;
    int windows = 0;
    double atOrdinary = 0.0;
    double atProbe = 0.0;
};

struct GeneratorResult
{
    ForestTables forest;
    ReferenceRows reference;
    std::string source; // the generated source file

    int trainingWindows = 0;
    size_t trainingClips = 0, heldOutClips = 0;
    QualityMeasures heldOut;                      // held-out synthetic windows
    std::optional<QualityMeasures> heldOutSpeech; // held-out breaths against held-out sentences
    std::vector<KindRates> kinds;                 // per kind of held-out window

    double featureSeconds = 0.0, trainingSeconds = 0.0;
};

/** Makes the windows, trains the forest, checks its tables with the classifier's validator and its reference rows
    with the runtime's own evaluation, and measures it on held-out windows. Throws std::runtime_error when the
    tables fail a check. */
GeneratorResult generateModel (const GeneratorConfig& config);

} // namespace breathmodel
