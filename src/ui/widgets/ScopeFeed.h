#pragma once

#include <juce_core/juce_core.h>

#include <array>

/** What the panels and the editor feed the spectrum scope: a section's focus report with what it is about, and the
    EQ as the scope shows it. The scope (ScopePanel) takes these names as its own; a panel that only reports to it
    includes this header rather than the scope's, so that it does not depend on the scope. */
struct ScopeFeed
{
    /** What a section's focus report is about; the scope draws some kinds in a way of their own and shows the label
        of the others. */
    enum OverlayKind : int
    {
        inputHighPass = 1,  ///< the input high-pass cut-off
        inputLowPass = 2,   ///< the input low-pass cut-off
        frequencyBand = 3,  ///< a frequency-centred EQ, cleanup or de-esser control
        eqBody = 4,         ///< the EQ body band
        eqAirAndColour = 5, ///< the EQ air band and the colour amounts
        dynamics = 6,       ///< the dynamics controls and their AUTO
        micPreAndTape = 7,  ///< the mic pre and tape controls and their AUTO
        cleanGate = 8,      ///< the cleanup gate
        levelOrAutoText = 9 ///< anything else: a level, an AUTO text, a power switch
    };

    /** A section's focus report. A band is loHz..hiHz; only when both are 0 does centreHz ± widthHz / 2 describe
        one (the panels leave these two at 0). */
    struct FocusEvent
    {
        juce::String section; ///< the panel's title
        juce::String label;
        float centreHz = 0.0f;
        float widthHz = 0.0f;
        OverlayKind kind = levelOrAutoText;
        float loHz = 0.0f;
        float hiHz = 0.0f;
        float norm = 0.0f;    ///< the control's value, 0..1
        double timeSec = 0.0; ///< when it was sent, on the interface's high-resolution clock
    };

    /** The shape of an EQ band, fixed or parametric. */
    enum BandType : int
    {
        bell = 0,
        lowShelf = 1,
        highShelf = 2,
        lowCut = 3,
        highCut = 4
    };

    /** The EQ as the scope shows it: built by the EQ panel, completed by the editor, copied in on every editor tick. */
    struct EqOverlayState
    {
        /** One parametric band. */
        struct Band
        {
            bool on = false;
            float hz = 1000.0f;
            float gainDb = 0.0f;
            float q = 1.0f;
            int type = bell;

            bool operator== (const Band&) const = default;
        };

        bool enabled = false; ///< the EQ section is on
        float hpfHz = 20.0f;  ///< the input high-pass and low-pass cut-offs
        float lpfHz = 20000.0f;
        float bodyGainDb = 0.0f;
        float clarityGainDb = 0.0f;
        float airGainDb = 0.0f;
        float bodyHz = 105.0f;
        float clarityHz = 3000.0f;
        float airHz = 10000.0f;
        float bodyQ = 1.0f;
        float clarityQ = 0.7f;
        float airQ = 0.707f;
        int bodyType = bell;
        int clarityType = bell;
        int airType = highShelf;
        bool cleanupView = false; ///< the EQ panel shows its cleanup page
        float mudAmount = 0.0f;   ///< the MUD and BOX knobs; a cut counts above 0.01
        float boxAmount = 0.0f;
        float cleanupSelector = 0.5f; ///< two further cleanup-page values, passed on to the overlay
        float cleanupExtra = 0.0f;
        float mudHz = 250.0f; ///< the cleanup centres
        float boxHz = 800.0f;
        float mudCutDb = 0.0f; ///< the present MUD and BOX cut of the chain in use, 0 or negative
        float boxCutDb = 0.0f;
        bool colourView = false; ///< the EQ panel shows its colour page
        std::array<float, 4> colourAmounts {};
        float colourLive = 0.0f;
        std::array<float, 4> colourReadings {};
        float autoMudHz = 0.0f; ///< the centres the EQ AUTO's cleanup detection last found; 0 until it finds any
        float autoBoxHz = 0.0f;
        float autoMarkerFade = 0.0f; ///< 1 when an EQ or Colour AUTO result was applied, then fading
        std::array<Band, 8> bands {};

        bool operator== (const EqOverlayState&) const = default;
    };
};
