/*
 * An unset track name must give no value from trackNameOf, and a set one must come back unchanged.
 */
#include <gtest/gtest.h>

#include "processor/TrackName.h"

TEST (TrackName, AbsentNameReadsAsNoName)
{
    juce::AudioProcessor::TrackProperties properties;
    EXPECT_FALSE (trackNameOf (properties).has_value());

    properties.name = "Lead Vox";
    ASSERT_TRUE (trackNameOf (properties).has_value());
    EXPECT_EQ (*trackNameOf (properties), "Lead Vox");
}
