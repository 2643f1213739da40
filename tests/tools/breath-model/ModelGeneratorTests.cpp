#include "ModelGenerator.h"

#include "dsp/clean/breath/BreathForestValidation.h"

#include <gtest/gtest.h>

using namespace breathmodel;

namespace
{
/** 64-bit FNV-1a: a fingerprint of the generated text that is the same with every compiler and library. */
std::uint64_t fingerprint (const std::string& text)
{
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const auto c : text)
        hash = (hash ^ (std::uint8_t) c) * 0x100000001b3ull;
    return hash;
}

/** The reduced configuration's source from seed 1, as committed beside the full tables. Whatever changes the
    windows, the features, the trainer or the export changes it: then the shipped tables no longer come from this
    code and must be made again with scripts/make-breath-model.sh, and this fingerprint with them. */
constexpr std::uint64_t reducedSourceFingerprint = 0x40724ada99f46014;
} // namespace

TEST (ModelGenerator, TheReducedConfigurationReproducesItsTablesByteForByte)
{
    auto config = GeneratorConfig::reduced();
    config.threads = 1;
    const auto single = generateModel (config);
    config.threads = 3;
    const auto parallel = generateModel (config);

    EXPECT_EQ (single.source, parallel.source) << "the tables do not depend on the number of threads";
    EXPECT_EQ (fingerprint (single.source), reducedSourceFingerprint) << std::hex << fingerprint (single.source);

    const auto check = breathforest::validateTables (single.forest.view());
    EXPECT_TRUE (check.ok()) << breathforest::describe (check.fault);
    EXPECT_TRUE (breathforest::checkReference (single.forest.view(), single.reference.view()).passed);
    EXPECT_EQ (single.forest.treeBase.size(), (size_t) config.trainer.numTrees);
}
