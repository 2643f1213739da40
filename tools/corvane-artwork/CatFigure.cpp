#include "CatFigure.h"

namespace CatFigure
{
namespace
{
/** A triangle with rounded corners, wound the way the framework winds an ellipse (clockwise on screen), so that the
    overlapping shapes of one path fill as their union. */
juce::Path roundedTriangle (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, float cornerRadius)
{
    const auto clockwise = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) > 0.0f;
    juce::Path triangle;
    if (clockwise)
        triangle.addTriangle (a, b, c);
    else
        triangle.addTriangle (a, c, b);
    return triangle.createPathWithRoundedCorners (cornerRadius);
}

juce::Point<float> mirrored (juce::Point<float> p)
{
    return p.transformedBy (mirror);
}

/** A shape on the left and its mirror image on the right. */
juce::Path bothSides (juce::Point<float> a, juce::Point<float> b, juce::Point<float> c, float cornerRadius)
{
    auto path = roundedTriangle (a, b, c, cornerRadius);
    path.addPath (roundedTriangle (mirrored (a), mirrored (b), mirrored (c), cornerRadius));
    return path;
}
} // namespace

juce::Path head()
{
    // A round crown, full cheeks and a narrower chin, wound like the ears.
    juce::Path path;
    path.startNewSubPath (500.0f, 175.0f);
    path.cubicTo (640.0f, 175.0f, 742.0f, 232.0f, 758.0f, 340.0f);
    path.cubicTo (772.0f, 432.0f, 744.0f, 522.0f, 664.0f, 572.0f);
    path.cubicTo (602.0f, 608.0f, 398.0f, 608.0f, 336.0f, 572.0f);
    path.cubicTo (256.0f, 522.0f, 228.0f, 432.0f, 242.0f, 340.0f);
    path.cubicTo (258.0f, 232.0f, 360.0f, 175.0f, 500.0f, 175.0f);
    path.closeSubPath();
    path.addPath (bothSides ({ 262.0f, 300.0f }, { 248.0f, 42.0f }, { 445.0f, 195.0f }, 28.0f)); // ears
    return path;
}

juce::Path innerEars()
{
    return bothSides ({ 292.0f, 262.0f }, { 276.0f, 108.0f }, { 402.0f, 206.0f }, 18.0f);
}

juce::Path body()
{
    juce::Path path;
    path.startNewSubPath (352.0f, 520.0f);
    path.cubicTo (300.0f, 650.0f, 212.0f, 800.0f, 224.0f, 930.0f);
    path.quadraticTo (228.0f, 966.0f, 282.0f, 966.0f);
    path.lineTo (718.0f, 966.0f);
    path.quadraticTo (772.0f, 966.0f, 776.0f, 930.0f);
    path.cubicTo (788.0f, 800.0f, 700.0f, 650.0f, 648.0f, 520.0f);
    path.closeSubPath();
    return path;
}

juce::Path tail()
{
    juce::Path path;
    path.startNewSubPath (720.0f, 935.0f);
    path.cubicTo (900.0f, 945.0f, 965.0f, 800.0f, 905.0f, 690.0f);
    path.cubicTo (868.0f, 622.0f, 880.0f, 560.0f, 935.0f, 540.0f);
    return path;
}

juce::Path band()
{
    juce::Path path;
    path.startNewSubPath (228.0f, 330.0f);
    path.cubicTo (212.0f, 30.0f, 788.0f, 30.0f, 772.0f, 330.0f);
    return path;
}

juce::Path cups()
{
    juce::Path path;
    path.addRoundedRectangle (170.0f, 265.0f, 110.0f, 190.0f, 46.0f);
    path.addRoundedRectangle (720.0f, 265.0f, 110.0f, 190.0f, 46.0f);
    return path;
}

juce::Image headMask (int width, int height, const juce::AffineTransform& toImage)
{
    juce::Image mask (juce::Image::SingleChannel, width, height, true);
    juce::Graphics g (mask);
    g.setColour (juce::Colours::white);
    g.fillPath (head(), toImage);
    return mask;
}
} // namespace CatFigure
