#pragma once

#include "ui/render/PictureCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <vector>

/** The two layers of a CRT display that change only with its size and its look, kept as pictures: the body beneath
    what the display shows (bezel and glass) and the cover over it (the kit's overlays and any reflections). A display
    paints its body, its content, then its cover; whatever must go between the overlays and the reflections (the
    power-on static) it paints directly while it runs. Message thread only. */
class CrtScreenLayers
{
public:
    /** Gives the display what lies beneath it (`paintBeneath` paints it in the display's coordinates; an empty one
        gives nothing): its body is then kept over that, opaque, and the display is opaque, so that nothing beneath
        it is painted when it repaints. The display paints whatever it shows without a body over paintBeneath(). */
    void setBackground (juce::Component& display, std::function<void (juce::Graphics&)> paintBeneath)
    {
        beneath = std::move (paintBeneath);
        body.setCoverage (beneath ? PictureCache::Coverage::opaque : PictureCache::Coverage::partial);
        body.invalidate();
        display.setOpaque ((bool) beneath);
        display.repaint();
    }

    /** Paints what lies beneath the display, where it was given. */
    void paintBeneath (juce::Graphics& g) const
    {
        if (! beneath)
            return;
        const juce::Graphics::ScopedSaveState saved (g);
        beneath (g);
    }

    template <typename PaintBody>
    void drawBody (juce::Graphics& g, int width, int height, PaintBody&& paintBody)
    {
        body.draw (g, width, height, [&] (juce::Graphics& picture)
                   {
                       paintBeneath (picture);
                       paintBody (picture); });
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
    std::function<void (juce::Graphics&)> beneath;
};
