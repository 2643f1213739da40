#pragma once

#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <optional>

// A fixture for the analyses' Desktop files: every test runs with a home folder of its own (removed afterwards), so
// that the files land (or not) where it can see them; demo mode is off and the analysis diagnostics switch as asked.
class DesktopHome : public ::testing::Test
{
protected:
    const juce::File home = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("corvane-home-" + juce::Uuid().toString());
    const juce::File desktop = home.getChildFile ("Desktop");
    std::optional<ScopedEnvironment> homeVariable, demo, analysisLog;

    void SetUp() override
    {
        home.createDirectory();
        homeVariable.emplace ("HOME", home.getFullPathName());
        demo.emplace ("CORVANE_DEMO", std::nullopt);
        switchDiagnostics (false);
    }

    void TearDown() override { home.deleteRecursively(); }

    /** Sets CORVANE_ANALYSIS_LOG to "1" or unsets it; switching on also makes the Desktop folder. */
    void switchDiagnostics (bool on)
    {
        analysisLog.reset();
        analysisLog.emplace ("CORVANE_ANALYSIS_LOG", on ? std::optional<juce::String> ("1") : std::nullopt);
        if (on)
            desktop.createDirectory();
    }

    juce::String desktopText (const char* name) const { return desktop.getChildFile (name).loadFileAsString(); }
};
