#pragma once

#include <juce_graphics/juce_graphics.h>

/** A picture that changes only with its size, kept as an image at the pixel density it is shown at: a paint draws the
    image, and paints the picture into it first only when the size or the pixel scale changed or after invalidate().
    At a whole-pixel position the image gives the pixels a direct paint would give on a clear background; at a
    fractional one (any position, at a scale like 0.65) it is laid one to one from the nearest whole pixel. A picture that is not opaque is laid only where it holds
    something (found once, when it is painted): most such pictures are clear over most of their area. Message thread
    only. */
class PictureCache
{
public:
    /** Whether the picture covers every pixel of its area with full opacity: it is then kept with every pixel's alpha
        at 255 (as if painted over black where it does not), and laid over its whole area (in bands of rows) rather
        than by the parts that hold something. */
    enum class Coverage
    {
        partial,
        opaque
    };

    /** How the image is drawn when the context's transform is not a whole-pixel shift: the default copies it to the
        nearest whole pixel (a component at a fractional position stays sharp); a picture drawn turned or scaled asks
        for a smoother quality. */
    explicit PictureCache (Coverage pictureCoverage = Coverage::partial,
                           juce::Graphics::ResamplingQuality transformedQuality = juce::Graphics::lowResamplingQuality)
        : coverage (pictureCoverage), quality (transformedQuality)
    {
    }

    /** Draws the width x height picture at the origin; `paintPicture (juce::Graphics&)` paints it in logical units. */
    template <typename PaintPicture>
    void draw (juce::Graphics& g, int width, int height, PaintPicture&& paintPicture)
    {
        if (width <= 0 || height <= 0)
            return;
        const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        if (! holds (width, height, scale))
        {
            startPicture (width, height, scale);
            ++timesPainted;
            {
                juce::Graphics picture (image);
                picture.addTransform (juce::AffineTransform::scale (scale));
                paintPicture (picture);
            }
            finishPicture();
        }
        drawImage (g);
    }

    /** The next draw paints the picture again (into the same image, cleared, when its size holds and nobody else
        holds the image). */
    void invalidate() noexcept
    {
        if (image.isValid())
            spare = std::move (image);
        image = {};
    }

    /** From the next draw on the picture is kept with that coverage (painted again if it changed). */
    void setCoverage (Coverage pictureCoverage) noexcept
    {
        if (pictureCoverage != coverage)
            invalidate();
        coverage = pictureCoverage;
    }

    /** The image a draw at that scale would show (null before the first draw). */
    const juce::Image& getImage() const noexcept { return image; }

    /** How often the picture was painted: what was made from its pixels is out of date when this changed. */
    int paints() const noexcept { return timesPainted; }

private:
    bool holds (int width, int height, float scale) const noexcept;
    void startPicture (int width, int height, float scale);
    void finishPicture();
    void drawImage (juce::Graphics& g) const;

    Coverage coverage;
    juce::Graphics::ResamplingQuality quality;
    juce::Image image;
    juce::Image spare;              ///< the image before invalidate(), to be painted again
    juce::RectangleList<int> inked; ///< where the picture holds something (all of an opaque one, in bands of rows), in the image's pixels
    int logicalWidth = 0;
    int logicalHeight = 0;
    float pixelScale = 0.0f;
    int timesPainted = 0;
};
