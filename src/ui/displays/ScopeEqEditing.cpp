/*
 * Gives the scope an empty tooltip in every case.
 */
#include "ui/displays/ScopeEqEditing.h"

juce::String ScopePanel::getTooltip()
{
    return {};
}
