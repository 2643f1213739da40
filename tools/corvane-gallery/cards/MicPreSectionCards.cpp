/*
 * Registers one gallery row of panels built from parameter values: each call of micPrePanel packs
 * six settings into a factory, and addRow receives the three factories in the order the title
 * names them.
 */
#include "SectionPanelCards.h"

#include "parameters/ParameterIds.h"
#include "ui/sections/MicPreSection.h"

// The Mic Pre panel over parameters of its own: switched on with a driven Transformer, and switched off.
namespace
{
using namespace ParameterIds;

std::function<std::unique_ptr<juce::Component>()> micPrePanel (bool on, float type, float focus, float drive, float mix, bool autoGain)
{
    // The arguments are captured by value because the factory outlives this call. Switches travel
    // as floats, so true becomes 1.0f and false 0.0f.
    return [=]
    {
        return std::make_unique<SectionPanelCards::PanelOnItsTree<MicPreSection>> (SectionPanelCards::Values {
            { micPreOn, on ? 1.0f : 0.0f },
            { micPreType, type },
            { micPreMode, focus },
            { micPreDrive, drive },
            { micPreMix, mix },
            { micPreAutoGain, autoGain ? 1.0f : 0.0f } });
    };
}
} // namespace

void addMicPreSectionCards (GalleryCards& cards)
{
    SectionPanelCards::addRow (cards,
                               "Mic Pre: on (Transformer, High, drive 45%, mix 80%), on (Solid State, AUTO GAIN off), switched off",
                               { micPrePanel (true, 1.0f, 2.0f, 0.45f, 0.8f, true), micPrePanel (true, 2.0f, 0.0f, 0.2f, 1.0f, false), micPrePanel (false, 0.0f, 1.0f, 0.3f, 1.0f, true) });
}
