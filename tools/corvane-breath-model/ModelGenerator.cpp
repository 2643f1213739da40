/*
 * Takes one seed through to a finished source text: it makes separate window sets, grows a forest
 * on the training set alone, checks its tables, measures it on held-out windows and writes it out.
 * The sets share the seed and differ by purpose, which keeps their random streams apart. Both
 * checks throw before any source is written, so the text is made only from tables that passed.
 * Later steps read what earlier ones put in the result, so their order matters.
 */
#include "ModelGenerator.h"

#include "dsp/clean/breath/BreathForestValidation.h"

#include <chrono>
#include <sstream>
#include <stdexcept>

namespace breathmodel
{
namespace
{
double secondsSince (std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
}

// Score i must belong to window i of the set. Kinds without windows are left out, so no share is
// divided by zero. If 3 of 40 windows of a kind score 0.85 or more, its atOrdinary is 0.075.
std::vector<KindRates> ratesByKind (const FeatureSet& set, const std::vector<float>& scores)
{
    std::vector<KindRates> kinds;
    for (int k = 0; k < numWindowKinds; ++k)
    {
        KindRates rates { static_cast<WindowKind> (k) };
        for (size_t i = 0; i < set.size(); ++i)
            if (set.kinds[i] == rates.kind)
            {
                ++rates.windows;
                rates.atOrdinary += scores[i] >= ordinaryThreshold ? 1.0 : 0.0;
                rates.atProbe += scores[i] >= probeThreshold ? 1.0 : 0.0;
            }

        if (rates.windows > 0)
        {
            rates.atOrdinary /= rates.windows;
            rates.atProbe /= rates.windows;
            kinds.push_back (rates);
        }
    }
    return kinds;
}

// Reads the forest, the window count and the clip count from the result, so those must be filled
// in before the call.
std::string provenance (const GeneratorConfig& config, const GeneratorResult& result)
{
    const auto& forest = result.forest;
    const auto shape = shapeOf (forest.view());
    // Four bytes per tree base and nine per node: one for the feature, four for the threshold and
    // two for each child. 300 trees with 100000 nodes come to 1200 + 900000 = 901200 bytes.
    const auto bytes = forest.treeBase.size() * 4 + forest.numNodes() * (1 + 4 + 2 + 2);
    std::ostringstream text;
    text << forest.treeBase.size() << " trees of " << shape.smallestTree << " to " << shape.largestTree << " nodes, at most " << shape.deepest
         << " splits deep: " << forest.numNodes() << " nodes (" << forest.numNodes() - shape.leaves << " inner, " << shape.leaves
         << " leaves), " << bytes << " bytes of tables.\n"
         << "Grown on " << result.trainingWindows << " synthetic windows at 44.1 and 48 kHz from seed " << config.seed << ", "
         << config.trainer.featuresPerSplit << " features tried per split";
    if (result.trainingClips > 0)
        text << ", with windows of " << result.trainingClips << " espeak-ng sentence files among the non-breaths";
    text << ".\n";
    return text.str();
}
} // namespace

// The speech folder keeps its default, so no clips are loaded and a run needs nothing from disk.
GeneratorConfig GeneratorConfig::reduced()
{
    GeneratorConfig config;
    config.trainingWindows = 400;
    config.heldOutWindows = 200;
    config.heldOutSpeechWindows = 0;
    config.referencePoolWindows = 32;
    config.trainer.numTrees = 16;
    config.threads = 2;
    return config;
}

GeneratorResult generateModel (const GeneratorConfig& config)
{
    GeneratorResult result;
    // A default juce::File stands for no folder and gives empty clips, which turns speech off in
    // every step below.
    const auto clipsOf = [&config] (const char* part)
    { return config.speechFolder == juce::File() ? SpeechClips {} : SpeechClips::load (config.speechFolder.getChildFile (part)); };
    const auto trainingSpeech = clipsOf ("training");
    const auto heldOutSpeech = clipsOf ("held-out");
    result.trainingClips = trainingSpeech.size();
    result.heldOutClips = heldOutSpeech.size();

    // The clock starts after the clips are loaded, so featureSeconds covers only the making of the
    // sets.
    auto start = std::chrono::steady_clock::now();
    const auto training = makeFeatureSet ({ config.seed, SetPlan::training, config.trainingWindows }, trainingSpeech, config.threads);
    const auto heldOut = makeFeatureSet ({ config.seed, SetPlan::heldOut, config.heldOutWindows }, {}, config.threads);
    const auto pool = makeFeatureSet ({ config.seed, SetPlan::reference, config.referencePoolWindows }, {}, config.threads);
    // makeFeatureSet throws for this purpose without clips, hence the test first. The clips count
    // as empty even when just one of the two rates has none.
    const auto speechHeldOut = heldOutSpeech.empty() || config.heldOutSpeechWindows <= 0
                                   ? FeatureSet {}
                                   : makeFeatureSet ({ config.seed, SetPlan::heldOutSpeech, config.heldOutSpeechWindows }, heldOutSpeech, config.threads);
    result.featureSeconds = secondsSince (start);
    result.trainingWindows = (int) training.size();

    start = std::chrono::steady_clock::now();
    auto settings = config.trainer;
    // The config's own seed and thread count replace those in config.trainer, so the seed named in
    // the provenance is the one behind both windows and trees.
    settings.seed = config.seed;
    settings.threads = config.threads;
    result.forest = trainForest (training.rows, training.labels, settings);
    result.trainingSeconds = secondsSince (start);

    const auto forest = result.forest.view();
    // Validation comes before anything evaluates the forest, since evaluation follows the child
    // offsets in these tables.
    if (const auto check = breathforest::validateTables (forest); ! check.ok())
        throw std::runtime_error (std::string ("the trained tables are not valid: ") + breathforest::describe (check.fault));

    result.reference = chooseReferenceRows (forest, pool.rows);
    if (! breathforest::checkReference (forest, result.reference.view()).passed)
        throw std::runtime_error ("the trained tables do not reproduce their reference outputs");

    // Scores keep the order of the rows; ratesByKind and the speech comparison below both pair
    // them with the set by index.
    const auto scores = scoreRows (forest, heldOut.rows);
    result.heldOut = measureQuality (scores, heldOut.labels);
    result.kinds = ratesByKind (heldOut, scores);

    if (speechHeldOut.size() > 0)
    {
        // Held-out breaths against the held-out sentences.
        std::vector<float> mixed;
        std::vector<std::uint8_t> labels;
        // The breaths' scores are reused and the synthetic non-breaths dropped, so the false alarm
        // rate here is that of speech alone. 2000 breaths and 1500 speech windows give 2000 ones
        // followed by 1500 zeros.
        for (size_t i = 0; i < heldOut.size(); ++i)
            if (heldOut.labels[i] != 0)
                mixed.push_back (scores[i]), labels.push_back (1);
        for (const auto score : scoreRows (forest, speechHeldOut.rows))
            mixed.push_back (score), labels.push_back (0);
        result.heldOutSpeech = measureQuality (mixed, labels);
    }

    // Comes last because the provenance describes the finished result.
    result.source = modelSource (result.forest, result.reference, provenance (config, result));
    return result;
}

} // namespace breathmodel
