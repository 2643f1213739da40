/*
 * Scores feature rows with a forest and sums up how well the scores separate breaths from the
 * rest. Scores and labels are paired by index, and a nonzero label counts as a breath. The area
 * under the curve depends only on the order of the scores, while the rates depend on where they
 * lie against a fixed threshold; measureQuality joins both views.
 */
#include "ModelQuality.h"

#include <algorithm>
#include <numeric>

namespace breathmodel
{

double rocAuc (std::span<const float> scores, std::span<const std::uint8_t> labels)
{
    std::vector<size_t> order (scores.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::sort (order.begin(), order.end(), [&] (size_t a, size_t b)
               { return scores[a] < scores[b]; });

    // Mann-Whitney: the positives' mean rank, tied scores sharing the mean of their ranks.
    double positiveRanks = 0.0, positives = 0.0;
    // Each pass handles one run of equal scores, from first up to but not including last.
    for (size_t first = 0; first < order.size();)
    {
        auto last = first;
        while (last < order.size() && scores[order[last]] == scores[order[first]])
            ++last;

        // Ranks count from 1, so the run holds ranks first + 1 to last. With first = 2 and last =
        // 4 these are 3 and 4, and both rows get 3.5.
        const auto meanRank = 0.5 * (double) (first + 1 + last);
        for (auto i = first; i < last; ++i)
            if (labels[order[i]] != 0)
                positiveRanks += meanRank, positives += 1.0;
        first = last;
    }

    const auto negatives = (double) scores.size() - positives;
    if (positives == 0.0 || negatives == 0.0)
        return 0.5;
    // Subtracts the smallest rank sum the positives could have, leaving the number of pairs won. A
    // positive at 0.5 against negatives at 0.2 and 0.5 has rank 2.5, so (2.5 - 1) / 2 = 0.75: one
    // win and one tie out of two.
    return (positiveRanks - positives * (positives + 1.0) / 2.0) / (positives * negatives);
}

ThresholdRates ratesAt (std::span<const float> scores, std::span<const std::uint8_t> labels, float threshold)
{
    double found = 0.0, positives = 0.0, alarms = 0.0, negatives = 0.0;
    for (size_t i = 0; i < scores.size(); ++i)
    {
        const auto above = scores[i] >= threshold ? 1.0 : 0.0;
        if (labels[i] != 0)
            positives += 1.0, found += above;
        else
            negatives += 1.0, alarms += above;
    }
    // A class without rows gets a rate of 0 instead of a division by zero.
    return { threshold, positives > 0.0 ? found / positives : 0.0, negatives > 0.0 ? alarms / negatives : 0.0 };
}

QualityMeasures measureQuality (std::span<const float> scores, std::span<const std::uint8_t> labels)
{
    QualityMeasures measures;
    measures.positives = (int) std::count_if (labels.begin(), labels.end(), [] (std::uint8_t label)
                                              { return label != 0; });
    measures.negatives = (int) labels.size() - measures.positives;
    measures.auc = rocAuc (scores, labels);
    measures.ordinary = ratesAt (scores, labels, ordinaryThreshold);
    measures.probe = ratesAt (scores, labels, probeThreshold);
    return measures;
}

std::vector<float> scoreRows (const breathforest::Forest& forest, std::span<const breathforest::FeatureRow> rows)
{
    std::vector<float> scores;
    scores.reserve (rows.size());
    for (const auto& row : rows)
        scores.push_back (breathforest::evaluate (forest, row.data()));
    return scores;
}

} // namespace breathmodel
