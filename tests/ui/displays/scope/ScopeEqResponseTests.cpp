/*
 * Checks the decibel value of the scope's equaliser curve at single frequencies, term by term. A
 * table of cases each edits a fresh overlay state, hands it to a scope through the fixture, and
 * compares the computed response with a hand-set figure. The same state then goes straight to the
 * free function behind the curve, so the two routes cannot drift apart. Cleanup cuts are supplied
 * separately because the curve takes their depth from the smoothed animation values, not from the
 * state.
 */
#include <gtest/gtest.h>

#include "ui/displays/scope/ScopeEqFixture.h"
#include "ui/displays/scope/ScopeEqResponse.h"
#include "ui/displays/scope/ScopeOverlayAnimation.h"

#include <functional>

namespace
{
using State = ScopeFeed::EqOverlayState;
using Band = State::Band;

// One row of the table. The setter changes just the fields it names, so the rest of the state
// stays at its defaults and the row isolates one term.
struct Case
{
    const char* what;
    std::function<void (State&)> set;
    float hz;
    float expectedDb;
    // The MUD cut comes first and the BOX cut second, in dB. Rows that leave this out get zeros
    // and therefore no cleanup dip.
    std::array<float, 2> smoothedCuts {};
};
} // namespace

TEST (ScopeEqResponse, AddsTheFiltersBandsColourAndCleanupTermsTheViewShows)
{
    // Used to pin the default state as flat: 0 dB both at 1000 Hz and at the 20 Hz end.
    const auto nothing = [] (State&) {};
    const auto bell6 = [] (State& s)
    { s.bands[0] = Band { true, 1000.0f, 6.0f, 1.0f, ScopeFeed::bell }; };
    // The corner is as high as 16000 Hz so that 20 Hz lies over nine octaves below it. Even there
    // the row expects 5.27 dB, because this shelf nears its full 6 dB gradually.
    const auto lowShelf6 = [] (State& s)
    { s.bands[0] = Band { true, 16000.0f, 6.0f, 1.0f, ScopeFeed::lowShelf }; };
    // The amount only switches the dip on: with 0.5 here the expected depth is still the whole
    // smoothed cut of -6 dB. An amount of 0.01 gives no dip.
    const auto mud = [] (State& s)
    { s.cleanupView = true, s.mudAmount = 0.5f, s.mudHz = 300.0f; };
    // The cut filters follow 1 / (1 + r^4) in power. At the cut-off r is 1, giving 10 log10(1/2) =
    // -3.0103 dB; an octave out r is 2, giving 10 log10(1/17) = -12.304 dB, and the result stops
    // at -100 dB. The MUD dip is a Gaussian in octaves: 1.6817929 is 2^0.75 and 0.36787944 is 1/e,
    // so 0.75 octave away -6 dB shrinks to about -2.21 dB. Paired rows such as 21 and 22 Hz, or
    // 0.1 and 0.2 dB, mark where a term starts to count.
    const Case cases[] = {
        { "the default view", nothing, 1000.0f, 0.0f },
        { "the default view, 20 Hz", nothing, 20.0f, 0.0f },
        { "high-pass at its cut-off", [] (State& s)
          { s.hpfHz = 120.0f; },
          120.0f, -3.0103f },
        { "high-pass an octave below", [] (State& s)
          { s.hpfHz = 120.0f; },
          60.0f, -12.304f },
        { "high-pass at 21 Hz is off", [] (State& s)
          { s.hpfHz = 21.0f; },
          21.0f, 0.0f },
        { "low-pass at its cut-off", [] (State& s)
          { s.lpfHz = 8000.0f; },
          8000.0f, -3.0103f },
        { "low-pass far above, floored", [] (State& s)
          { s.lpfHz = 21.5f; },
          20000.0f, -100.0f },
        { "Bell +6 dB, Q 1, at its centre", bell6, 1000.0f, 6.0f },
        { "Bell +6 dB, Q 1, an octave above", bell6, 2000.0f, 3.847f },
        { "Bell +6 dB, Q 1, an octave below", bell6, 500.0f, 3.847f },
        { "Low Shelf +6 dB at its corner", [] (State& s)
          { s.bands[0] = Band { true, 1000.0f, 6.0f, 1.0f, ScopeFeed::lowShelf }; },
          1000.0f, 3.0f },
        { "Low Shelf +6 dB far below", lowShelf6, 20.0f, 5.27f },
        { "High Shelf -6 dB at its corner (Body)", [] (State& s)
          { s.bodyType = ScopeFeed::highShelf, s.bodyGainDb = -6.0f; },
          105.0f, -3.0f },
        { "a band switched off", [bell6] (State& s)
          { bell6 (s), s.bands[0].on = false; },
          1000.0f, 0.0f },
        { "a gain of 0.1 dB", [] (State& s)
          { s.bands[0] = Band { true, 1000.0f, 0.1f, 1.0f, ScopeFeed::bell }, s.clarityGainDb = -0.1f; },
          1000.0f, 0.0f },
        { "a gain of 0.2 dB", [] (State& s)
          { s.bands[0] = Band { true, 1000.0f, 0.2f, 1.0f, ScopeFeed::bell }; },
          1000.0f, 0.2f },
        { "a type out of range is a bell", [] (State& s)
          { s.bands[0] = Band { true, 1000.0f, 5.0f, 1.0f, 9 }; },
          1000.0f, 5.0f },
        { "a band Low Cut at 21 Hz", [] (State& s)
          { s.bands[0] = Band { true, 21.0f, 0.0f, 1.0f, ScopeFeed::lowCut }; },
          21.0f, 0.0f },
        { "a band Low Cut at 22 Hz", [] (State& s)
          { s.bands[0] = Band { true, 22.0f, 0.0f, 1.0f, ScopeFeed::lowCut }; },
          22.0f, -3.0103f },
        { "a band High Cut at 19900 Hz", [] (State& s)
          { s.bands[0] = Band { true, 19900.0f, 0.0f, 1.0f, ScopeFeed::highCut }; },
          19900.0f, 0.0f },
        { "a band High Cut at 19000 Hz", [] (State& s)
          { s.bands[0] = Band { true, 19000.0f, 0.0f, 1.0f, ScopeFeed::highCut }; },
          19000.0f, -3.0103f },
        { "Air High Cut at 20 kHz counts", [] (State& s)
          { s.airType = ScopeFeed::highCut, s.airHz = 20000.0f; },
          20000.0f, -3.0103f },
        { "two terms add", [bell6] (State& s)
          { bell6 (s), s.hpfHz = 1000.0f; },
          1000.0f, 6.0f - 3.0103f },
        { "Warmth 1 alone", [] (State& s)
          { s.colourView = true, s.colourAmounts = { 1.0f, 0.0f, 0.0f, 0.0f }; },
          20.0f, 4.33f },
        { "Warmth above 1 counts as 1", [] (State& s)
          { s.colourView = true, s.colourAmounts = { 3.0f, -1.0f, 0.0f, 0.0f }; },
          20.0f, 4.33f },
        { "Warmth off the colour page", [] (State& s)
          { s.colourAmounts = { 1.0f, 0.0f, 0.0f, 0.0f }; },
          20.0f, 0.0f },
        { "colour body 1 at 820 Hz", [] (State& s)
          { s.colourView = true, s.colourAmounts = { 0.0f, 1.0f, 0.0f, 0.0f }; },
          820.0f, 4.4f },
        { "presence 0.25 at 3.2 kHz", [] (State& s)
          { s.colourView = true, s.colourAmounts = { 0.0f, 0.0f, 0.25f, 0.0f }; },
          3200.0f, 2.4f },
        { "air 1 at 10.5 kHz", [] (State& s)
          { s.colourView = true, s.colourAmounts = { 0.0f, 0.0f, 0.0f, 1.0f }; },
          10500.0f, 2.9f },
        { "MUD cut at its centre", mud, 300.0f, -6.0f, { -6.0f, 0.0f } },
        { "MUD cut 0.75 octave away", mud, 300.0f * 1.6817929f, -6.0f * 0.36787944f, { -6.0f, 0.0f } },
        { "MUD cut of only -0.1 dB", mud, 300.0f, 0.0f, { -0.1f, 0.0f } },
        { "MUD amount at 0.01", [] (State& s)
          { s.cleanupView = true, s.mudAmount = 0.01f, s.mudHz = 300.0f; },
          300.0f,
          0.0f,
          { -6.0f, 0.0f } },
        { "MUD off the cleanup page", [] (State& s)
          { s.mudAmount = 0.5f, s.mudHz = 300.0f; },
          300.0f,
          0.0f,
          { -6.0f, 0.0f } },
        { "BOX cut at its centre", [] (State& s)
          { s.cleanupView = true, s.boxAmount = 1.0f, s.boxHz = 900.0f, s.mudCutDb = -20.0f; },
          900.0f,
          -4.0f,
          { 0.0f, -4.0f } },
    };
    for (const auto& c : cases)
    {
        // A new scope and state for each row keep one case's settings and smoothed cuts out of the
        // next.
        EqScope f;
        State s;
        c.set (s);
        f.show (s);
        // Written after the state is shown and right before the curve is read, so the row's own
        // cuts are the ones in force.
        f.scope.getOverlayAnimation().cleanupCutSmooth = c.smoothedCuts;
        // The tolerance leaves room for expected figures that are rounded to two or three
        // decimals, such as 5.27 or 3.847.
        EXPECT_NEAR (f.scope.computeEqResponseDb (c.hz), c.expectedDb, 0.005f) << c.what;
        EXPECT_FLOAT_EQ (ScopeEqResponse::totalDb (s, c.smoothedCuts, c.hz), f.scope.computeEqResponseDb (c.hz)) << c.what;
    }
}
