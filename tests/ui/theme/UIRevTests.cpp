/*
 * Checks the revision text: a fixed label followed by the module file's modification time, or by
 * the build date and time when there is no such time.
 */
#include <gtest/gtest.h>

#include "ui/theme/UIRev.h"

#include <regex>

namespace
{
bool matches (const juce::String& text, const char* pattern)
{
    // regex_match must cover the whole string, so extra text before or after the pattern fails
    // too.
    return std::regex_match (text.toStdString(), std::regex (pattern));
}
} // namespace

TEST (UIRev, IsTheLabelAndTheLoadedModulesTime)
{
    // This code is linked into the test executable, so that is the loaded module.
    const auto executable = juce::File::getSpecialLocation (juce::File::currentExecutableFile);
    const auto stamp = UIRev::moduleTimestamp();
    EXPECT_TRUE (matches (stamp, R"(\d{4}-\d\d-\d\d \d\d:\d\d)")) << stamp;
    EXPECT_EQ (stamp, UIRev::timestampOf (executable));
    EXPECT_EQ (UIRev::getUIRev(), "v0.1 LayoutFix2 " + stamp);
}

TEST (UIRev, TimestampIsTheFilesModificationTimeInLocalTime)
{
    const juce::TemporaryFile temporary;
    const auto file = temporary.getFile();
    ASSERT_TRUE (file.replaceWithText ("module"));
    // The 59 seconds show that the time is cut to the minute, not rounded: 23:58:59 reads 23:58.
    const juce::Time modified (2024, 2, 29, 23, 58, 59); // 29 March 2024, local time (months count from 0)
    ASSERT_TRUE (file.setLastModificationTime (modified));
    EXPECT_EQ (UIRev::timestampOf (file), "2024-03-29 23:58");

    EXPECT_EQ (UIRev::timestampOf (file.getSiblingFile ("no-such-module.so")), "");
    EXPECT_EQ (UIRev::timestampOf (juce::File()), "");
}

TEST (UIRev, WithoutAModuleTimeTheBuildDateAndTimeFollowTheLabel)
{
    const auto text = UIRev::revisionText ({});
    // The day may begin with a space, as in "Jan  2 2025", the way __DATE__ pads it.
    EXPECT_TRUE (matches (text, R"(v0\.1 LayoutFix2 [A-Z][a-z]{2} [ 123]\d \d{4} \d\d:\d\d:\d\d)")) << text;
    EXPECT_EQ (UIRev::revisionText ("2025-01-02 03:04"), "v0.1 LayoutFix2 2025-01-02 03:04");
}
