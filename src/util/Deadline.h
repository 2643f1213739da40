#pragma once

#include <juce_core/juce_core.h>

/** The end of a time budget on the monotonic millisecond clock, for work that must give up rather than run on. */
class Deadline
{
public:
    explicit Deadline (double budgetMs)
        : budget (budgetMs), end (juce::Time::getMillisecondCounterHiRes() + budgetMs)
    {
    }

    bool hasPassed() const { return juce::Time::getMillisecondCounterHiRes() >= end; }
    double budgetMs() const { return budget; }

private:
    double budget;
    double end;
};
