#pragma once

#include "dsp/clean/breath/BreathForest.h"

#include <array>
#include <cstdint>
#include <vector>

/** A hand-built three-tree forest in the compiled-in table format, editable per test:
    tree 0 (root 0): feature 0 <= 0.5 ? leaf 0.219 : leaf 0.1
    tree 1 (root 3): a root that is a leaf, 0.262
    tree 2 (root 4): feature 1 <= 2 ? (feature 2 <= -1 ? leaf 0.04 : leaf 0.3) : leaf 0.15
    followed by two all-zero entries that no tree reaches. */
struct TinyForest
{
    std::vector<std::uint32_t> treeBase { 0, 3, 4 };
    std::vector<std::uint8_t> feature { 0, 255, 255, 255, 1, 2, 255, 255, 255, 0, 0 };
    std::vector<float> thresh { 0.5f, 0.219f, 0.1f, 0.262f, 2.0f, -1.0f, 0.04f, 0.3f, 0.15f, 0.0f, 0.0f };
    std::vector<std::uint16_t> childT { 1, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0 };
    std::vector<std::uint16_t> childF { 2, 0, 0, 0, 4, 3, 0, 0, 0, 0, 0 };

    breathforest::Forest view() const { return { treeBase, feature, thresh, childT, childF }; }

    /** Every leaf of the forest set to one value. */
    void setLeaves (float value)
    {
        for (size_t node = 0; node < feature.size(); ++node)
            if (feature[node] == 255)
                thresh[node] = value;
    }
};

/** The leaves' sum the way the forest must add them: in single precision, tree by tree. */
inline float treeOrderSum (std::initializer_list<float> leaves)
{
    float sum = 0.0f;
    for (const auto leaf : leaves)
        sum += leaf;
    return sum;
}
