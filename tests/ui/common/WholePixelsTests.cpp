/*
 * Compares floorToInt and ceilToInt with the standard functions, above all where cutting off the
 * fraction would be wrong: -0.25 floors to -1, 0.25 ceils to 1.
 */
#include <gtest/gtest.h>

#include "ui/common/WholePixels.h"

#include <cmath>

TEST (WholePixels, RoundLikeTheLibraryOnBothSidesOfZero)
{
    for (const auto v : { 0.0f, -0.0f, 0.25f, -0.25f, 1.0f, -1.0f, 2.5f, -2.5f, 7.999f, -7.999f, 0.999999f, -0.999999f,
                          1.0e-30f, -1.0e-30f, 567.5f, -567.5f, 1048576.0f, -1048577.0f, 8388607.5f, -8388607.5f })
    {
        EXPECT_EQ (WholePixels::floorToInt (v), (int) std::floor (v)) << v;
        EXPECT_EQ (WholePixels::ceilToInt (v), (int) std::ceil (v)) << v;
    }
}
