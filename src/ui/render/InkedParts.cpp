#include "ui/render/InkedParts.h"

#include <algorithm>
#include <vector>

juce::RectangleList<int> inkedParts (const juce::Image& image, juce::int64* inkedArea)
{
    constexpr int stripRows = 8, blockColumns = 16;
    constexpr int joinedBlocks = 4; // clear blocks between two runs of a strip that are laid rather than split there
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    const auto blocks = (pixels.width + blockColumns - 1) / blockColumns;
    struct Block
    {
        int first, last; ///< the strip's first and last inked column in the block (none: first past last)
    };
    std::vector<Block> inked ((size_t) blocks);
    juce::RectangleList<int> parts;
    juce::int64 area = 0;
    for (int top = 0; top < pixels.height; top += stripRows)
    {
        const auto bottom = std::min (pixels.height, top + stripRows);
        std::fill (inked.begin(), inked.end(), Block { pixels.width, -1 });
        for (int row = top; row < bottom; ++row)
        {
            const auto* line = reinterpret_cast<const juce::uint32*> (pixels.getLinePointer (row));
            for (int column = 0; column < pixels.width; ++column)
                if (line[column] != 0)
                {
                    auto& block = inked[(size_t) (column / blockColumns)];
                    block.first = std::min (block.first, column);
                    block.last = std::max (block.last, column);
                }
        }
        int runStart = -1, runEnd = -1; // the run gathered so far: its first block and its last inked one
        const auto addRun = [&]
        {
            const auto left = inked[(size_t) runStart].first, width = inked[(size_t) runEnd].last + 1 - left;
            parts.addWithoutMerging ({ left, top, width, bottom - top });
            area += (juce::int64) width * (bottom - top);
        };
        for (int block = 0; block < blocks; ++block)
        {
            if (inked[(size_t) block].last < 0)
                continue;
            if (runStart >= 0 && block - runEnd > joinedBlocks)
            {
                addRun();
                runStart = -1;
            }
            if (runStart < 0)
                runStart = block;
            runEnd = block;
        }
        if (runStart >= 0)
            addRun();
    }
    if (inkedArea != nullptr)
        *inkedArea = area;
    return parts;
}
