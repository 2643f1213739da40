#pragma once

#include "support/ScopedEnvironment.h"
#include "ui/displays/scope/PlacedScope.h"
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

/** A placed scope whose parent records every repaint the scope asks for, in the parent's coordinates. Tests run its
    ticks at times after its creation. */
struct ScopeInEditor : PlacedScope
{
    explicit ScopeInEditor (int width = 568, int height = 250) : PlacedScope (width, height) { repaints.clear(); }

    /** Runs one tick with the clock at that many milliseconds after the scope was made. */
    void tickAt (double msAfterCreation)
    {
        clock.setNow (createdMs + msAfterCreation);
        UiTick::run (scope);
    }

    juce::Rectangle<int> inEditor (juce::Rectangle<int> scopeArea) const { return scopeArea + scope.getPosition(); }
    juce::Rectangle<int> plotInEditor() const { return inEditor (scope.getPlotBounds()); }

    RepaintLog repaints { editor };
};

/** A scope in the editor whose frames run from 2 s after its creation on, past the boot and settle gates: frameAt (t)
    runs the tick t seconds after the first frame time, seconds (t) is the tick's clock then. */
struct ScopeFrames : ScopeInEditor
{
    static constexpr double firstFrameMs = 2000.0;

    using ScopeInEditor::ScopeInEditor;

    void frameAt (double t) { tickAt (firstFrameMs + t * 1000.0); }
    static double seconds (double t) { return (createdMs + firstFrameMs) * 0.001 + t; }
    /** Runs frames every `step` seconds from `from` up to and including `to`. */
    void framesFrom (double from, double to, double step = 0.016)
    {
        for (int i = 0; from + i * step <= to + 1e-9; ++i)
            frameAt (from + i * step);
    }
};

/** The scope's child with that text (a pill) or name (the Master AUTO button). */
inline juce::Button& scopeButton (ScopePanel& scope, const juce::String& text)
{
    for (auto* child : scope.getChildren())
        if (auto* button = dynamic_cast<juce::Button*> (child); button != nullptr && (button->getButtonText() == text || button->getName() == text))
            return *button;
    throw std::runtime_error ("the scope has no button " + text.toStdString());
}
