#include "ForestTrainer.h"

#include "dsp/clean/breath/BreathForestValidation.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace breathmodel;
using breathforest::FeatureRow;

namespace
{
struct LabelledRows
{
    std::vector<FeatureRow> rows;
    std::vector<std::uint8_t> labels;

    void add (const FeatureRow& row, bool breath)
    {
        rows.push_back (row);
        labels.push_back (breath ? 1 : 0);
    }
};

/** Forty rows on a grid: a breath when feature 3 is above 0.3 and feature 7 below 0.6, so that a tree needs two
    levels of splits; every other feature is constant or noise that says nothing. */
LabelledRows separableRows()
{
    LabelledRows set;
    for (int i = 0; i < 40; ++i)
    {
        FeatureRow row {};
        row[3] = (float) (i % 8) / 8.0f;
        row[7] = (float) (i / 8) / 5.0f;
        row[12] = (float) ((i * 7919) % 13);
        row[0] = 2.5f;
        set.add (row, row[3] > 0.3f && row[7] < 0.6f);
    }
    return set;
}

TrainerSettings smallForest (int trees = 25)
{
    TrainerSettings settings;
    settings.numTrees = trees;
    settings.seed = 3;
    return settings;
}
} // namespace

TEST (ForestTrainer, ClassifiesASeparableSetPerfectlyWithValidTables)
{
    const auto set = separableRows();
    const auto forest = trainForest (set.rows, set.labels, smallForest());
    const auto view = forest.view();

    const auto check = breathforest::validateTables (view);
    ASSERT_TRUE (check.ok()) << breathforest::describe (check.fault) << " at node " << check.node;
    EXPECT_EQ (forest.treeBase.size(), 25u);

    for (size_t i = 0; i < set.rows.size(); ++i)
    {
        const auto probability = breathforest::evaluate (view, set.rows[i].data());
        if (set.labels[i] != 0)
            EXPECT_GT (probability, 0.5f) << "row " << i;
        else
            EXPECT_LT (probability, 0.5f) << "row " << i;
    }

    // Features that are the same in every row never split.
    for (size_t node = 0; node < forest.numNodes(); ++node)
    {
        const auto f = forest.feature[node];
        EXPECT_TRUE (f == 255 || f == 3 || f == 7 || f == 12) << "node " << node;
    }
}

TEST (ForestTrainer, SplitsHalfwayAndKeepsNeighbouringFloatsApart)
{
    // Two values one float apart: halfway rounds onto the upper one, so the threshold must be the lower one.
    const auto low = 1.0f, high = std::nextafter (1.0f, 2.0f);

    for (const auto& [below, above, threshold] : { std::tuple { 1.0f, 2.0f, 1.5f }, std::tuple { low, high, low } })
    {
        LabelledRows set;
        for (int i = 0; i < 10; ++i)
        {
            FeatureRow row {};
            row[5] = i % 2 == 0 ? below : above;
            set.add (row, i % 2 != 0);
        }

        auto settings = smallForest (9);
        settings.featuresPerSplit = 1; // constant features are passed over until feature 5 is drawn
        const auto forest = trainForest (set.rows, set.labels, settings);

        for (const auto root : forest.treeBase)
            if ((forest.feature[root] & breathforest::leafBit) == 0) // a bootstrap of one class alone is a leaf
            {
                EXPECT_EQ (forest.feature[root], 5);
                EXPECT_EQ (forest.thresh[root], threshold);
            }

        FeatureRow lower {}, upper {};
        lower[5] = below;
        upper[5] = above;
        EXPECT_LT (breathforest::evaluate (forest.view(), lower.data()), 0.5f) << below;
        EXPECT_GT (breathforest::evaluate (forest.view(), upper.data()), 0.5f) << above;
    }
}

TEST (ForestTrainer, LeavesHoldTheirShareOfBreathsOverTheNumberOfTrees)
{
    // Rows that no split can tell apart: every tree is one leaf holding its bootstrap's share of breaths.
    LabelledRows set;
    for (int i = 0; i < 12; ++i)
        set.add (FeatureRow {}, i < 3);

    const auto forest = trainForest (set.rows, set.labels, smallForest (40));
    ASSERT_EQ (forest.numNodes(), 40u);
    float sum = 0.0f;
    for (const auto leaf : forest.thresh)
    {
        EXPECT_GE (leaf, 0.0f);
        EXPECT_LE (leaf, 1.0f / 40.0f);
        sum += leaf;
    }
    EXPECT_NEAR (sum, 0.25f, 0.08f) << "the bootstrap shares average about the true share";
    EXPECT_TRUE (breathforest::validateTables (forest.view()).ok());

    LabelledRows allBreaths;
    for (int i = 0; i < 5; ++i)
        allBreaths.add (FeatureRow {}, true);
    EXPECT_NEAR (breathforest::evaluate (trainForest (allBreaths.rows, allBreaths.labels, smallForest (300)).view(), FeatureRow {}.data()), 1.0f, 1.0e-5f);
}

TEST (ForestTrainer, RespectsTheDepthLimit)
{
    // A label that alternates along one feature needs a split per change when trees may grow.
    LabelledRows set;
    for (int i = 0; i < 64; ++i)
    {
        FeatureRow row {};
        row[1] = (float) i;
        set.add (row, (i / 2) % 2 == 0);
    }

    for (const auto limit : { 2, 34 })
    {
        auto settings = smallForest (10);
        settings.maxDepth = limit;
        const auto forest = trainForest (set.rows, set.labels, settings);
        const auto deepest = shapeOf (forest.view()).deepest;
        EXPECT_LE (deepest, limit);
        EXPECT_TRUE (limit == 2 || deepest > 2) << "trees that may grow go past the small limit";
    }
}

TEST (ForestTrainer, TheSameSeedGivesTheSameTablesOnAnyNumberOfThreads)
{
    const auto set = separableRows();
    auto settings = smallForest (30);

    settings.threads = 1;
    const auto single = trainForest (set.rows, set.labels, settings);
    settings.threads = 4;
    const auto parallel = trainForest (set.rows, set.labels, settings);
    settings.seed = 4;
    const auto otherSeed = trainForest (set.rows, set.labels, settings);

    const auto same = [] (const ForestTables& a, const ForestTables& b)
    { return a.treeBase == b.treeBase && a.feature == b.feature && a.thresh == b.thresh && a.childT == b.childT && a.childF == b.childF; };
    EXPECT_TRUE (same (single, parallel));
    EXPECT_FALSE (same (single, otherSeed));
}

TEST (ForestTrainer, RefusesInputsItCannotTrainOn)
{
    const auto set = separableRows();
    const std::vector<std::uint8_t> tooFewLabels (set.labels.begin(), set.labels.end() - 1);

    EXPECT_THROW (trainForest ({}, {}, smallForest()), std::invalid_argument);
    EXPECT_THROW (trainForest (set.rows, tooFewLabels, smallForest()), std::invalid_argument);
    EXPECT_THROW (trainForest (set.rows, set.labels, smallForest (0)), std::invalid_argument);
}
