#pragma once

#include "bridge/EditorContext.h"
#include "ui/sections/OutputSection.h"

/** What the editor's tick shows on the Output panel: the limiter's gain reduction in its meter and, on the AUTO chip,
    whether a learned output trim is in force. Message thread only. */
namespace OutputPanelFeed
{
/** What one tick reads of the processor. */
struct Reading
{
    bool outputOn = false;
    bool limiterOn = false;
    float limiterReadingDb = 0.0f; ///< the limiter's gain reduction as the meter bus carries it (its sign ignored)
    float learnedTrim = 1.0f;      ///< Output Auto's learned trim, a linear gain
};

/** The limiter's gain reduction in dB, positive; a reading that is not finite counts as 0 dB. */
float reductionDb (const Reading& reading);

/** The switches from the parameters, the limiter's reading from the meter bus, the learned trim. */
Reading read (const EditorContext& context);

/** With the section and the limiter on, the meter's target is the reduction over 24 dB (at most 1) and the meter is
    active and drawn live; otherwise its target is 0 and it is neither. A reading that is not finite counts as 0 dB.
    The hidden reduction label reads the reduction with one decimal and " dB" from 0.1 dB while active, else nothing.
    The AUTO chip shows a learned trim more than 0.012 away from unity while no match runs. */
void apply (OutputSection& panel, const Reading& reading);
} // namespace OutputPanelFeed
