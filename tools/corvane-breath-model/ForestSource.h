#pragma once

#include "ForestTrainer.h"

#include <array>
#include <span>
#include <string>

namespace breathmodel
{

/** The eight rows the self-test checks, with the forest's outputs for them. */
struct ReferenceRows
{
    std::array<breathforest::FeatureRow, breathforest::numReferenceRows> rows {};
    std::array<float, breathforest::numReferenceRows> expected {};

    breathforest::ReferenceSet view() const noexcept { return { rows, expected }; }
};

/** Picks from the pool, for each of eight outputs spread from 1/16 to 15/16, the first row not yet picked whose output
    lies nearest to it, and stores what the runtime's evaluation gives for each. The pool must hold eight rows at
    least. */
ReferenceRows chooseReferenceRows (const breathforest::Forest& forest, std::span<const breathforest::FeatureRow> pool);

/** A float as a C++ literal that reads back as exactly the same value. */
std::string floatLiteral (float value);

/** The source file that compiles the forest and its reference rows into the plug-in: the five tables and the
    reference set in the classifier's namespace, after a comment that says how they were made. */
std::string modelSource (const ForestTables& forest, const ReferenceRows& reference, const std::string& provenance);

} // namespace breathmodel
