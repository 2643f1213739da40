#pragma once

#include "TestPaths.h"
#include "support/ScratchFolder.h"
#include "support/SpokenVoice.h"
#include "ui/editor/PlayingEditorFixture.h"

#include <memory>
#include <optional>

/** The spoken test file, played over and over through a prepared processor while its editor ticks; skipped where
    the file cannot be spoken. */
class SpokenVoicePlaying : public ScratchFolder
{
protected:
    std::optional<juce::AudioBuffer<float>> voice;
    std::unique_ptr<PlayingEditorFixture> playing;

    void SetUp() override
    {
        ScratchFolder::SetUp();
        if (! SpokenVoice::canBeMade())
            GTEST_SKIP() << "espeak-ng and sox speak the test file";
        voice = SpokenVoice::make (juce::File (CORVANE_SOURCE_DIR), folder);
        ASSERT_TRUE (voice.has_value());
        playing = std::make_unique<PlayingEditorFixture>();
    }

    /** The file's sample at a position of the endless playback. */
    float played (juce::int64 index) const { return voice->getSample (0, (int) (index % voice->getNumSamples())); }
};
