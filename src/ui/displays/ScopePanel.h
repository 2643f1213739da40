#pragma once

#include <juce_core/juce_core.h>

/** The spectrum scope of the editor. What the section panels send it when the user turns one of their controls. */
class ScopePanel
{
public:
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
};
