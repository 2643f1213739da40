/*
 * Checks that two neighbouring components repainted together reach the window as one joined
 * rectangle. The proof is in the gap between them: neither column covers it, so the plate's paint
 * sees it in the clip region only if the two areas were merged. Paint counters show that merging
 * does not paint a column twice.
 */
#include <gtest/gtest.h>

#include "ui/common/RepaintBatch.h"
#include "ui/rig/MessagePump.h"
#include "ui/rig/RealWindow.h"

namespace
{
struct Column : juce::Component
{
    int paints = 0;
    void paint (juce::Graphics& g) override
    {
        ++paints;
        g.fillAll (juce::Colours::orange);
    }
};

/** Two meter-like columns 4 px apart over a plate, their repaints batched as the editor's are. */
struct TwoColumns : juce::Component
{
    Column left, right;
    int platePaints = 0;
    bool gapPainted = false;

    TwoColumns()
    {
        setOpaque (true);
        // The component takes ownership of the batch, which is why nothing here deletes it.
        setCachedComponentImage (new RepaintBatch (*this));
        addAndMakeVisible (left);
        addAndMakeVisible (right);
        setSize (200, 340);
        left.setBounds (20, 20, 22, 300);
        right.setBounds (46, 20, 22, 300);
    }
    // Deletes the batch while the component it was built on is still whole.
    ~TwoColumns() override { setCachedComponentImage (nullptr); }

    void paint (juce::Graphics& g) override
    {
        ++platePaints;
        // The left column ends at 20 + 22 = 42 and the right one starts at 46, which leaves this
        // strip 4 px wide.
        gapPainted = gapPainted || g.clipRegionIntersects ({ 42, 20, 4, 300 });
        g.fillAll (juce::Colours::darkgrey);
    }
};
} // namespace

using RealWindowRepaintBatch = RealWindowTest;

TEST_F (RealWindowRepaintBatch, ColumnsRepaintedInOneFrameArePaintedAsOneRectangle)
{
    TwoColumns content;
    DesktopWindow window (content, "Batched repaints");
    ASSERT_TRUE (window.waitUntilShown());
    MessagePump::runUntilQuiet();

    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE (round);
        content.left.paints = content.right.paints = content.platePaints = 0;
        content.gapPainted = false;
        content.left.repaint();
        content.right.repaint();
        ASSERT_TRUE (MessagePump::runUntil ([&content]
                                            { return content.left.paints > 0 && content.right.paints > 0; },
                                            1000))
            << "a batched repaint must reach the window at the next refresh";
        EXPECT_EQ (content.left.paints, 1);
        EXPECT_EQ (content.right.paints, 1);
        EXPECT_TRUE (content.gapPainted) << "the two columns went to the window as one rectangle";
    }
}
