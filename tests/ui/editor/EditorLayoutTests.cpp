/*
 * Pins down the editor's geometry and how its panels connect to the processor. The first tests
 * compare the fixed rectangles with literal numbers, then check that the real children sit in the
 * same places, moved right by the left rail, and in the right order from back to front. The panel
 * tests set parameters, analysis state or sample rate on the processor, open the editor, and look
 * for the effect in the panel; some also act on a panel and look for the write in the processor.
 * The rest cover the opaque background and the layout debug key.
 */
#include <gtest/gtest.h>

#include "editor/EditorLayout.h"
#include "parameters/ParameterIds.h"
#include "ui/editor/EditorFixture.h"
#include "ui/rig/Painting.h"
#include "ui/rig/Snapshots.h"
#include "ui/sections/CleanSection.h"
#include "ui/sections/DeEsserSection.h"
#include "ui/sections/EqSection.h"
#include "ui/sections/InputSection.h"

namespace
{
using R = juce::Rectangle<int>;

// In JUCE a higher child index is further in front and 0 is at the back, so the tests compare
// indices to check what covers what. A component that is not a child gives -1.
int indexOf (juce::Component& parent, juce::Component& child) { return parent.getIndexOfChildComponent (&child); }
} // namespace

TEST (EditorLayout, TheFixedAreasInTheirOrder)
{
    const auto rects = EditorLayout::makeRects();
    EXPECT_EQ (rects.full, R (0, 0, 788, 1140));
    EXPECT_EQ (rects.sections, R (14, 478, 568, 648));
    // 788 plus a rail on each side makes the width of 840 that the next test expects, so a rail is
    // 26 wide.
    EXPECT_EQ (rects.full.getWidth() + 2 * EditorLayout::railWidth, EditorLayout::editorWidth);

    // Panels are 278 x 153 with gaps of 12. The columns therefore start at 14 and 14 + 290 = 304,
    // and the rows lie 165 apart: 478, 643, 808 and 973. The last row ends at 1126, where the
    // meter strip ends too. The order counts, as the entries are compared by index.
    const struct
    {
        const char* name;
        R area;
    } expected[] = { { "header", { 14, 14, 760, 190 } }, { "scope", { 14, 216, 568, 250 } }, { "meterStrip", { 604, 211, 160, 915 } }, { "input", { 14, 478, 278, 153 } }, { "clean", { 304, 478, 278, 153 } }, { "micPre", { 14, 643, 278, 153 } }, { "eq", { 304, 643, 278, 153 } }, { "deEsser", { 14, 808, 278, 153 } }, { "dynamics", { 304, 808, 278, 153 } }, { "tape", { 14, 973, 278, 153 } }, { "output", { 304, 973, 278, 153 } } };
    // An assertion, because the loop below indexes debugRects by the length of the expected table.
    ASSERT_EQ (rects.debugRects.size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        EXPECT_EQ (rects.debugRects[i].name, expected[i].name) << i;
        EXPECT_EQ (rects.debugRects[i].area, expected[i].area) << expected[i].name;
    }
    for (const auto& debugRect : rects.debugRects)
        EXPECT_TRUE (rects.full.contains (debugRect.area)) << debugRect.name;
}

TEST (EditorLayout, TheEditorPlacesItsChildrenRightOfTheLeftRail)
{
    EditorFixture f;
    auto& e = *f.editor;
    EXPECT_EQ (e.getWidth(), 840);
    EXPECT_EQ (e.getHeight(), 1140);
    // The x values are those of the fixed areas plus the 26 of the rail: 14 becomes 40 and 604
    // becomes 630.
    EXPECT_EQ (e.getHeaderBar().getBounds(), R (40, 14, 760, 190));
    EXPECT_EQ (e.getScopeArea().getBounds(), R (40, 216, 568, 250));
    EXPECT_EQ (e.getMeterStripArea().getBounds(), R (630, 211, 160, 915));

    const char* titles[] = { "INPUT", "CLEAN", "MIC PRE", "EQ", "DE-ESSER", "DYNAMICS", "TAPE", "OUTPUT" };
    for (int i = 0; i < 8; ++i)
    {
        auto& panel = e.getPanel (i);
        EXPECT_EQ (panel.getTitle(), titles[i]);
        // The index and the section id are the same number, which the other tests lean on when
        // they fetch a panel by index and cast it.
        EXPECT_EQ ((int) panel.sectionId, i);
        // Even panels go left and odd ones right, two to a row. Panel 5, DYNAMICS, is in row 2 on
        // the right: x is 330 and y is 478 + 2 x 165 = 808.
        EXPECT_EQ (panel.getBounds(), R (i % 2 == 0 ? 40 : 330, 478 + (i / 2) * 165, 278, 153)) << titles[i];
        EXPECT_TRUE (panel.isVisible());
        EXPECT_FALSE (panel.isOpaque());
    }

    const auto header = indexOf (e, e.getHeaderBar()), meters = indexOf (e, e.getMeterStripArea());
    EXPECT_EQ (meters, header + 1) << "the meter strip, then the header, in front of the rest";
    for (int i = 0; i < 8; ++i)
        EXPECT_LT (indexOf (e, e.getPanel (i)), header);
    EXPECT_LT (indexOf (e, e.getScopeArea()), header);

    Snapshots::save (Painting::of (e).image, "editor_shell");
}

