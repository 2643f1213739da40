#pragma once

#include "ui/common/UiPointer.h"

/** A UiPointer that stays where the test puts it, in place of the desktop's pointer while it exists. */
class ManualUiPointer final : public UiPointer
{
public:
    juce::Point<float> screenPosition() const override { return position; }
    bool isTouch() const override { return touch; }

    /** Puts the pointer over a point of the component (in its coordinates). */
    void moveTo (const juce::Component& component, juce::Point<int> local) { position = component.localPointToGlobal (local).toFloat(); }

    juce::Point<float> position;
    bool touch = false;

private:
    UiPointer::Replacement replacement { *this };
};
