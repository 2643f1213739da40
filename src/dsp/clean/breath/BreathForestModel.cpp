// The trained breath classifier: tables and reference rows only, in the form the model generator writes.
//
// No model is compiled in yet: every table is empty, so the self-test fails and the breath analysis runs without its
// classification pass.

#include "dsp/clean/breath/BreathForest.h"

namespace breathforest
{
namespace
{
const std::array<std::uint32_t, 0> kTreeBase {};
const std::array<std::uint8_t, 0> kFeature {};
const std::array<float, 0> kThresh {};
const std::array<std::uint16_t, 0> kChildT {};
const std::array<std::uint16_t, 0> kChildF {};

const std::array<FeatureRow, 0> kReferenceRows {};
const std::array<float, 0> kReferenceExpected {};
} // namespace

constinit const Forest compiledForest { kTreeBase, kFeature, kThresh, kChildT, kChildF };
constinit const ReferenceSet compiledReference { kReferenceRows, kReferenceExpected };

} // namespace breathforest
