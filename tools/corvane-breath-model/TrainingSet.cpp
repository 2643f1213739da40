/*
 * Makes labelled windows of sound in parallel and measures each into a feature row. Every window
 * draws from its own random stream, picked by seed, purpose and index, and writes only its own
 * slot in the set, so the result does not depend on the number of threads. Feature code is kept
 * per worker and never shared between threads.
 */
#include "TrainingSet.h"

#include "ParallelItems.h"

#include "dsp/clean/breath/BreathCandidateFeatures.h"

#include <stdexcept>

namespace breathmodel
{

namespace
{
/** The plug-in's candidate feature code at each window rate, for one worker. */
struct RateFeatureRows
{
    // Must stay in the order of windowRates, since one drawn index picks both the rate and its
    // feature code.
    ZuvovIvez::CandidateFeatureRows atRate[windowRates.size()] { { windowRates[0], ZuvovIvez::needsResampling (windowRates[0]) },
                                                                 { windowRates[1], ZuvovIvez::needsResampling (windowRates[1]) } };
};

/** Makes window `item` of the plan and stores its row, label and kind in the set. */
void measureWindow (const SetPlan& plan, int item, const SpeechClips& speech, RateFeatureRows& features, FeatureSet& set)
{
    // Kind, rate, length and sound are drawn from this one stream in turn. Adding or moving a draw
    // changes the windows that a seed gives.
    auto random = ModelRandom::stream (plan.seed, plan.purpose, (std::uint64_t) item);
    const auto kind = plan.purpose == SetPlan::heldOutSpeech ? WindowKind::speech : drawWindowKind (random, ! speech.empty());
    const auto rateIndex = random.below (windowRates.size());
    const auto frames = drawWindowFrames (random, windowRates[rateIndex]);
    const auto samples = makeWindow (kind, windowRates[rateIndex], frames * (int) ZuvovIvez::breathFrameSamples, random, speech);

    ZuvovIvez::RawRegion candidate;
    candidate.endFrame = frames;
    candidate.lenFrames = frames;
    const auto* row = features.atRate[rateIndex].rowOf (samples, candidate);
    if (row == nullptr)
        throw std::logic_error ("a window of whole frames always has a feature row");

    set.rows[(size_t) item] = *row;
    set.labels[(size_t) item] = kind == WindowKind::breath ? 1 : 0;
    set.kinds[(size_t) item] = kind;
}
} // namespace

FeatureSet makeFeatureSet (const SetPlan& plan, const SpeechClips& speech, int threads)
{
    // The rate is drawn for each window, so clips are needed at both rates, which is what empty()
    // tests.
    if (plan.purpose == SetPlan::heldOutSpeech && speech.empty())
        throw std::invalid_argument ("a held-out speech set needs speech clips");

    FeatureSet set;
    // Sized before the threads start: they write to separate elements without a lock, which would
    // break if a vector grew meanwhile.
    set.rows.resize ((size_t) plan.numWindows);
    set.labels.resize ((size_t) plan.numWindows);
    set.kinds.resize ((size_t) plan.numWindows);

    // At least one, because forEachItem runs worker 0 on the calling thread whatever the thread
    // count.
    std::vector<RateFeatureRows> workers ((size_t) std::max (1, threads));
    forEachItem (plan.numWindows, threads, [&] (int item, int worker)
                 { measureWindow (plan, item, speech, workers[(size_t) worker], set); });
    return set;
}

} // namespace breathmodel
