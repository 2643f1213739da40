#pragma once

#include <juce_core/juce_core.h>

/** The text a room or breath analysis worker gathers about its run while the analysis log is switched on; at the
    points the worker chooses it is appended to "corvane_thread_log.txt" on the Desktop, a capped log with CR LF
    line endings. Switched off, it gathers and writes nothing. */
class AnalysisThreadLog
{
public:
    explicit AnalysisThreadLog (bool enabled) : on (enabled) {}

    bool isOn() const noexcept { return on; }

    /** Adds text or a number (in the framework's default text for it) while the log is on. */
    template <typename Value>
    AnalysisThreadLog& operator<< (const Value& value)
    {
        if (on)
            text << value;
        return *this;
    }

    /** Appends the text gathered so far to the log file and empties it; a failed write is ignored. */
    void write();

    /** Forgets the text gathered so far. */
    void discard() { text.clear(); }

    static constexpr const char* fileName = "corvane_thread_log.txt";

private:
    bool on;
    juce::String text;
};
