/*
 * Checks how gestures on the scope's EQ nodes become parameter writes. Gestures wires a
 * ScopeNodeHandlers to a real parameter tree and records the view refreshes and tips it asks for.
 * Each test calls a handler as the scope would, then compares the plain values, the refresh count
 * and the tips. Those three vary separately: a cleanup drag writes without a refresh, while
 * choosing a type for the high-pass node refreshes and offers a tip without writing. Rejected
 * input is checked by comparing every parameter before and after.
 */
#include <gtest/gtest.h>

#include "editor/ScopeNodeHandlers.h"
#include "parameters/ParameterIds.h"
#include "support/PlainParameterTree.h"

#include <cmath>
#include <limits>
#include <vector>

namespace Id = ParameterIds;
using Node = ScopePanel::DraggedNode;
using Tip = ScopeNodeHandlers::Tip;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

/** The handlers on a real parameter tree, an EQ stage with the given base centres, and what they asked for. */
struct Gestures : PlainParameterTree
{
    // The base centres are set after the handlers are built. That works because the handlers ask
    // for the stage through a callback and get the values as they stand at that moment.
    explicit Gestures (float mudBaseHz = 250.0f, float boxBaseHz = 800.0f)
    {
        stage.mudBaseHz = mudBaseHz;
        stage.boxBaseHz = boxBaseHz;
    }

    // Sets a band up directly, past the handlers, so it adds no refresh and no tip. Bands count
    // from 1.
    void setBand (int band, bool on, float gainDb, int type)
    {
        set (Id::band (Id::peqOnPrefix, band), on ? 1.0f : 0.0f);
        set (Id::band (Id::peqGainPrefix, band), gainDb);
        set (Id::band (Id::peqTypePrefix, band), (float) type);
    }
    /** Every parameter's normalised value, to see that a gesture wrote nothing. */
    std::vector<float> everyValue()
    {
        std::vector<float> values;
        for (auto* parameter : host.getParameters())
            values.push_back (parameter->getValue());
        return values;
    }

    EqStageReadings::Values stage;
    int refreshes = 0;
    std::vector<Tip> tips;
    // Declared last on purpose: the callbacks use the stage, the counter and the tips through this
    // object, so those must be built before the handlers and destroyed after them.
    ScopeNodeHandlers handlers { host.tree, { [this]
                                              { return stage; },
                                              [this]
                                              { ++refreshes; },
                                              [this] (Tip tip)
                                              { tips.push_back (tip); } } };
};
} // namespace

TEST (ScopeNodeHandlers, DraggingANodeWritesItsParametersWithinTheirRanges)
{
    Gestures g;
    // Body and air hold an amount rather than dB, at 12 dB per unit: 18 dB would be 1.5 and is
    // held at 1, and -3 dB gives -0.25.
    g.handlers.nodeDragged (Node::body, 180.0f, 18.0f);
    EXPECT_NEAR (g.plain (Id::bodyHz), 180.0f, 0.5f);
    EXPECT_FLOAT_EQ (g.plain (Id::body), 1.0f) << "18 dB over 12 dB per unit, held at 1";
    g.handlers.nodeDragged (Node::air, 9000.0f, -3.0f);
    EXPECT_NEAR (g.plain (Id::air), -0.25f, 1.0e-4f);

    // A parametric band stores its gain in dB. Both values lie outside the range and end at its
    // edges, 20 kHz and -18 dB.
    g.handlers.nodeDragged (Node::band3, 30000.0f, -25.0f);
    EXPECT_NEAR (g.plain (Id::band (Id::peqFreqPrefix, 3)), 20000.0f, 1.0f);
    EXPECT_FLOAT_EQ (g.plain (Id::band (Id::peqGainPrefix, 3)), -18.0f);
    EXPECT_LT (g.plain (Id::band (Id::peqOnPrefix, 3)), 0.5f) << "a drag does not switch the band on";

    g.handlers.nodeDragged (Node::highPass, 120.0f, 0.0f);
    EXPECT_NEAR (g.plain (Id::inputHpfHz), 120.0f, 0.5f);
    EXPECT_EQ (g.refreshes, 4) << "each of these refreshes the EQ view";
    EXPECT_TRUE (g.tips.empty());
}

