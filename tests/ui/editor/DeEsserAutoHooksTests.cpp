#include "editor/DeEsserAutoHooks.h"

#include "ui/sections/DeEsserPanelFixture.h"

#include <gtest/gtest.h>

namespace
{
struct DeEsserFeed : DeEsserPanelFixture,
                     ::testing::Test
{
    MasterAutoRecord master;
    DeEsserAutoHooks hooks { *panel, host.tree, master, { [] {}, [] (bool&, const juce::String&) {} } };
    std::vector<float> spectrum = std::vector<float> (2048, 0.01f);

    void feed (std::uint64_t scopeUpdates) { hooks.feedSpectrum ({ spectrum.data(), 2048, 96000.0, scopeUpdates }); }
};
} // namespace

TEST_F (DeEsserFeed, TheScopesRawSpectrumReachesAPassWithoutAFifoOncePerScopeUpdate)
{
    feed (1);
    EXPECT_TRUE (analysis->spectraFed.empty()) << "no pass listens";

    panel->requestAutoAnalyze();
    ASSERT_TRUE (panel->autoArmed());
    feed (2);
    EXPECT_EQ (analysis->spectraFed, std::vector<int> { 2048 });

    // A spectrum the scope has not moved (HOLD, a stopped scope) is not fed again.
    feed (2);
    feed (2);
    EXPECT_EQ (analysis->spectraFed.size(), 1u);
    feed (3);
    EXPECT_EQ (analysis->spectraFed.size(), 2u);

    // With a FIFO of its own the panel hears the input itself.
    connect();
    feed (4);
    EXPECT_EQ (analysis->spectraFed.size(), 2u);
}
