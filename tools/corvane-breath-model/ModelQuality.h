#pragma once

#include "dsp/clean/breath/BreathForest.h"

#include <cstdint>
#include <span>
#include <vector>

namespace breathmodel
{

/** How a probability threshold sorts labelled rows: breaths found and non-breaths taken for breaths. */
struct ThresholdRates
{
    float threshold = 0.0f;
    double recall = 0.0;         // share of breaths at or above the threshold
    double falseAlarmRate = 0.0; // share of non-breaths at or above it
};

struct QualityMeasures
{
    int positives = 0;
    int negatives = 0;
    double auc = 0.0;        // area under the ROC curve; a tie counts half
    ThresholdRates ordinary; // at the acceptance threshold of ordinary candidates, 0.85
    ThresholdRates probe;    // at the acceptance threshold of probes, 0.92
};

constexpr float ordinaryThreshold = 0.85f;
constexpr float probeThreshold = 0.92f;

/** The area under the ROC curve of scores for labels (1 positive): the chance that a random positive scores above a
    random negative, ties counting half. 0.5 when either class is missing. */
double rocAuc (std::span<const float> scores, std::span<const std::uint8_t> labels);

ThresholdRates ratesAt (std::span<const float> scores, std::span<const std::uint8_t> labels, float threshold);

QualityMeasures measureQuality (std::span<const float> scores, std::span<const std::uint8_t> labels);

/** The forest's probability for every row. */
std::vector<float> scoreRows (const breathforest::Forest& forest, std::span<const breathforest::FeatureRow> rows);

} // namespace breathmodel