TEST (EditorLayout, TheEditorIsOpaqueForItsOwnPaintCoversEveryPixel)
{
    // Nothing behind an opaque component is painted: a pixel its own paint left uncovered would show garbage.
    EditorFixture f;
    auto& e = *f.editor;
    EXPECT_TRUE (e.isOpaque());
    // At 0.65 the image is a whole 546 x 741 pixels, but edges inside it fall between pixels: 14
    // becomes 9.1. Two shapes that meet at such an edge could leave a pixel partly transparent.
    for (const auto scale : { 1.0f, 0.65f, 2.0f })
    {
        // Cleared to transparent at the start, so a pixel that the paint misses or only partly
        // covers keeps an alpha below 255.
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) e.getWidth() * scale), juce::roundToInt ((float) e.getHeight() * scale), true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (scale));
            // paint() is called directly, so no child is drawn and none can hide a gap in the
            // editor's own background. The inner scope ends the Graphics object before the pixels
            // are read.
            e.paint (g);
        }
        int uncovered = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                uncovered += image.getPixelAt (x, y).getAlpha() < 255 ? 1 : 0;
        EXPECT_EQ (uncovered, 0) << "at scale " << scale;
    }
}

TEST (EditorLayout, TheInputPanelWorksOnTheProcessorsParameters)
{
    // The editor is opened only after the parameters are set, so the panel has to take up values
    // that were there before it.
    EditorFixture f { false };
    for (const auto& [id, plainValue] : { std::pair { ParameterIds::inputHpfEnable, 1.0f }, std::pair { ParameterIds::inputHpfHz, 150.0f }, std::pair { ParameterIds::inputLpfEnable, 1.0f }, std::pair { ParameterIds::inputLpfHz, 5000.0f } })
    {
        auto& parameter = *f.processor.parameters.getParameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }
    auto& input = dynamic_cast<InputSection&> (f.open().getPanel (0));
    EXPECT_TRUE (input.isPhoneShortcutActive());
    EXPECT_TRUE (input.getShortcutChip (InputFilterShortcuts::Shortcut::phone).getToggleState());
    // The tolerance allows for rounding on the way from 5000 Hz to the 0..1 range and back.
    EXPECT_NEAR (input.getKnob (InputSection::Knob::lowPass).getValue(), 5000.0, 0.01);

    // The chip's own callback is called, and its effect is read from the processor, which shows
    // that the panel writes to the same parameters it was filled from.
    input.getShortcutChip (InputFilterShortcuts::Shortcut::flat).onClick();
    EXPECT_EQ (f.processor.parameters.getRawParameterValue (ParameterIds::inputLpfEnable)->load(), 0.0f);
}

TEST (EditorLayout, TheCleanPanelFollowsTheProcessorsAnalyses)
{
    EditorFixture f { false };
    for (const auto& [id, plainValue] : { std::pair { ParameterIds::cleanOn, 1.0f }, std::pair { ParameterIds::mode, 1.0f }, std::pair { ParameterIds::cleanModeView, 1.0f } })
    {
        auto& parameter = *f.processor.parameters.getParameter (id);
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }
    auto& clean = dynamic_cast<CleanSection&> (f.open().getPanel (1));
    // The lock checked next belongs to the selected tool, so the test first makes sure that deroom
    // is the one in view.
    ASSERT_EQ (clean.selectedTool(), CleanTool::deroom);
    EXPECT_TRUE (clean.isToolLocked());

    // A reference into the processor's own analysis state. Setting it by hand stands for an
    // analysis that has finished, without feeding any audio.
    auto& room = f.processor.editorContext().analyses.room;
    room.state = ZuvovIvez::AnalyzerState::Ready;
    UiTick::run (*f.editor);
    EXPECT_FALSE (clean.isToolLocked()) << "a finished analysis unlocks within one editor tick";
    room.state = ZuvovIvez::AnalyzerState::Idle;
}

