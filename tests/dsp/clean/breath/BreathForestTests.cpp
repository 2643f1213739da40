/*
 * Checks how a forest of decision trees stored in flat tables is evaluated, compared with
 * reference rows and validated. Most tests use a three-tree forest small enough to follow by hand,
 * either intact or with one entry changed, and the compiled model goes through the same checks.
 * Evaluation walks each tree from its root to a leaf and adds up the leaf values. Validation has
 * to report the kind of the fault and the node where it was found.
 */
#include "dsp/clean/breath/BreathForest.h"
#include "dsp/clean/breath/BreathForestValidation.h"
#include "dsp/clean/breath/TinyForest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace breathforest;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

FeatureRow row (float f0, float f1, float f2)
{
    FeatureRow values {};
    values[0] = f0;
    values[1] = f1;
    values[2] = f2;
    return values;
}

/** A reference set of eight rows of the tiny forest with their exact outputs. */
struct TinyReference
{
    std::array<FeatureRow, 8> rows { row (0.5f, 2.0f, -1.0f), row (notANumber, notANumber, 0.0f), row (0.4f, 1.0f, notANumber), row (0.6f, 3.0f, 0.0f),
                                     row (-1e30f, -1e30f, -1e30f), row (1e30f, 1e30f, 1e30f), row (0.0f, 0.0f, 0.0f), row (1.0f, 0.0f, -2.0f) };
    std::array<float, 8> expected {};

    // The expected outputs come from evaluate itself, so the set matches the given forest exactly
    // until a test changes an entry. It cannot show that evaluate is right; the hand-written cases
    // below do that.
    explicit TinyReference (const Forest& forest)
    {
        for (size_t i = 0; i < rows.size(); ++i)
            expected[i] = evaluate (forest, rows[i].data());
    }

    // The spans point into this object, which must outlive the returned set.
    ReferenceSet view (size_t numRows = 8) const { return { std::span (rows).first (numRows), std::span (expected).first (numRows) }; }
};
} // namespace

TEST (BreathForest, WalksEveryTreeAndSumsTheLeavesInTreeOrder)
{
    const TinyForest tiny;
    const auto forest = tiny.view();

    struct Case
    {
        const char* what;
        FeatureRow features;
        float expected;
    };
    // The row 0.4, 1, NaN shows the walk. Tree 0 takes its first child and gives 0.219, and tree 1
    // is the single leaf 0.262. Tree 2 takes the first child at its root, then the NaN sends it to
    // a second child with 0.3.
    const Case cases[] = {
        // 0.219 + 0.262 + 0.04 adds up differently in double or in another order.
        { "values equal to the thresholds take the first child", row (0.5f, 2.0f, -1.0f), treeOrderSum ({ 0.219f, 0.262f, 0.04f }) },
        { "NaN takes the second child", row (notANumber, notANumber, 0.0f), treeOrderSum ({ 0.1f, 0.262f, 0.15f }) },
        { "NaN deeper in a tree", row (0.4f, 1.0f, notANumber), treeOrderSum ({ 0.219f, 0.262f, 0.3f }) },
        { "greater values take the second child", row (0.6f, 3.0f, 0.0f), treeOrderSum ({ 0.1f, 0.262f, 0.15f }) },
        { "far outside any natural range", row (-1e30f, -1e30f, -1e30f), treeOrderSum ({ 0.219f, 0.262f, 0.04f }) },
        { "infinity", row (INFINITY, INFINITY, INFINITY), treeOrderSum ({ 0.1f, 0.262f, 0.15f }) },
    };

    for (const auto& c : cases)
        EXPECT_EQ (evaluate (forest, c.features.data()), c.expected) << c.what;
}

TEST (BreathForest, ARootThatIsALeafReadsNoFeature)
{
    const TinyForest tiny;
    auto forest = tiny.view();
    // Only the list of roots is cut down; the node tables stay whole, so the remaining root index
    // still points at its leaf. A null row works because the walk ends before it reads a feature.
    forest.treeBase = forest.treeBase.subspan (1, 1); // tree 1 alone

    EXPECT_EQ (evaluate (forest, nullptr), 0.262f);
}

TEST (BreathForest, TheSumIsClampedToZeroToOne)
{
    const auto features = row (0.0f, 0.0f, 0.0f);

    // All leaves get the same value, and three trees add it up: -1.5 is raised to 0, 2.7 lowered
    // to 1, and 0.75 left as it is.
    for (const auto& [leaf, expected] : { std::pair { -0.5f, 0.0f }, std::pair { 0.9f, 1.0f }, std::pair { 0.25f, 0.75f } })
    {
        TinyForest tiny;
        tiny.setLeaves (leaf);
        EXPECT_EQ (evaluate (tiny.view(), features.data()), expected) << "leaves " << leaf;
    }
}

