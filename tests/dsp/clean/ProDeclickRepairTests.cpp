#include "DeclickFixture.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

using namespace DeclickFixture;
using ZuvovIvez::ProDeclick;

// The repairs called directly on a ring that the test writes: which slots they change, the shape of the cubic
// bridge, the weight of the confidence, and how well the prediction rebuilds a voiced tone.

namespace
{
using DeclickFixture::center;

/** A ring holding a slow wave with a click of the given width around the centre. */
void writeClickedWave (ProDeclick& declick, int width, int channel = 0)
{
    auto& ring = declick.inputRing[(size_t) channel];
    for (int k = 0; k < ProDeclick::ringSize; ++k)
        ring[(size_t) k] = 0.3f * std::sin (0.05f * (float) k) + 0.1f * std::sin (0.13f * (float) k + 0.4f);

    for (int k = center - width / 2; k < center - width / 2 + width; ++k)
        ring[(size_t) k] += k % 2 == 0 ? 0.5f : -0.5f;
}

using Repair = void (ProDeclick::*) (int, float, int) noexcept;

/** Runs one repair at the centre on a copy of the ring and returns the slots before the repair. */
ProDeclick::ChannelRing::value_type repairAtCentre (ProDeclick& declick, Repair repair, float confidence, int width)
{
    const auto before = declick.inputRing[0];
    declick.repairCenter[0] = center;
    (declick.*repair) (0, confidence, width);
    declick.repairCenter[0] = -1;
    return before;
}

/** The value at x of the cubic through (x0 + i, y[i]), i = 0..3 (Lagrange). */
double cubicThrough (const double* y, double x0, double x)
{
    double sum = 0.0;
    for (int i = 0; i < 4; ++i)
    {
        double term = y[i];
        for (int j = 0; j < 4; ++j)
            if (j != i)
                term *= (x - (x0 + j)) / (double) (i - j);
        sum += term;
    }
    return sum;
}
} // namespace

TEST (DeclickRepair, TheCubicBridgeJoinsItsNeighboursAndBlendsInAtItsEdges)
{
    for (const int width : { 3, 7 })
    {
        SCOPED_TRACE (width);
        auto declick = make();
        writeClickedWave (*declick, width);
        const auto old = repairAtCentre (*declick, &ProDeclick::repairClick, 1.0f, width);
        const auto& ring = declick->inputRing[0];
        const auto& removed = declick->removedRing[0];

        const int h = width / 2, length = 2 * h + 8, first = center - h - 4;

        for (int k = 0; k < ProDeclick::ringSize; ++k)
        {
            const bool inside = k > first && k < first + length - 1;
            if (! inside)
            {
                ASSERT_EQ (ring[(size_t) k], old[(size_t) k]) << "slot " << k << " keeps its value";
            }
            ASSERT_NEAR (removed[(size_t) k], old[(size_t) k] - ring[(size_t) k], 1.0e-6f);
        }

        // Slots 2 .. length - 3 of the stretch lie on one cubic, which starts at the slot before the stretch and
        // ends at the slot after it; slots 1 and length - 2 move halfway to it.
        std::vector<double> bridge;
        for (int j = 2; j <= length - 3; ++j)
            bridge.push_back (ring[(size_t) (first + j)]);

        for (size_t i = 0; i + 4 < bridge.size(); ++i)
            EXPECT_NEAR (cubicThrough (&bridge[i], 0.0, 4.0), bridge[i + 4], 1.0e-4);

        const auto onBridge = [&] (int j)
        { return cubicThrough (bridge.data(), 2.0, (double) j); };
        EXPECT_NEAR (onBridge (-1), ring[(size_t) (first - 1)], 1.0e-4);
        EXPECT_NEAR (onBridge (length), ring[(size_t) (first + length)], 1.0e-4);
        EXPECT_NEAR (ring[(size_t) (first + 1)], 0.5 * (old[(size_t) (first + 1)] + onBridge (1)), 1.0e-4);
        EXPECT_NEAR (ring[(size_t) (first + length - 2)], 0.5 * (old[(size_t) (first + length - 2)] + onBridge (length - 2)), 1.0e-4);
    }
}

