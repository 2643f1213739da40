#include "ModelGenerator.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

using namespace breathmodel;

// The compiled-in breath classifier on windows the generator made from seeds its training never saw. The guards
// stand at the figures the shipped tables reached; a model made again must reach them too.
namespace
{
constexpr int heldOutWindows = 2000; // the first of the generator's held-out windows (seed 1)

const FeatureSet& heldOut()
{
    static const auto set = makeFeatureSet ({ 1, SetPlan::heldOut, heldOutWindows }, {}, 2);
    return set;
}

bool installed (const char* program)
{
    return std::system ((juce::String ("command -v ") + program + " > /dev/null 2>&1").toRawUTF8()) == 0;
}
} // namespace

TEST (ShippedBreathModel, SeparatesHeldOutBreathsFromEverythingElse)
{
    const auto& set = heldOut();
    const auto scores = scoreRows (breathforest::compiledForest, set.rows);
    const auto measures = measureQuality (scores, set.labels);

    // The shipped tables: 843 breaths and 1157 others, AUC 0.99986; at 0.85 recall 0.9383, at 0.92 recall 0.8932,
    // and no false alarm at either.
    EXPECT_GE (measures.auc, 0.9998);
    EXPECT_GE (measures.ordinary.recall, 0.938);
    EXPECT_EQ (measures.ordinary.falseAlarmRate, 0.0);
    EXPECT_GE (measures.probe.recall, 0.893);
    EXPECT_EQ (measures.probe.falseAlarmRate, 0.0);
}

class ShippedBreathModelOnSpeech : public ::testing::Test
{
protected:
    juce::TemporaryFile folderName;
    juce::File folder = folderName.getFile();

    void TearDown() override { folder.deleteRecursively(); }
};

TEST_F (ShippedBreathModelOnSpeech, TakesNoHeldOutSentenceForABreath)
{
    if (! installed ("espeak-ng") || ! installed ("sox"))
        GTEST_SKIP() << "espeak-ng and sox speak the sentences";

    const auto script = juce::File (CORVANE_SOURCE_DIR).getChildFile ("scripts/make-breath-model.sh");
    const auto command = "bash " + script.getFullPathName().quoted() + " --speech-only " + folder.getFullPathName().quoted() + " held-out";
    ASSERT_EQ (std::system (command.toRawUTF8()), 0) << command;

    const auto clips = SpeechClips::load (folder.getChildFile ("held-out"));
    ASSERT_FALSE (clips.empty());
    const auto speech = makeFeatureSet ({ 1, SetPlan::heldOutSpeech, 400 }, clips, 2);

    // The held-out breaths against the sentences.
    std::vector<float> scores;
    std::vector<std::uint8_t> labels;
    const auto& set = heldOut();
    for (size_t i = 0; i < set.size(); ++i)
        if (set.labels[i] != 0)
            scores.push_back (breathforest::predict (set.rows[i].data())), labels.push_back (1);
    for (const auto& row : speech.rows)
        scores.push_back (breathforest::predict (row.data())), labels.push_back (0);

    // The shipped tables: AUC 0.99974 and no sentence window at or above either threshold; at most one of the 400
    // may reach them, for espeak-ng versions that speak a little differently.
    const auto measures = measureQuality (scores, labels);
    EXPECT_GE (measures.auc, 0.9995);
    EXPECT_LE (measures.ordinary.falseAlarmRate, 1.0 / 400.0);
    EXPECT_LE (measures.probe.falseAlarmRate, 1.0 / 400.0);
}