TEST (BreathForest, ReferenceCheckPassesWithinToleranceAndStopsAtTheFirstMismatch)
{
    TinyForest zero;
    zero.setLeaves (0.0f); // every output is exactly 0, so the difference is the expected value itself
    TinyReference reference (zero.view());

    reference.expected[2] = referenceTolerance;
    auto check = checkReference (zero.view(), reference.view());
    EXPECT_TRUE (check.passed) << "a difference of exactly the tolerance passes";
    EXPECT_EQ (check.rowsEvaluated, 8);

    // The next float above the tolerance is the smallest difference that must fail. Row 5 is wrong
    // as well, so a count of 3 proves that the check ended at row 2.
    reference.expected[2] = std::nextafter (referenceTolerance, 1.0f);
    reference.expected[5] = 1.0f;
    check = checkReference (zero.view(), reference.view());
    EXPECT_FALSE (check.passed);
    EXPECT_EQ (check.rowsEvaluated, 3) << "stops at the first row that differs";

    // Every ordered comparison with NaN is false. The check must therefore ask whether the
    // difference is within the tolerance; asking whether it exceeds it would let NaN pass.
    reference.expected[2] = notANumber;
    EXPECT_FALSE (checkReference (zero.view(), reference.view()).passed) << "a NaN expectation never matches";
}

TEST (BreathForest, ReferenceCheckNeedsEightRows)
{
    const TinyForest tiny;
    const TinyReference reference (tiny.view());

    EXPECT_TRUE (checkReference (tiny.view(), reference.view()).passed);

    // Seven matching rows still fail, and the count of 0 shows that the set is refused before a
    // row is evaluated.
    const auto short7 = checkReference (tiny.view(), reference.view (7));
    EXPECT_FALSE (short7.passed);
    EXPECT_EQ (short7.rowsEvaluated, 0);
    EXPECT_FALSE (checkReference (tiny.view(), {}).passed);
}

TEST (BreathForest, TheCompiledModelIsValidAndPassesItsSelfTest)
{
    const auto check = validateTables (compiledForest);
    // Stops the test here if the tables are faulty, since the reference check below walks them by
    // their child offsets.
    ASSERT_TRUE (check.ok()) << describe (check.fault) << " at node " << check.node;
    EXPECT_EQ (compiledForest.treeBase.size(), 300u);

    const auto reference = checkReference (compiledForest, compiledReference);
    EXPECT_TRUE (reference.passed);
    EXPECT_EQ (reference.rowsEvaluated, numReferenceRows);
    EXPECT_TRUE (selfTest());
}

//==============================================================================
namespace
{
/** A forest of one tree whose path of inner nodes, each taking its first child, is `depth` long. */
TinyForest chainForest (int depth)
{
    TinyForest chain;
    chain.treeBase = { 0 };
    // Every node starts as a leaf, and the loop turns the first `depth` nodes into inner ones. For
    // depth 2, node 0 has the children 1 and 4, and node 1 has 2 and 3. First children thus run
    // down the chain, while second children are handed out from the end of the table backwards.
    chain.feature.assign ((size_t) (2 * depth + 1), 255);
    chain.thresh.assign (chain.feature.size(), 0.0f);
    chain.childT.assign (chain.feature.size(), 0);
    chain.childF.assign (chain.feature.size(), 0);

    for (int j = 0; j < depth; ++j)
    {
        chain.feature[(size_t) j] = 0;
        chain.childT[(size_t) j] = (uint16_t) (j + 1);
        chain.childF[(size_t) j] = (uint16_t) (2 * depth - j);
    }
    return chain;
}

/** A forest of one complete tree of the given depth (2^(depth + 1) - 1 nodes). */
TinyForest balancedForest (int depth)
{
    TinyForest tree;
    tree.treeBase = { 0 };
    tree.feature.clear();
    tree.thresh.clear();
    tree.childT.clear();
    tree.childF.clear();

    std::function<void (int)> grow = [&] (int levelsLeft)
    {
        // Kept as an index, because the push_back calls in the recursion may move the tables.
        const auto node = tree.feature.size();
        tree.feature.push_back (levelsLeft == 0 ? 255 : 3);
        tree.thresh.push_back (0.0f);
        tree.childT.push_back (0);
        tree.childF.push_back (0);

        if (levelsLeft == 0)
            return;

        tree.childT[node] = (uint16_t) (node + 1);
        grow (levelsLeft - 1);
        // The second child's place is known only once the whole first subtree has been added. At
        // depth 2 the root's first subtree fills nodes 1 to 3, so this stores 4. At depth 16 it
        // fills 65,535 nodes, and the offset 65,536 wraps to 0 in 16 bits.
        tree.childF[node] = (uint16_t) tree.feature.size();
        grow (levelsLeft - 1);
    };
    grow (depth);
    return tree;
}
} // namespace

