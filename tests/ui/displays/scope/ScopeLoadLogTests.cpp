/*
 * Runs the scope's timer ticks and its transform buffer check with the load log on, then compares
 * the scope's lines in the log file with the exact messages expected. Each test points TMPDIR at
 * its scratch folder first, so that the log is written and read there. Both skip themselves when
 * the log is off, and both depend on process-wide state that earlier scope activity would have
 * used up.
 */
#include <gtest/gtest.h>

#include "diagnostics/LoadLog.h"
#include "platform/EnvironmentValues.h"
#include "support/ScratchFolder.h"
#include "ui/displays/scope/ScopeSpectrum.h"
#include "ui/displays/scope/ScopeTestRig.h"

#include <array>

// The load log is switched on once per process, by its environment, and the scope counts its logged ticks across
// the process: ctest runs this suite alone in a process of its own with CORVANE_LOAD_LOG=1 (scope_load_log).

namespace
{
juce::StringArray scopeMessagesIn (const juce::File& log)
{
    juce::StringArray messages;
    // A line is cut after its first "] "; one without that mark becomes empty and is dropped.
    for (const auto& line : juce::StringArray::fromLines (log.loadFileAsString()))
        if (const auto message = line.fromFirstOccurrenceOf ("] ", false, false); message.startsWith ("ScopePanel"))
            messages.add (message);
    return messages;
}
} // namespace

using ScopeLoadLog = ScratchFolder;

TEST_F (ScopeLoadLog, TheFirstEightTicksAndEvery360thAreLoggedAndDemoModeNeitherLogsNorCounts)
{
    if (! EnvironmentValues::isExactlyOne ("CORVANE_LOAD_LOG"))
        GTEST_SKIP() << "the load log is off here; ctest runs this suite as scope_load_log";

    const ScopedEnvironment temporaryFolder ("TMPDIR", folder.getFullPathName());
    ASSERT_EQ (LoadLog::file().getParentDirectory(), folder);
    const ScopeSwitches switches;
    ScopeInEditor s;
    double ms = 1500.0;
    const auto tick = [&] (int times)
    {
        for (int i = 0; i < times; ++i)
            s.tickAt (ms += 16.0);
    };

    {
        const ScopedEnvironment demo ("CORVANE_DEMO", "1");
        tick (100);
        EXPECT_EQ (s.scope.getFramesRun(), 100);
        EXPECT_FALSE (LoadLog::file().exists());
    }
    const ScopedEnvironment noDemo ("CORVANE_DEMO", std::nullopt);
    // These ticks have the indices 0 to 720, so the last one is itself logged. Had the 100 demo
    // ticks counted, the run would start at 100 and the messages for 0 to 7 would be missing.
    tick (721);

    juce::StringArray expected;
    for (const auto i : { 0, 1, 2, 3, 4, 5, 6, 7, 360, 720 })
        expected.add ("ScopePanel::timerCallback i=" + juce::String (i));
    EXPECT_EQ (scopeMessagesIn (LoadLog::file()).joinIntoString ("\n"), expected.joinIntoString ("\n"));
}

TEST_F (ScopeLoadLog, AMisalignedTransformBufferIsRefusedAndReportedOncePerProcess)
{
    if (! EnvironmentValues::isExactlyOne ("CORVANE_LOAD_LOG"))
        GTEST_SKIP() << "the load log is off here; ctest runs this suite as scope_load_log";

    const ScopedEnvironment temporaryFolder ("TMPDIR", folder.getFullPathName());
    // With data() on a 16-byte boundary, data() + 1 lies 4 bytes past it and is misaligned for
    // certain.
    alignas (16) std::array<float, 8> buffer {};
    EXPECT_TRUE (ScopeSpectrum::workBufferUsable (buffer.data()));
    EXPECT_FALSE (LoadLog::file().exists());
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (ScopeSpectrum::workBufferUsable (buffer.data() + 1));
    EXPECT_EQ (scopeMessagesIn (LoadLog::file()), juce::StringArray ("ScopePanel: fftData not SIMD-aligned; skipping FFT"));
}
