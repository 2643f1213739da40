/*
 * Checks how a proposed value is rounded to a step, held at the current setting when it is close
 * enough, and clamped to a range. A bounded shape clamps the proposal first, which changes what
 * counts as close.
 */
#include "ui/auto/AutoValueShaping.h"

#include <gtest/gtest.h>

TEST (AutoValueShaping, QuantisesWithHalvesAwayFromZero)
{
    struct Case
    {
        float value, step, expected;
    };
    // 0.125 is exactly half a step of 0.25 and goes outwards on either side of zero. A step of 0
    // leaves the value as it is.
    for (const auto& c : { Case { 0.125f, 0.25f, 0.25f }, Case { -0.125f, 0.25f, -0.25f }, Case { 0.124f, 0.25f, 0.0f }, Case { 1.3f, 0.5f, 1.5f },
                           Case { -7.4f, 1.0f, -7.0f }, Case { 0.37f, 0.0f, 0.37f } })
        EXPECT_FLOAT_EQ (AutoValueShaping::quantise (c.value, c.step), c.expected) << c.value << " step " << c.step;
}

TEST (AutoValueShaping, HoldsTheCurrentValueWithinTheHysteresisThenClampsWhatRemains)
{
    // Step 0.5, hysteresis 1.0, range -12..12. A held value is not rounded, so 3.2 stays 3.2, but
    // it is still clamped, so 12.6 becomes 12.
    const AutoValueShaping::Shape shape { 0.5f, 1.0f, -12.0f, 12.0f };
    struct Case
    {
        const char* name;
        float current, proposed, expected;
    };
    for (const auto& c : {
             Case { "within the hysteresis the current value stays", 3.2f, 4.1f, 3.2f },
             Case { "at the hysteresis the current value stays", 3.0f, 4.0f, 3.0f },
             Case { "beyond it the quantised proposal wins", 3.0f, 4.3f, 4.5f },
             Case { "a proposal beyond the range is clamped", 0.0f, 30.0f, 12.0f },
             Case { "a current value out of range is pulled in", 12.6f, 12.0f, 12.0f },
         })
        EXPECT_FLOAT_EQ (shape.apply (c.current, c.proposed), c.expected) << c.name;
}

TEST (AutoValueShaping, ABoundedShapeBringsItsProposalIntoRangeBeforeHoldingIt)
{
    // Bounded, 260 first becomes 230, which is 5 from the current 225 and within the hysteresis of
    // 6, so 225 stays. Unbounded, 260 is 35 away, so it wins and is then clamped to 230.
    const AutoValueShaping::Shape bounded { 5.0f, 6.0f, 70.0f, 230.0f, true };
    const AutoValueShaping::Shape unbounded { 5.0f, 6.0f, 70.0f, 230.0f };
    struct Case
    {
        const char* name;
        float current, proposed, bounded, unbounded;
    };
    for (const auto& c : {
             Case { "a proposal above the range is held against its top", 225.0f, 260.0f, 225.0f, 230.0f },
             Case { "a proposal below the range is held against its bottom", 75.0f, 40.0f, 75.0f, 70.0f },
             Case { "inside the range both shape alike", 100.0f, 121.0f, 120.0f, 120.0f },
         })
    {
        EXPECT_FLOAT_EQ (bounded.apply (c.current, c.proposed), c.bounded) << c.name;
        EXPECT_FLOAT_EQ (unbounded.apply (c.current, c.proposed), c.unbounded) << c.name;
    }
}
