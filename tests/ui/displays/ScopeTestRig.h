#pragma once

#include "support/ScopedEnvironment.h"
#include "ui/displays/ScopePanel.h"
#include "ui/rig/ManualUiClock.h"
#include "ui/rig/RepaintLog.h"

#include <stdexcept>

/** Every environment switch the scope reads at construction, unset unless a test sets it afterwards (before it makes
    the scope). */
struct ScopeSwitches
{
    ScopedEnvironment safeMode { "CV_SAFE_MODE", std::nullopt };
    ScopedEnvironment safeUi { "CORVANE_SAFE_UI", std::nullopt };
    ScopedEnvironment screenBoot { "CV_SCREEN_BOOT", std::nullopt };
};

/** A scope at its place in an editor-sized parent on a manual clock, made at `createdMs`; the parent records every
    repaint the scope asks for, in the parent's coordinates. Tests run its ticks at times after its creation. */
struct ScopeInEditor
{
    static constexpr double createdMs = 1000.0;

    explicit ScopeInEditor (int width = 568, int height = 250)
    {
        editor.setBounds (0, 0, 840, 1140);
        editor.addAndMakeVisible (scope);
        scope.setBounds (40, 216, width, height);
        editor.setVisible (true);
        repaints.clear();
    }

    /** Runs one tick with the clock at that many milliseconds after the scope was made. */
    void tickAt (double msAfterCreation)
    {
        clock.setNow (createdMs + msAfterCreation);
        UiTick::run (scope);
    }

    juce::Rectangle<int> inEditor (juce::Rectangle<int> scopeArea) const { return scopeArea + scope.getPosition(); }
    juce::Rectangle<int> plotInEditor() const { return inEditor (scope.getPlotBounds()); }

    ManualUiClock clock { createdMs };
    juce::Component editor;
    ScopePanel scope;
    RepaintLog repaints { editor };
};

/** The scope's child with that text (a pill) or name (the Master AUTO button). */
inline juce::Button& scopeButton (ScopePanel& scope, const juce::String& text)
{
    for (auto* child : scope.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && (button->getButtonText() == text || button->getName() == text))
            return *button;
    throw std::runtime_error ("the scope has no button " + text.toStdString());
}
