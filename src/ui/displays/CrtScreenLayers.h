#pragma once

#include "ui/common/PictureCache.h"

#include <algorithm>
#include <initializer_list>
#include <vector>

/** The two layers of a CRT display that change only with its size and its look, kept as pictures: the body beneath
    what the display shows (bezel and glass) and the cover over it (the kit's overlays and any reflections). A display
    paints its body, its content, then its cover; whatever must go between the overlays and the reflections (the
    power-on static) it paints directly while it runs. Message thread only. */
class CrtScreenLayers
{
public:
    template <typename PaintBody>
    void drawBody (juce::Graphics& g, int width, int height, PaintBody&& paintBody)
    {
        body.draw (g, width, height, paintBody);
    }

    /** `look` lists every value the cover's painting reads besides the size (switches and look settings as they are
        now); when one differs from the last paint's, the cover is painted again. */
    template <typename PaintCover>
    void drawCover (juce::Graphics& g, int width, int height, std::initializer_list<float> look, PaintCover&& paintCover)
    {
        if (! std::equal (look.begin(), look.end(), coverLook.begin(), coverLook.end()))
        {
            coverLook.assign (look);
            cover.invalidate();
        }
        cover.draw (g, width, height, paintCover);
    }

private:
    PictureCache body, cover;
    std::vector<float> coverLook;
};
