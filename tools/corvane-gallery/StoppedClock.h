#pragma once

#include "ui/common/UiClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

/** Long enough after start-up for the power-on effects of the interface to be over. */
inline constexpr double settledMs = 2000.0;

/** A clock that shows the time a card asks for. */
class StoppedClock final : public UiClock
{
public:
    juce::uint32 millisecondCounter() const override { return (juce::uint32) (juce::int64) nowMs; }
    double highResolutionMs() const override { return nowMs; }
    double nowMs = 100000.0;
};

/** A widget made and painted on a stopped clock, which the card moves on by a time before it is painted; the card's
    preparation may move it too. While it paints, an environment variable may be set (and then restored). */
template <typename Widget>
class OnStoppedClock final : public juce::Component
{
public:
    using Preparation = std::function<void (Widget&, StoppedClock&)>;

    OnStoppedClock (double paintedAfterMs, const Preparation& prepare, const char* variable = nullptr, const char* value = nullptr)
        : variableName (variable), variableValue (value)
    {
        if (prepare)
            prepare (widget, clock);
        clock.nowMs += paintedAfterMs;
        addAndMakeVisible (widget);
    }

    void resized() override { widget.setBounds (getLocalBounds()); }

    void paint (juce::Graphics&) override
    {
        if (variableName == nullptr)
            return;
        const char* previous = std::getenv (variableName);
        kept = previous != nullptr ? std::optional<juce::String> (previous) : std::nullopt;
        ::setenv (variableName, variableValue, 1);
    }

    void paintOverChildren (juce::Graphics&) override
    {
        if (variableName == nullptr)
            return;
        if (kept.has_value())
            ::setenv (variableName, kept->toRawUTF8(), 1);
        else
            ::unsetenv (variableName);
    }

private:
    StoppedClock clock;
    UiClock::Replacement replacement { clock };
    const char* variableName;
    const char* variableValue;
    std::optional<juce::String> kept;
    Widget widget;
};
