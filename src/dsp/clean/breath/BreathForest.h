#pragma once

#include <array>
#include <cstdint>
#include <span>

/** The compiled-in breath classifier: a random forest that turns one row of breath candidate features into the
    probability that the candidate is a breath. Its tables are constant data, so every function here is free of state
    and may be called from any thread at any time, also concurrently. */
namespace breathforest
{
constexpr int numFeatures = 22;
constexpr std::uint8_t leafBit = 0x80;
constexpr int numReferenceRows = 8;
constexpr float referenceTolerance = 1.0e-5f;

using FeatureRow = std::array<float, numFeatures>;

/** A forest as five parallel tables. Node indices are global; each tree is one contiguous run of nodes in pre-order
    that starts at its root, and child offsets count from that root. Leaf values already carry the division by the
    number of trees, so the sum of one leaf per tree is the forest's mean probability. */
struct Forest
{
    std::span<const std::uint32_t> treeBase; // root node of each tree
    std::span<const std::uint8_t> feature;   // feature an inner node tests; leafBit set for a leaf
    std::span<const float> thresh;           // split threshold of an inner node, value of a leaf
    std::span<const std::uint16_t> childT;   // child taken when the feature is <= the threshold
    std::span<const std::uint16_t> childF;   // child taken otherwise (greater, or NaN)
};

/** Feature rows with the outputs the forest they were made with gives for them. */
struct ReferenceSet
{
    std::span<const FeatureRow> rows;
    std::span<const float> expected;
};

/** The trained model and its reference rows, compiled in as constant data. */
extern const Forest compiledForest;
extern const ReferenceSet compiledReference;

/** The forest's probability for one row of numFeatures values: one leaf per tree, summed in tree order in single
    precision and clamped to 0..1. The tables must be valid (see validateTables). */
float evaluate (const Forest& forest, const float* features) noexcept;

/** The compiled-in model's breath probability of one feature row. */
float predict (const float* features) noexcept;

struct ReferenceCheck
{
    bool passed = false;
    int rowsEvaluated = 0; // rows computed before the check passed or stopped at the first mismatch
};

/** Compares the forest's output for each of the numReferenceRows rows, in order, with its expected value and stops
    at the first difference above referenceTolerance. A set without exactly numReferenceRows rows fails unchecked. */
ReferenceCheck checkReference (const Forest& forest, const ReferenceSet& reference) noexcept;

/** True when the compiled-in tables are well formed and reproduce every reference output. Checked by the first call
    in the process (any thread; concurrent first calls wait for it); later calls return its answer. */
bool selfTest() noexcept;

} // namespace breathforest
