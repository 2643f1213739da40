#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

// JUCE objects that touch the message manager (timers, parameter trees) need one for the whole run.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
