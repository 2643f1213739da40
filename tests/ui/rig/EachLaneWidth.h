#pragma once

#include <gtest/gtest.h>

#include "platform/ProcessorFeatures.h"

#include <optional>

/** The vector widths a drawing path can take: the widest this processor has, and the narrower ones beside it
    (SSE2 lanes, or no lanes where a path has none narrower), forced while a test runs. */
enum class LaneWidth
{
    widest,
    narrower
};

/** A test run once with the widest lanes this processor has and once with the narrower ones forced, so a path of
    each width is compared with the same reference: derive a fixture per suite and instantiate it with
    INSTANTIATE_FOR_EACH_LANE_WIDTH. */
class EachLaneWidth : public ::testing::TestWithParam<LaneWidth>
{
protected:
    void SetUp() override
    {
        if (GetParam() == LaneWidth::narrower)
            narrower.emplace();
    }

    void TearDown() override { narrower.reset(); }

private:
    std::optional<ProcessorFeatures::ScopedNarrowerLanes> narrower;
};

/** The width's name, which ends each run's test name. */
inline const char* nameOfLaneWidth (const ::testing::TestParamInfo<LaneWidth>& run)
{
    return run.param == LaneWidth::widest ? "widest" : "narrower";
}

#define INSTANTIATE_FOR_EACH_LANE_WIDTH(Fixture) \
 INSTANTIATE_TEST_SUITE_P (Lanes, Fixture, ::testing::Values (LaneWidth::widest, LaneWidth::narrower), nameOfLaneWidth)
