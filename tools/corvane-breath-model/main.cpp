// corvane-breath-model: trains the breath classifier on synthetic windows and writes its tables as a source file.
//
//   corvane-breath-model --out FILE [--seed N] [--speech DIR] [--threads N] [--reduced]
//
// --speech names a folder with training/ and held-out/ sentences (each with 44100/ and 48000/ WAV files), as
// scripts/make-breath-model.sh makes them with espeak-ng; --reduced runs the small configuration without speech.
// Prints what it made and how well it does on held-out windows.

#include "ModelGenerator.h"

#include <chrono>
#include <cstdio>
#include <iostream>

namespace
{
// Returning the exit status lets main leave with `return usage()`: 2 stands for a command line it
// rejects, 1 for a run that fails later.
int usage()
{
    std::cerr << "usage: corvane-breath-model --out FILE [--seed N] [--speech DIR] [--threads N] [--reduced]\n";
    return 2;
}

void printMeasures (const char* what, const breathmodel::QualityMeasures& m)
{
    std::printf ("%s: %d breaths, %d others; ROC AUC %.5f\n", what, m.positives, m.negatives, m.auc);
    for (const auto& rates : { m.ordinary, m.probe })
        std::printf ("  at %.2f: recall %.4f, false alarms %.4f\n", (double) rates.threshold, rates.recall, rates.falseAlarmRate);
}
} // namespace

int main (int argc, char** argv)
{
    breathmodel::GeneratorConfig config;
    juce::File out;
    bool reduced = false;
    // Seed and thread count start from the configuration's own defaults and stay in locals,
    // because --reduced replaces the whole configuration after parsing.
    std::uint64_t seed = config.seed;
    int threads = config.threads;
    juce::File speech;

    for (int i = 1; i < argc; ++i)
    {
        const juce::String argument (argv[i]);
        // An option that needs a value but comes last matches no branch below and ends in usage().
        // Where there is a value, `++i` steps over it, so it is never read as an option itself.
        const auto hasValue = i + 1 < argc;

        if (argument == "--reduced")
            reduced = true;
        else if (argument == "--out" && hasValue)
            out = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else if (argument == "--seed" && hasValue)
            seed = (std::uint64_t) juce::String (argv[++i]).getLargeIntValue();
        else if (argument == "--threads" && hasValue)
            threads = juce::String (argv[++i]).getIntValue();
        else if (argument == "--speech" && hasValue)
            speech = juce::File::getCurrentWorkingDirectory().getChildFile (argv[++i]);
        else
            return usage();
    }

    // A default-constructed File means the option was not given: --out is required, --speech is
    // not. Text that isn't a number parses as 0 threads and is rejected here too.
    if (out == juce::File() || threads < 1 || (speech != juce::File() && ! speech.isDirectory()))
        return usage();

    // The reduced configuration overwrites every field, so seed and threads have to be assigned
    // after it. A --speech folder is still checked above but goes unused with --reduced.
    if (reduced)
        config = breathmodel::GeneratorConfig::reduced();
    else
        config.speechFolder = speech;
    config.seed = seed;
    config.threads = threads;

    try
    {
        const auto start = std::chrono::steady_clock::now();
        const auto result = breathmodel::generateModel (config);

        // Written as UTF-8 without a byte order mark and with "\n" line ends on every platform.
        // This comes before the measures are printed, so the file is replaced however well the
        // model scores.
        if (! out.replaceWithText (result.source, false, false, "\n"))
        {
            std::cerr << "could not write " << out.getFullPathName() << "\n";
            return 1;
        }

        std::printf ("wrote %s (%zu bytes): %zu trees, %zu nodes\n", out.getFullPathName().toRawUTF8(), result.source.size(),
                     result.forest.treeBase.size(), result.forest.numNodes());
        std::printf ("training windows: %d; speech files: %zu for training, %zu held out\n", result.trainingWindows,
                     result.trainingClips, result.heldOutClips);
        printMeasures ("held-out synthetic windows", result.heldOut);
        // The two thresholds are literal text in this format, while printMeasures takes its own
        // from the measures.
        for (const auto& kind : result.kinds)
            std::printf ("  %-14s %5d windows: %.4f at 0.85, %.4f at 0.92\n", breathmodel::nameOf (kind.kind), kind.windows,
                         kind.atOrdinary, kind.atProbe);
        if (result.heldOutSpeech)
            printMeasures ("held-out breaths against held-out espeak-ng sentences", *result.heldOutSpeech);
        // The last figure runs from before generateModel to this line, so it also covers writing
        // the file.
        std::printf ("features %.1f s, training %.1f s, all %.1f s\n", result.featureSeconds, result.trainingSeconds,
                     std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count());
        return 0;
    }
    catch (const std::exception& e)
    {
        std::cerr << "corvane-breath-model: " << e.what() << "\n";
        return 1;
    }
}