TEST (ScopeNodeHandlers, ACleanupCentreIsDraggedAsOctavesFromTheActiveStagesBaseWithoutARefresh)
{
    // The offset is log2 (frequency / base), so 500 Hz over a base of 250 Hz is 1 octave and 400
    // over 800 is -1. The frequency is held at 20 Hz first: 10 Hz gives about -3.64 octaves, not
    // -4.64. In the last row a base of 0.5 Hz counts as 1 Hz, and the resulting 14.3 octaves are
    // held at 10.
    struct Case
    {
        Node node;
        float hz, mudBase, boxBase;
        const char* id;
        float octaves;
    };
    const Case cases[] = { { Node::mudCentre, 10.0f, 250.0f, 800.0f, Id::cleanupMudOffset, std::log2 (20.0f / 250.0f) },
                           { Node::mudCentre, 500.0f, 250.0f, 800.0f, Id::cleanupMudOffset, 1.0f },
                           { Node::boxCentre, 400.0f, 250.0f, 800.0f, Id::cleanupBoxOffset, -1.0f },
                           { Node::boxCentre, 20000.0f, 250.0f, 0.5f, Id::cleanupBoxOffset, 10.0f } }; // base taken as 1 Hz, then the range
    for (const auto& c : cases)
    {
        Gestures g (c.mudBase, c.boxBase);
        g.handlers.nodeDragged (c.node, c.hz, 5.0f);
        EXPECT_NEAR (g.plain (c.id), c.octaves, 1.0e-3f) << c.hz;
        EXPECT_EQ (g.refreshes, 0) << c.hz;
    }
}

TEST (ScopeNodeHandlers, AValueThatIsNotFiniteWritesNothing)
{
    Gestures g;
    const auto before = g.everyValue();
    g.handlers.nodeDragged (Node::body, notANumber, 3.0f);
    // One bad value rejects the whole gesture: the valid 1000 Hz must not be written either.
    g.handlers.nodeDragged (Node::band1, 1000.0f, infinity);
    g.handlers.nodeDragged (Node::mudCentre, notANumber, 0.0f);
    // A rejected new band leaves its switch alone and shows no tip, not even the busy one.
    g.handlers.bandAdded (notANumber, 0.0f);
    g.handlers.bandAdded (500.0f, -infinity);
    g.handlers.nodeQWheeled (Node::clarity, notANumber);
    g.handlers.nodeQWheeled (Node::band2, infinity);
    EXPECT_EQ (g.everyValue(), before);
    EXPECT_EQ (g.refreshes, 0);
    EXPECT_TRUE (g.tips.empty());
}

TEST (ScopeNodeHandlers, ANewBandTakesTheFirstFreeOneAndAllBusyOffersTheBusyTip)
{
    Gestures g;
    g.setBand (1, true, 0.3f, ScopeFeed::bell); // a bell within 0.5 dB of flat counts as free
    g.setBand (2, true, 3.0f, ScopeFeed::bell);
    // Band 1 is on but nearly flat, so it is taken over with the new frequency and gain and a Q of
    // 1. Band 2 has an audible 3 dB and stays as it was.
    g.handlers.bandAdded (450.0f, 4.0f);
    EXPECT_NEAR (g.plain (Id::band (Id::peqFreqPrefix, 1)), 450.0f, 0.5f);
    EXPECT_FLOAT_EQ (g.plain (Id::band (Id::peqGainPrefix, 1)), 4.0f);
    EXPECT_FLOAT_EQ (g.plain (Id::band (Id::peqQPrefix, 1)), 1.0f);
    EXPECT_FLOAT_EQ (g.plain (Id::band (Id::peqGainPrefix, 2)), 3.0f);
    EXPECT_EQ (g.refreshes, 1);
    EXPECT_EQ (g.tips, std::vector<Tip> { Tip::bandAdded });

    // Makes all eight bands busy in two ways: odd ones as shelves with 2 dB of gain, even ones as
    // low cuts at 0 dB. Flatness frees a bell but not a cut, whose effect doesn't come from its
    // gain.
    for (int band = 1; band <= 8; ++band)
        g.setBand (band, true, band % 2 == 0 ? 0.0f : 2.0f, band % 2 == 0 ? ScopeFeed::lowCut : ScopeFeed::highShelf);
    const auto before = g.everyValue();
    g.handlers.bandAdded (900.0f, -2.0f);
    EXPECT_EQ (g.everyValue(), before) << "a flat cut still works, so it is busy";
    EXPECT_EQ (g.refreshes, 1);
    EXPECT_EQ (g.tips.back(), Tip::bandsBusy);

    g.set (Id::band (Id::peqOnPrefix, 6), 0.0f);
    g.handlers.bandAdded (900.0f, -2.0f);
    EXPECT_GT (g.plain (Id::band (Id::peqOnPrefix, 6)), 0.5f) << "an off band is free whatever its type";
    EXPECT_NEAR (g.plain (Id::band (Id::peqFreqPrefix, 6)), 900.0f, 0.5f);
    EXPECT_EQ (g.plain (Id::band (Id::peqTypePrefix, 6)), (float) ScopeFeed::lowCut) << "its type stays";
}