TEST (BreathForestValidation, FindsEveryFaultOfTheTables)
{
    struct Case
    {
        const char* what;
        std::function<void (TinyForest&)> damage;
        TableFault fault;
        int64_t node;
    };
    // The expected nodes follow from the layout: tree 0 fills nodes 0 to 2, tree 1 is the leaf 3,
    // tree 2 fills nodes 4 to 8, and zeroed padding follows. Child entries are offsets from the
    // tree's root, so childF[4] = 3 means node 7, inside the first subtree, where node 8 is due.
    // Faults of the tables as a whole report node -1.
    const Case cases[] = {
        { "intact", [] (TinyForest&) {}, TableFault::none, -1 },
        { "a leaf of exactly 1 / trees", [] (TinyForest& f)
          { f.thresh[3] = 1.0f / 3.0f; },
          TableFault::none, -1 },
        { "no trees", [] (TinyForest& f)
          { f.treeBase.clear(); },
          TableFault::noTrees, -1 },
        { "a short threshold table", [] (TinyForest& f)
          { f.thresh.pop_back(); },
          TableFault::lengthsDiffer, -1 },
        { "a short child table", [] (TinyForest& f)
          { f.childF.pop_back(); },
          TableFault::lengthsDiffer, -1 },
        { "tree 0 not at node 0", [] (TinyForest& f)
          { f.treeBase[0] = 1; },
          TableFault::rootMisplaced, 1 },
        { "a gap between trees", [] (TinyForest& f)
          { f.treeBase[2] = 5; },
          TableFault::rootMisplaced, 5 },
        { "roots out of order", [] (TinyForest& f)
          { f.treeBase = { 0, 4, 3 }; },
          TableFault::rootMisplaced, 4 },
        { "the last tree cut off", [] (TinyForest& f)
          { f.feature.resize (8); f.thresh.resize (8); f.childT.resize (8); f.childF.resize (8); },
          TableFault::nodeOutsideTables, 8 },
        { "a feature beyond the row", [] (TinyForest& f)
          { f.feature[4] = 22; },
          TableFault::featureOutOfRange, 4 },
        { "a NaN threshold", [] (TinyForest& f)
          { f.thresh[0] = NAN; },
          TableFault::thresholdNotANumber, 0 },
        { "first child not the next node", [] (TinyForest& f)
          { f.childT[4] = 2; },
          TableFault::childTNotNext, 4 },
        { "second child inside the first subtree", [] (TinyForest& f)
          { f.childF[4] = 3; },
          TableFault::childFMisplaced, 4 },
        { "second child outside the tree", [] (TinyForest& f)
          { f.childF[0] = 7; },
          TableFault::childFMisplaced, 0 },
        { "a leaf byte other than 255", [] (TinyForest& f)
          { f.feature[1] = 0x80; },
          TableFault::leafMarkerInvalid, 1 },
        { "a leaf with a child", [] (TinyForest& f)
          { f.childF[6] = 1; },
          TableFault::leafHasChildren, 6 },
        { "a negative leaf", [] (TinyForest& f)
          { f.thresh[2] = -0.001f; },
          TableFault::leafValueOutOfRange, 2 },
        { "a leaf above 1 / trees", [] (TinyForest& f)
          { f.thresh[3] = std::nextafter (1.0f / 3.0f, 1.0f); },
          TableFault::leafValueOutOfRange, 3 },
        { "a NaN leaf", [] (TinyForest& f)
          { f.thresh[8] = NAN; },
          TableFault::leafValueOutOfRange, 8 },
        { "garbage after the last tree", [] (TinyForest& f)
          { f.childT[10] = 1; },
          TableFault::trailingNodesNotZero, 10 },
        { "a tree running into the padding", [] (TinyForest& f)
          { f.feature[8] = 0; f.childT[8] = 5; f.childF[8] = 6; },
          TableFault::childTNotNext, 9 },
    };

    for (const auto& c : cases)
    {
        TinyForest tiny;
        c.damage (tiny);
        // The view is taken after the damage, since the changes may resize the tables. In the last
        // case node 8 becomes an inner node whose first child is 4 + 5 = 9. That padding node is
        // all zero, so it reads as an inner node without a next node, and the fault is reported
        // there.
        const auto check = validateTables (tiny.view());
        EXPECT_EQ (check.fault, c.fault) << c.what << ": " << describe (check.fault);
        EXPECT_EQ (check.node, c.node) << c.what;
    }
}

TEST (BreathForestValidation, BoundsTheDepthAndSizeOfATree)
{
    EXPECT_TRUE (validateTables (chainForest (maxTreeDepth).view()).ok());
    EXPECT_EQ (validateTables (chainForest (maxTreeDepth + 1).view()).fault, TableFault::treeTooDeep);

    // 16-bit child offsets reach 65,535 nodes past the root: 2^16 - 1 nodes fit, 2^17 - 1 do not.
    EXPECT_TRUE (validateTables (balancedForest (15).view()).ok());
    // The wrapped offsets make the tables inconsistent, so the test asks only for some fault tied
    // to a node and leaves its kind open.
    const auto tooLarge = validateTables (balancedForest (16).view());
    EXPECT_FALSE (tooLarge.ok());
    EXPECT_GE (tooLarge.node, 0);
}