TEST (DeclickRepair, PredictionRebuildsTheStretchBetweenItsUntouchedEnds)
{
    struct Case
    {
        int width;
        int slots;
    };
    const Case cases[] = { { 4, 12 }, { 6, 14 }, { 10, 18 }, { 24, 32 }, { 40, 32 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        auto declick = make();
        writeClickedWave (*declick, std::min (c.width, 8));
        const auto old = repairAtCentre (*declick, &ProDeclick::repairClickLP, 1.0f, c.width);
        const auto& ring = declick->inputRing[0];
        const int first = center - (c.slots - 8) / 2 - 4;

        std::vector<int> changed;
        for (int k = 0; k < ProDeclick::ringSize; ++k)
        {
            if (ring[(size_t) k] != old[(size_t) k])
                changed.push_back (k);
            ASSERT_NEAR (declick->removedRing[0][(size_t) k], old[(size_t) k] - ring[(size_t) k], 1.0e-6f);
        }

        // Both end slots fade in from zero weight, so the first and the last slot of the stretch keep their value.
        ASSERT_FALSE (changed.empty());
        EXPECT_EQ (changed.front(), first + 1);
        EXPECT_EQ (changed.back(), first + c.slots - 2);

        // The click is gone: what is left of it is far below its 0.5 amplitude.
        float largestError = 0.0f;
        for (int k = first; k < first + c.slots; ++k)
            largestError = std::max (largestError, std::abs (ring[(size_t) k] - (0.3f * std::sin (0.05f * (float) k) + 0.1f * std::sin (0.13f * (float) k + 0.4f))));
        EXPECT_LT (largestError, 0.05f);
    }
}

TEST (DeclickRepair, ConfidenceWeighsTheRepairAndANegativeCentreDoesNothing)
{
    for (const Repair repair : { &ProDeclick::repairClick, &ProDeclick::repairClickLP })
    {
        auto full = make();
        auto weak = make();
        writeClickedWave (*full, 6);
        writeClickedWave (*weak, 6);
        const auto old = repairAtCentre (*full, repair, 1.0f, 6);
        repairAtCentre (*weak, repair, 0.05f, 6); // below 0.15: weighs 0.15

        for (int k = center - 10; k < center + 10; ++k)
            EXPECT_NEAR (weak->inputRing[0][(size_t) k] - old[(size_t) k], 0.15f * (full->inputRing[0][(size_t) k] - old[(size_t) k]), 1.0e-5f);

        auto untouched = make();
        writeClickedWave (*untouched, 6);
        const auto before = untouched->inputRing[0];
        (untouched.get()->*repair) (0, 1.0f, 6); // repairCenter is -1
        EXPECT_EQ (untouched->inputRing[0], before);
        EXPECT_EQ (untouched->removedRing[0][(size_t) center], 0.0f);
    }
}

TEST (DeclickRepair, AStretchAcrossTheRingsEndWrapsAndStaysInItsChannel)
{
    for (const Repair repair : { &ProDeclick::repairClick, &ProDeclick::repairClickLP })
    {
        auto declick = make (2);
        writeClickedWave (*declick, 6, 0);
        writeClickedWave (*declick, 6, 1);
        const auto other = declick->inputRing[1];
        const auto old = declick->inputRing[0];

        declick->repairCenter[0] = 2;
        (declick.get()->*repair) (0, 1.0f, 24); // 32 slots from 1010 to 17
        declick->repairCenter[0] = -1;

        EXPECT_NE (declick->inputRing[0][1020], old[1020]);
        EXPECT_NE (declick->inputRing[0][10], old[10]);
        EXPECT_EQ (declick->inputRing[0][500], old[500]);
        EXPECT_EQ (declick->inputRing[1], other);
    }
}