TEST (ScopeNodeHandlers, RemovingRetypingAndWheelingAcceptOnlyTheirRanges)
{
    Gestures g;
    g.setBand (3, true, 6.0f, ScopeFeed::bell);
    auto before = g.everyValue();
    // bandRemoved() counts from 0, so 8 is one past the last band. Types run from 0 to 4, which
    // makes 5 and -1 invalid; an invalid type doesn't even refresh the view.
    g.handlers.bandRemoved (8);
    g.handlers.bandRemoved (-1);
    g.handlers.nodeTypeChosen (Node::band3, 5);
    g.handlers.nodeTypeChosen (Node::body, -1);
    EXPECT_EQ (g.everyValue(), before);
    EXPECT_EQ (g.refreshes, 0);

    // Index 2 is band 3. Removing switches it off and also flattens its gain.
    g.handlers.bandRemoved (2);
    EXPECT_LT (g.plain (Id::band (Id::peqOnPrefix, 3)), 0.5f);
    EXPECT_FLOAT_EQ (g.plain (Id::band (Id::peqGainPrefix, 3)), 0.0f);
    EXPECT_EQ (g.refreshes, 1);

    before = g.everyValue();
    g.handlers.nodeTypeChosen (Node::highPass, (int) ScopeFeed::highShelf);
    EXPECT_EQ (g.everyValue(), before) << "the high-pass node has no type";
    EXPECT_EQ (g.refreshes, 2) << "but the view is refreshed";
    EXPECT_EQ (g.tips, std::vector<Tip> { Tip::nodeType });
    g.handlers.nodeTypeChosen (Node::clarity, (int) ScopeFeed::lowShelf);
    g.handlers.nodeTypeChosen (Node::band8, (int) ScopeFeed::highCut);
    EXPECT_EQ (g.plain (Id::clarityType), (float) ScopeFeed::lowShelf);
    EXPECT_EQ (g.plain (Id::band (Id::peqTypePrefix, 8)), (float) ScopeFeed::highCut);

    // The type choices above left tips behind; clearing them lets the checks below see only those
    // from the wheel.
    g.tips.clear();
    g.handlers.nodeQWheeled (Node::lowPass, 3.0f);
    g.handlers.nodeQWheeled (Node::boxCentre, 3.0f);
    EXPECT_TRUE (g.tips.empty()) << "nodes without a Q show no tip";
    g.handlers.nodeQWheeled (Node::air, 2.5f);
    g.handlers.nodeQWheeled (Node::band5, 4.0f);
    EXPECT_FLOAT_EQ (g.plain (Id::airQ), 2.5f);
    EXPECT_FLOAT_EQ (g.plain (Id::band (Id::peqQPrefix, 5)), 4.0f);
    EXPECT_EQ (g.tips, (std::vector<Tip> { Tip::nodeQ, Tip::nodeQ }));
}

TEST (ScopeNodeHandlers, ADoubleClickOnAFixedNodePutsItsParametersBackWithoutARefresh)
{
    Gestures g;
    g.set (Id::clarity, 0.5f);
    g.set (Id::clarityHz, 5000.0f);
    g.set (Id::clarityQ, 3.0f);
    g.set (Id::voiceRange, 3.0f);
    g.set (Id::inputLpfHz, 8000.0f);
    // getDefaultValue() is normalised, so it is compared with getValue() and not with a plain
    // value.
    const auto defaultOf = [&] (const char* id)
    { return g.host.parameter (id).getDefaultValue(); };

    g.handlers.nodeReset (Node::clarity);
    g.handlers.nodeReset (Node::boxCentre);
    g.handlers.nodeReset (Node::band2);
    // The three resets together must restore these four, voice range included. The low-pass
    // frequency belongs to none of the three nodes and keeps its 8 kHz.
    for (const auto* id : { Id::clarity, Id::clarityHz, Id::clarityQ, Id::voiceRange })
        EXPECT_EQ (g.host.parameter (id).getValue(), defaultOf (id)) << id;
    EXPECT_NEAR (g.plain (Id::inputLpfHz), 8000.0f, 1.0f) << "only the node's own parameters";
    EXPECT_EQ (g.refreshes, 0);
}
