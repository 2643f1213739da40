#pragma once

#include "dsp/clean/breath/BreathForest.h"

#include <cstdint>
#include <span>
#include <vector>

namespace breathmodel
{

/** How a forest is grown. */
struct TrainerSettings
{
    int numTrees = 300;
    int maxDepth = 34;        // splits on the longest path from a root
    int featuresPerSplit = 5; // features tried at each split, about the square root of the row length
    int minSamplesLeaf = 1;   // distinct training rows a leaf keeps at least
    std::uint64_t seed = 1;
    int threads = 1; // trees grow in parallel; the forest does not depend on it
};

/** A forest in the classifier's table format, owning its tables. */
struct ForestTables
{
    std::vector<std::uint32_t> treeBase;
    std::vector<std::uint8_t> feature;
    std::vector<float> thresh;
    std::vector<std::uint16_t> childT;
    std::vector<std::uint16_t> childF;

    breathforest::Forest view() const noexcept { return { treeBase, feature, thresh, childT, childF }; }
    size_t numNodes() const noexcept { return feature.size(); }
};

/** The sizes of a forest's trees. */
struct ForestShape
{
    size_t smallestTree = 0, largestTree = 0; // nodes
    size_t leaves = 0;
    int deepest = 0; // splits on the longest path from a root
};

/** Measures valid tables (see breathforest::validateTables). */
ForestShape shapeOf (const breathforest::Forest& forest);

/** Grows a random forest for breath (label 1) against everything else: each tree on a bootstrap sample of the rows,
    each split the best Gini split among `featuresPerSplit` features drawn at random (drawing on while they are
    constant in the node), thresholds halfway between neighbouring values, leaves holding their share of breaths
    divided by the number of trees. Trees are stored in pre-order, one after another. The same rows, labels and
    settings give the same tables on any number of threads. Throws std::invalid_argument for empty or unequal inputs
    and std::length_error when a tree outgrows 16-bit child offsets. */
ForestTables trainForest (std::span<const breathforest::FeatureRow> rows, std::span<const std::uint8_t> labels, const TrainerSettings& settings);

} // namespace breathmodel
