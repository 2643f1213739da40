#pragma once

#include "dsp/clean/breath/BreathForest.h"

#include <cstdint>

namespace breathforest
{
/** What can be wrong with a set of forest tables, in the order the checks meet them. */
enum class TableFault
{
    none,
    noTrees,
    lengthsDiffer,        // the four node tables differ in length
    rootMisplaced,        // a tree does not start where the one before it ends (tree 0 at node 0)
    nodeOutsideTables,    // a tree runs past the end of the node tables
    treeTooDeep,          // more than maxTreeDepth splits on one path
    featureOutOfRange,    // an inner node tests a feature beyond the row
    thresholdNotANumber,  // an inner node's threshold is NaN
    childTNotNext,        // the first child of an inner node is not the node right after it (pre-order)
    childFMisplaced,      // the second child does not start right after the first child's subtree
    leafMarkerInvalid,    // a leaf's feature byte is not 255
    leafHasChildren,      // a leaf carries child offsets
    leafValueOutOfRange,  // a leaf value outside 0 .. 1 / number of trees
    trailingNodesNotZero, // entries after the last tree are not all zero
};

constexpr int maxTreeDepth = 64;

struct TableCheck
{
    TableFault fault = TableFault::none;
    std::int64_t node = -1; // the node where the fault was found; -1 for table-wide faults

    bool ok() const noexcept { return fault == TableFault::none; }
};

/** Checks that every tree is a complete binary tree in pre-order inside its own run of nodes, that the runs follow
    each other without gaps, and that inner nodes and leaves hold what the evaluation expects. Tables that pass can be
    evaluated without reading outside them and every walk ends at a leaf. Child offsets are 16 bit, so a tree of more
    than 65,536 nodes cannot hold consistent offsets and fails the child checks. Allocates nothing. */
TableCheck validateTables (const Forest& forest) noexcept;

/** A short English description of a fault, for logs and test messages. */
const char* describe (TableFault fault) noexcept;

} // namespace breathforest
