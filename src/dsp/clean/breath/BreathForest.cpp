/*
 * Evaluates a random forest on a feature row and checks the compiled-in one against stored
 * outputs. evaluate is the shared core: predict runs it on the compiled tables and checkReference
 * on the reference rows. selfTest validates the tables first, because evaluate follows child
 * offsets without bounds checks.
 */
#include "dsp/clean/breath/BreathForest.h"

#include "dsp/clean/breath/BreathForestValidation.h"
#include "dsp/common/Clamp01.h"

#include <cmath>

namespace breathforest
{
float evaluate (const Forest& forest, const float* features) noexcept
{
    const auto* feature = forest.feature.data();
    const auto* thresh = forest.thresh.data();
    const auto* childT = forest.childT.data();
    const auto* childF = forest.childF.data();
    float sum = 0.0f;

    for (const auto root : forest.treeBase)
    {
        auto node = root;

        // With root 10 and a childT of 1 the walk goes to node 11. A NaN feature fails the
        // comparison and so takes childF.
        while ((feature[node] & leafBit) == 0)
            node = root + (features[feature[node]] <= thresh[node] ? childT[node] : childF[node]);

        sum += thresh[node];
    }

    return clamp01 (sum);
}

float predict (const float* features) noexcept { return evaluate (compiledForest, features); }

ReferenceCheck checkReference (const Forest& forest, const ReferenceSet& reference) noexcept
{
    ReferenceCheck check;

    if (reference.rows.size() != numReferenceRows || reference.expected.size() != numReferenceRows)
        return check;

    for (size_t row = 0; row < reference.rows.size(); ++row)
    {
        const auto output = evaluate (forest, reference.rows[row].data());
        ++check.rowsEvaluated;

        // Negated so that a NaN difference counts as a mismatch.
        if (! (std::abs (output - reference.expected[row]) <= referenceTolerance))
            return check;
    }

    check.passed = true;
    return check;
}

bool selfTest() noexcept
{
    // The tables are compiled in, so every instance in the process would get the same answer: the first one checks.
    static const bool passed = validateTables (compiledForest).ok() && checkReference (compiledForest, compiledReference).passed;
    return passed;
}

} // namespace breathforest