TEST (EditorLayout, TheDeEsserPanelHearsTheProcessorsAnalysisInputAtItsRate)
{
    // Not prepared yet: the panel keeps its own 48 kHz.
    {
        EditorFixture f;
        const auto& deEsser = dynamic_cast<DeEsserSection&> (f.editor->getPanel (4));
        EXPECT_EQ (deEsser.analysisSampleRate(), 48000.0);
        // 576000 samples are 12 s at 48 kHz. The second editor, at 96 kHz, needs 1152000 for the
        // same 12 s, so the capture is sized by time and not by a fixed count.
        EXPECT_EQ (deEsser.rollingCapture().size(), 576000);
    }

    EditorFixture f { false };
    // Set before open(), so that the panel finds the processor's rate when it is created.
    f.processor.setRateAndBufferSizeDetails (96000.0, 512);
    auto& deEsser = dynamic_cast<DeEsserSection&> (f.open().getPanel (4));
    EXPECT_EQ (deEsser.analysisSampleRate(), 96000.0);
    EXPECT_EQ (deEsser.rollingCapture().size(), 1152000);

    // A constant 0.1 has the same peak and RMS, so the expected level does not depend on which of
    // them is measured.
    const std::vector<float> voice (700, 0.1f);
    f.processor.editorContext().fifos.deesserInput.push (voice.data(), 700);
    // The pushed samples reach the capture on the panel's tick; one tick has to take all 700.
    UiTick::run (deEsser);
    EXPECT_EQ (deEsser.rollingCapture().fill(), 700);
    EXPECT_NEAR (deEsser.analysisLevel(), 0.1f, 1e-6f);
}

TEST (EditorLayout, TheEqPanelWorksOnTheProcessorsParameters)
{
    EditorFixture f { false };
    auto& parameter = *f.processor.parameters.getParameter (ParameterIds::eqMode);
    // Mode 2 is the colour view here, and choosing the cleanup job below writes mode 1.
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (2.0f));
    auto& eq = dynamic_cast<EqSection&> (f.open().getPanel (3));
    EXPECT_TRUE (eq.getCharacterSelector().isVisible());
    EXPECT_TRUE (eq.getEqOverlayState (20.0f, 20000.0f, 105.0f, 3000.0f, 10000.0f, 1.0f, 0.7f, 0.707f).colourView);

    // Sent synchronously, so the parameter is already written when the next line reads it.
    eq.getJobSelector().setSelectedId ((int) EqJob::cleanup, juce::sendNotificationSync);
    EXPECT_EQ (f.processor.parameters.getRawParameterValue (ParameterIds::eqMode)->load(), 1.0f);
}

TEST (EditorLayout, DebugKeyMovesTheScopeInFrontAndBehindThePanels)
{
    EditorFixture f;
    auto& e = *f.editor;
    // The highest child index among the eight panels. A scope above it is in front of every panel,
    // wherever the panels stand among themselves.
    const auto panelsTop = [&]
    {
        int top = -1;
        for (int i = 0; i < 8; ++i)
            top = juce::jmax (top, indexOf (e, e.getPanel (i)));
        return top;
    };
    // The meter strip has to stay directly in front of the header, whichever way the scope moves.
    const auto frontPair = [&]
    { return indexOf (e, e.getMeterStripArea()) == indexOf (e, e.getHeaderBar()) + 1; };

    // Both the small and the capital letter work as the key. Each is pressed twice, once to show
    // the debug layout and once to hide it, so the second key starts from the same state as the
    // first.
    const juce::KeyPress presses[] = { juce::KeyPress ('d', {}, 'd'), juce::KeyPress ('D', juce::ModifierKeys::shiftModifier, 'D') };
    for (const auto& press : presses)
    {
        ASSERT_TRUE (e.keyPressed (press));
        EXPECT_TRUE (e.isLayoutDebugVisible());
        EXPECT_GT (indexOf (e, e.getScopeArea()), panelsTop());
        EXPECT_TRUE (frontPair());

        ASSERT_TRUE (e.keyPressed (press));
        EXPECT_FALSE (e.isLayoutDebugVisible());
        EXPECT_EQ (indexOf (e, e.getScopeArea()), 0) << "behind all other children";
        EXPECT_TRUE (frontPair());
    }

    // Returning false lets JUCE offer the key elsewhere, so shortcuts with Ctrl, Alt or Command
    // and the space bar are not swallowed by the editor. Outside macOS, JUCE's command modifier is
    // the Ctrl key, so the first and third entries are then the same press.
    const juce::KeyPress passedOn[] = { juce::KeyPress ('d', juce::ModifierKeys::ctrlModifier, 'd'),
                                        juce::KeyPress ('d', juce::ModifierKeys::altModifier, 'd'),
                                        juce::KeyPress ('d', juce::ModifierKeys::commandModifier, 'd'),
                                        juce::KeyPress ('e', {}, 'e'),
                                        juce::KeyPress (juce::KeyPress::spaceKey, {}, ' ') };
    for (const auto& press : passedOn)
    {
        EXPECT_FALSE (e.keyPressed (press)) << press.getTextDescription();
        EXPECT_FALSE (e.isLayoutDebugVisible()) << press.getTextDescription();
    }
}
