/*
 * Checks the structure of a forest's tables before they are evaluated. validateTables tests the
 * table lengths, then hands each root to parseTree, which walks that tree node by node and reports
 * where it ends; the next root has to equal that end. The first fault stops the check and is
 * returned with its node where one applies, and describe turns it into text.
 */
#include "dsp/clean/breath/BreathForestValidation.h"

#include <array>
#include <cmath>

namespace breathforest
{
namespace
{
constexpr std::uint8_t leafMarker = 0xff;

/** Parses one tree from its root in pre-order; on success `end` is the node after its last one. */
TableCheck parseTree (const Forest& forest, std::int64_t root, float maxLeafValue, std::int64_t& end) noexcept
{
    // An inner node on the current path; the flag tells whether the parse has moved on to its
    // second subtree.
    struct Pending
    {
        std::int64_t node;
        bool inSecondChild;
    };

    const auto numNodes = static_cast<std::int64_t> (forest.feature.size());
    std::array<Pending, maxTreeDepth> path {};
    int depth = 0;
    auto position = root;

    // Each round consumes one node and position only grows, so the loop stops at numNodes at the
    // latest, whatever the tables hold.
    for (;;)
    {
        const auto node = position;

        if (node >= numNodes)
            return { TableFault::nodeOutsideTables, node };

        const auto feature = forest.feature[(size_t) node];
        const auto value = forest.thresh[(size_t) node];

        if ((feature & leafBit) == 0)
        {
            // evaluate uses this value as an index into the feature row.
            if (feature >= numFeatures)
                return { TableFault::featureOutOfRange, node };
            // A NaN threshold would fail every comparison and send all rows to childF.
            if (std::isnan (value))
                return { TableFault::thresholdNotANumber, node };
            if (forest.childT[(size_t) node] != node - root + 1)
                return { TableFault::childTNotNext, node };
            // Tested before the push, as path has room for exactly maxTreeDepth entries: 64 nested
            // splits pass, a 65th fails.
            if (depth == maxTreeDepth)
                return { TableFault::treeTooDeep, node };

            path[(size_t) depth++] = { node, false };
            position = node + 1;
            continue;
        }

        if (feature != leafMarker)
            return { TableFault::leafMarkerInvalid, node };
        if (forest.childT[(size_t) node] != 0 || forest.childF[(size_t) node] != 0)
            return { TableFault::leafHasChildren, node };
        // Written as a negation so that a NaN leaf value is rejected too.
        if (! (value >= 0.0f && value <= maxLeafValue))
            return { TableFault::leafValueOutOfRange, node };

        // A subtree ends here: climb to the first inner node whose second child comes next.
        position = node + 1;

        // Nodes whose second subtree has just ended are complete as well, so one leaf can close
        // several levels.
        while (depth > 0 && path[(size_t) depth - 1].inSecondChild)
            --depth;

        if (depth == 0)
        {
            end = position;
            return {};
        }

        auto& parent = path[(size_t) depth - 1];

        // For a split at root 0 with two leaves, the first leaf moves position to 2, so childF of
        // node 0 has to be 2. After the second leaf the path empties and end becomes 3.
        if (forest.childF[(size_t) parent.node] != position - root)
            return { TableFault::childFMisplaced, parent.node };

        parent.inSecondChild = true;
    }
}

bool isZeroEntry (const Forest& forest, size_t node) noexcept
{
    return forest.feature[node] == 0 && forest.thresh[node] == 0.0f && forest.childT[node] == 0 && forest.childF[node] == 0;
}
} // namespace

TableCheck validateTables (const Forest& forest) noexcept
{
    if (forest.treeBase.empty())
        return { TableFault::noTrees };

    const auto numNodes = forest.feature.size();

    if (forest.thresh.size() != numNodes || forest.childT.size() != numNodes || forest.childF.size() != numNodes)
        return { TableFault::lengthsDiffer };

    // Bounds the sum of one leaf per tree at about 1: with 100 trees a leaf may hold up to 0.01.
    // The check for an empty treeBase above keeps this from dividing by zero.
    const auto maxLeafValue = 1.0f / static_cast<float> (forest.treeBase.size());
    std::int64_t end = 0;

    for (const auto root : forest.treeBase)
    {
        if (root != end)
            return { TableFault::rootMisplaced, root };

        // parseTree moves end past this tree only on success; the next round compares its root
        // with it.
        if (const auto check = parseTree (forest, root, maxLeafValue, end); ! check.ok())
            return check;
    }

    // The tables may be longer than the trees need, but only with all-zero entries as padding.
    for (auto node = static_cast<size_t> (end); node < numNodes; ++node)
        if (! isZeroEntry (forest, node))
            return { TableFault::trailingNodesNotZero, static_cast<std::int64_t> (node) };

    return {};
}

const char* describe (TableFault fault) noexcept
{
    switch (fault)
    {
        case TableFault::none: return "tables are valid";
        case TableFault::noTrees: return "the forest has no trees";
        case TableFault::lengthsDiffer: return "the node tables differ in length";
        case TableFault::rootMisplaced: return "a tree does not start where the previous one ends";
        case TableFault::nodeOutsideTables: return "a tree runs past the end of the node tables";
        case TableFault::treeTooDeep: return "a tree is deeper than the largest supported depth";
        case TableFault::featureOutOfRange: return "an inner node tests a feature beyond the row";
        case TableFault::thresholdNotANumber: return "an inner node's threshold is not a number";
        case TableFault::childTNotNext: return "an inner node's first child is not the next node";
        case TableFault::childFMisplaced: return "an inner node's second child does not follow its first subtree";
        case TableFault::leafMarkerInvalid: return "a leaf's feature byte is not 255";
        case TableFault::leafHasChildren: return "a leaf has child offsets";
        case TableFault::leafValueOutOfRange: return "a leaf value lies outside 0 to 1 / number of trees";
        case TableFault::trailingNodesNotZero: return "entries after the last tree are not zero";
    }

    // Reached by a value that is no enumerator, since the switch has no default.
    return "unknown fault";
}

} // namespace breathforest
