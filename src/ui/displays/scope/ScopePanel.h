#pragma once

#include "ui/common/UiTick.h"
#include "ui/common/UiTimer.h"
#include "ui/widgets/ScopeFeed.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

template <int N>
class SpscSampleFifo;
struct ScopeOverlayAnimation;
struct ScopeDynamicsHistory;
struct ScopeEqEditing;
struct ScopeSpectrum;
struct ScopePaintCaches;
struct ScopeFrameRepaint;
class ScopePlotSurface;

/** The spectrum scope of the editor: a CRT screen under a top bar with the IN/OUT source pills, the Master AUTO
    button and the HOLD pill. It shows the input or the output spectrum, lays the focused section's overlay over it
    and lets the user drag the EQ and filter nodes.

    The panel builds its children and defaults, reads its environment switches and starts its own timer (60 Hz,
    15 Hz in safe mode). The editor then points it at the processor's sample FIFOs, gives it the sample rate and
    installs the callbacks; every gesture goes out through those callbacks, the panel writes no parameter itself.

    Each body of work the tick runs keeps its state in a record and a source file of its own (the spectrum, the
    overlay animation, the dynamics history, the EQ editing); this header only names them, so that section panels,
    which include it, do not depend on them. Times come from UiClock. Message thread only. */
class ScopePanel : public juce::Component,
                   public juce::TooltipClient,
                   public ScopeFeed,
                   private UiTimer
{
public:
    /** Whose spectrum the screen shows. */
    enum class ScopeMode : int
    {
        input = 0, ///< the plug-in's input (IN pill, teal)
        output = 1 ///< the processed output (OUT pill, orange)
    };

    /** A node of the EQ view that the mouse can grab. */
    enum class DraggedNode : int
    {
        none = 0,
        highPass = 1,
        lowPass = 2,
        body = 3,
        clarity = 4,
        air = 5,
        mudCentre = 6,
        boxCentre = 7,
        band1 = 8, ///< the parametric bands 1..8 follow: band index = value - 8
        band2,
        band3,
        band4,
        band5,
        band6,
        band7,
        band8
    };

    /** One mouth-click mark on the plot. */
    struct ClickMarker
    {
        double time = 0.0;  ///< seconds on the interface's high-resolution clock
        float level = 0.0f; ///< 0..1
        float x = 0.0f;     ///< 0..1 across the plot
    };

    /** The IN, OUT and HOLD switches of the top bar: a pill lit in its accent colour while on. It toggles on a click,
        takes no keyboard focus and looks the same whether the mouse is over it or not. */
    class PillToggle : public juce::ToggleButton
    {
    public:
        explicit PillToggle (const juce::String& caption);

        /** The colour of the lit pill (teal unless told otherwise). */
        juce::Colour accentColour;

    protected:
        void paintButton (juce::Graphics&, bool highlighted, bool down) override;
    };

    /** The Master AUTO button in the middle of the top bar. */
    class MasterAutoButton;

    /** Where the mouse is, in whole pixels of the panel, and whether the panel is on screen. */
    struct Pointer
    {
        juce::Point<int> position;
        bool showing = false;
    };

    ScopePanel();
    ~ScopePanel() override;

    /** Called after the source changed. */
    std::function<void (ScopeMode)> onModeChanged;
    /** The Master AUTO button's two actions. */
    std::function<void()> onMasterAutoStart;
    std::function<void()> onMasterAutoRevert;
    /** The node gestures: each drag step; a double-click on a fixed node; a double-click on the empty plot; a
        double-click on a parametric band (0..7); a type picked from a node's menu (0..4); the wheel over a node. */
    std::function<void (DraggedNode, float hz, float gainDb)> onNodeDragged;
    std::function<void (DraggedNode)> onNodeReset;
    std::function<void (float hz, float gainDb)> onBandAdded;
    std::function<void (int band)> onBandRemoved;
    std::function<void (DraggedNode, int type)> onBandTypeChosen;
    std::function<void (DraggedNode, float q)> onNodeQChanged;

    /** The sample sources, set once by the editor (null until then): the plug-in's input and output, and the chain's
        signal before and after its Mic Pre stage. */
    SpscSampleFifo<32768>* inputFifo = nullptr;
    SpscSampleFifo<32768>* outputFifo = nullptr;
    SpscSampleFifo<32768>* micPreInFifo = nullptr;
    SpscSampleFifo<32768>* micPreOutFifo = nullptr;
    /** The rate of the analysed audio, kept up to date by the editor. */
    double sampleRate = 48000.0;

    /** Reads the pointer for hover, tooltips and the hover readout. Unset: where the mouse was last seen over the
        panel (or dragging from it) and whether the panel is showing with the mouse over it, as its mouse events told
        it, so that a frame asks the display nothing. Tests put a pointer of their own here. */
    std::function<Pointer()> pointerSource;
    Pointer pointer() const;

    /** Switches the source. The other source clears the sample history and spectra, sets the pills without
        notifying them, calls onModeChanged and repaints; the current one changes nothing. */
    void setMode (ScopeMode);
    /** Takes in a section's focus report, stamped with the panel's own clock, and repaints the plot. Every report,
        even one like the last, restarts the focus times. */
    void setFocus (const FocusEvent&);
    /** Runs the timer at 60 Hz again after the editor changed the processing mode; nothing in safe mode or once the
        timer has stopped for good after the boot. */
    void restartFrameTimer();
    /** Takes the transform of the processing mode (2048 points in LIVE, 4096 in POST) when it is not the one in use:
        the spectrum moves to the new size, the frame count starts over and the timer runs at 60 Hz again (as
        restartFrameTimer). Nothing when the mode's transform is in use. */
    void setLiveFft (bool live);

    ScopeMode getMode() const noexcept { return currentMode; }
    const std::optional<FocusEvent>& getFocus() const noexcept { return currentFocus; }
    double getFocusStartTime() const noexcept { return focusStartTime; }
    double getFocusTouchTime() const noexcept { return focusTouchTime; }
    /** The focus readout's opacity as the latest paint left it. */
    float getFocusAlpha() const noexcept { return focusAlpha; }
    bool isBootActive() const noexcept { return bootActive; }
    bool isHoldEnabled() const noexcept { return holdEnabled; }
    bool isSafeMode() const noexcept { return safeMode; }
    juce::Rectangle<int> getTopBarBounds() const noexcept { return topBarBounds; }
    juce::Rectangle<int> getScreenBounds() const noexcept { return screenBounds; }
    juce::Rectangle<int> getPlotBounds() const noexcept { return plotBounds; }
    /** The time step of the latest tick, in seconds. */
    double getFrameDt() const noexcept { return frameDt; }
    /** How many ticks ran the whole frame (past the boot and settle gates). */
    int getFramesRun() const noexcept { return framesRun; }

    /** The shown source's sample history and spectra. */
    ScopeSpectrum& getSpectrum() noexcept { return *spectrum; }
    const ScopeSpectrum& getSpectrum() const noexcept { return *spectrum; }
    /** The section views the editor writes on each of its ticks, and what the frame makes of them. */
    ScopeOverlayAnimation& getOverlayAnimation() noexcept { return *overlays; }
    const ScopeOverlayAnimation& getOverlayAnimation() const noexcept { return *overlays; }
    /** The Dynamics view the editor writes, with its smoothing, holds and history. */
    ScopeDynamicsHistory& getDynamicsHistory() noexcept { return *dynamicsHistory; }
    const ScopeDynamicsHistory& getDynamicsHistory() const noexcept { return *dynamicsHistory; }
    /** The EQ view and the state of its curve. */
    ScopeEqEditing& getEqEditing() noexcept { return *eqEditing; }
    const ScopeEqEditing& getEqEditing() const noexcept { return *eqEditing; }

    /** Adds a mouth-click mark to the de-click view. Marks older than 1.2 s go and at most the newest 64 stay, so
        the list stays bounded while no frame removes marks (safe mode, a stopped timer). Allocates nothing. */
    void appendClickMarker (const ClickMarker&);

    /** Takes the editor's EQ view and marks the curve for rebuilding when anything moved beyond what the eye can
        see (flags, types and switched bands exactly; the filter cut-offs by 0.1 Hz, other frequencies by 1 Hz, gains
        and amounts by 0.01, Q by 0.005). The present cleanup cuts and colour readings are taken without a test
        (their smoothed copies decide), the AUTO markers never mark the curve. Does not repaint. */
    void setEqOverlayState (const EqOverlayState&);
    /** Where a node sits on the plot; (0, 0) for none or when the plot is empty. */
    juce::Point<float> getEqNodePosition (DraggedNode) const;
    /** The node the mouse would grab at that point: the filters first, then the switched-on parametric bands, Body,
        Clarity and Air while the EQ is on, then MUD and BOX on the cleanup page; none when nothing is near or the
        plot is empty. */
    DraggedNode hitTestEqNode (juce::Point<float>) const;
    /** Builds the EQ curve from the EQ view when it is marked for building, as the paint does before it draws the EQ
        overlay: one response per plot column and at least 256, from 20 Hz to min(rate / 2, 20 kHz), held within the
        plot's +-18 dB; the mark is used up. No curve without a rate, or on a plot under 5 px wide or high. */
    void rebuildEqCurveIfDirty();
    /** The response the EQ view adds up to at that frequency, in dB (not clamped). */
    float computeEqResponseDb (float hz) const;
    /** The input filters' slopes with a handle at each active cut-off, in the filters' colour; nothing while
        neither filter is active. Draws at full strength into the area; the caller composites. */
    void drawFilterOverlay (juce::Graphics&, juce::Rectangle<int> area) const;
    /** The tape overlays while Tape fades in: the speed, push and bump chips at the top left; the modelled tape
        response across the plot; the saturation transfer curve in the bottom-right corner while there is push. */
    void drawTapeTiltOverlay (juce::Graphics&, juce::Rectangle<int> area) const;
    void drawTapeHazeOverlay (juce::Graphics&, juce::Rectangle<int> area) const;
    void drawTapeDriveIndicator (juce::Graphics&, juce::Rectangle<int> area) const;
    /** The band of harmonics the Mic Pre works on, along the top of the plot, with its label; nothing while the Mic
        Pre is off, barely driven or faded out. */
    void drawMicPreFocusOverlay (juce::Graphics&, juce::Rectangle<int> area) const;
    /** The EQ view over the plot while the EQ is on: the zero line, the cleanup bands and AUTO markers, the response
        curve, the colour page's live picture, the cleanup, tone and parametric nodes and the dragged node's readout. */
    void drawEqOverlay (juce::Graphics&, juce::Rectangle<int> area) const;
    /** The de-esser's band as a bell on a fixed 20 Hz..20 kHz scale, pressed down by its gain reduction, with the
        reduction's meter and figure while it works and "ANALYZING..." while its AUTO listens; nothing while off. */
    void drawDeEsserOverlay (juce::Graphics&, juce::Rectangle<int> area) const;
    /** The Dynamics section's two compressor stages over the plot while the view is live and a stage is on: a dB
        grid, the transfer panel with each stage's static curve and operating point, the legend and threshold
        markers, the last 256 ticks of level and gain reduction as traces, the value chips, the two reduction bars
        with their holds and a glow along the top while gain is reduced. */
    void drawDynamicsOverlay (juce::Graphics& g, juce::Rectangle<int> area) const { drawDynamicsOverlay (g, area, false); }
    /** As above; with `backdropLaid`, the still part (grid, panel, curves, legend, markers and the bars' wells)
        already lies beneath, laid by layDynamicsBackdrop. */
    void drawDynamicsOverlay (juce::Graphics&, juce::Rectangle<int> area, bool backdropLaid) const;
    /** Copies the dynamics layer's still part, where its kept picture is at hand for the area at a layer's size, over
        every pixel of the layer (which the picture covers whole), or only within the rectangles (in the layer's
        pixels) where given: the pixels drawing it into the layer cleared would give. False, with nothing laid, where
        the layer shows nothing or the picture is not at hand. */
    bool layDynamicsBackdrop (juce::Image& layer, juce::Rectangle<int> area, const juce::RectangleList<int>* within = nullptr) const;
    /** The dynamics overlay over the area at an emphasis, as paint lays it: straight above 0.99, else through the
        layer (a plot-sized scratch image) at that opacity, its still part copied in where it is at hand. */
    void drawDynamicsAtEmphasis (juce::Graphics&, juce::Image& layer, juce::Rectangle<int> area, float emphasis) const;
    /** What the selected Clean tool is doing, over the area at that alpha: the gate's threshold, closed zone,
        reduction and openness; the reduction scale, weighting and history of de-room, de-noise and de-breath; the
        de-click activity with its click marks; for every tool the reduction meter at the right edge and a caption
        chip at the top right. */
    void drawCleanToolView (juce::Graphics&, juce::Rectangle<int> area, float alpha) const;
    /** The latest focus report's readout over the plot, at the opacity it has reached: first moves that opacity
        toward the report's fade (by the clock), then draws the report's kind, and drops the report once it has faded
        out. Nothing without a report. */
    void drawFocusReadout (juce::Graphics&);
    /** The output limiter's meter at the plot's right edge for a level of 0..1 (24 dB of reduction is 1) with its
        peak, "LIM" and the reduction; on a plot 34 px high or less only the texts. */
    void drawLimiterMeter (juce::Graphics&, float level) const;
    /** The floating readout chip: mainText over subText beside the anchor, in the accent colour, kept inside the
        bounds. Nothing for empty bounds or main text, or an alpha below 0.02. */
    static void drawReadoutChip (juce::Graphics&, juce::Rectangle<int> bounds, juce::Point<float> anchor, const juce::String& mainText, const juce::String& subText, juce::Colour accent, float alpha);
    /** The node under the pressed mouse, or none. */
    DraggedNode getDraggedNode() const noexcept { return draggedNode; }

    /** Master AUTO, driven by the editor's timer. While working, the button fills with the progress (clamped to
        0..1) and the plot shows the working screen, timed from the first call that started the pass; a call while
        working withdraws a revert offer. Repaints the button and the plot. */
    void setMasterAutoWorking (bool working, float progress);
    /** Offers the revert of the last pass on the button ("REVERT AUTO"), or withdraws it; nothing when unchanged.
        Repaints the button only. */
    void setMasterAutoRevertOffer (bool offered);
    bool isMasterAutoWorking() const noexcept { return masterAutoWorking; }
    float getMasterAutoProgress() const noexcept { return masterAutoProgress; }
    /** Seconds on the interface's high-resolution clock when the running pass started; 0 while none runs. */
    double getMasterAutoStartTime() const noexcept { return masterAutoStartTime; }
    const MasterAutoButton& getMasterAutoButton() const noexcept { return *masterAutoButton; }
    /** The working screen over the area while a pass runs; nothing otherwise or for an empty area. */
    void drawMasterAutoWorkingOverlay (juce::Graphics&, juce::Rectangle<int> area) const;

    /** The images and counts the paint keeps between frames. */
    const ScopePaintCaches& getPaintCaches() const noexcept { return *paintCaches; }
    /** What the ticks asked to repaint of the plot: all of it, only where the trace moved, or nothing. */
    const ScopeFrameRepaint& getFrameRepaint() const noexcept { return *frameRepaint; }

    /** Draws the case around the screen. The plot (the screen face with its grid, the spectrum, the section overlays,
        the power-on static, the source label, the glass and the hover readout) is drawn by a child laid over it, so
        that a frame repaints only the plot; the other children draw themselves on top. What does not move comes from
        kept images. Ends the power-on static once its time is over (also without a plot) and builds the EQ curve when
        it is marked. */
    void paint (juce::Graphics&) override;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void resized() override;
    juce::String getTooltip() override;

private:
    friend struct ::UiTick;

    void timerCallback() override;
    bool passesBootAndSettle (double nowMs);
    void repaintPlotArea();
    void repaintFrame();
    void writeLoadLogLine();
    void clickMasterAuto();

    // The frame's work, in the order the tick runs it.
    void updateCleanView();
    void expireClickMarkers();
    void updateDynamicsHistory();
    void updateLimiterMeter();
    void updateTapeView();
    void updateEqCleanup();
    void updateDeEsserView();
    void updateMicPreOverlayFade();
    void updateHover();
    void updateLayerEmphasis();
    void updateSpectrum();
    void updateMicPreCurve();

    /** Whether the EQ view's colour page shows its live picture, which pulses on every frame. */
    bool eqColourPictureLive() const noexcept;

    // Painting (ScopePaint.cpp).
    juce::Colour modeAccent() const noexcept;
    void paintScreen (juce::Graphics&);
    void paintPlot (juce::Graphics&);
    void drawPlotFace (juce::Graphics&);
    bool micPreCurveShows() const;
    void paintGridAndLabels (juce::Graphics&) const;
    void drawCaseWithGrid (juce::Graphics&);
    void drawOverFace (juce::Graphics&);
    void drawMicPreCurve (juce::Graphics&) const;
    void drawSpectrumTrace (juce::Graphics&) const;
    void drawSectionOverlays (juce::Graphics&);
    void drawBootStatic (juce::Graphics&);
    void drawSourceLabel (juce::Graphics&) const;
    void drawGlass (juce::Graphics&);
    void drawHoverReadout (juce::Graphics&) const;
    template <typename Draw>
    void drawAtEmphasis (juce::Graphics&, float emphasis, Draw&& draw);

    // Node editing.
    void showBandTypeMenu (DraggedNode, int currentType, juce::Point<int> screenPosition);
    void markEqFocus();

    std::optional<FocusEvent> currentFocus;
    double focusStartTime = 0.0;
    double focusTouchTime = 0.0;
    float focusAlpha = 0.0f;
    double focusAlphaTime = 0.0; ///< the clock of the paint that last moved focusAlpha; 0 before the first
    std::unique_ptr<ScopeOverlayAnimation> overlays;
    std::unique_ptr<ScopeDynamicsHistory> dynamicsHistory;
    std::unique_ptr<ScopeEqEditing> eqEditing;
    double createdAtMs = 0.0;
    double bootStartTime = 0.0;
    bool bootActive = false;
    bool keepRunningAfterBoot = true;
    bool safeMode = false;
    PillToggle inButton { "IN" };
    PillToggle outButton { "OUT" };
    PillToggle holdButton { "HOLD" };
    std::unique_ptr<MasterAutoButton> masterAutoButton;
    bool masterAutoWorking = false;
    float masterAutoProgress = 0.0f;
    double masterAutoStartTime = 0.0;
    bool holdEnabled = false;
    juce::Rectangle<int> topBarBounds, screenBounds, plotBounds;
    DraggedNode draggedNode = DraggedNode::none;
    ScopeMode currentMode = ScopeMode::output;
    std::unique_ptr<ScopeSpectrum> spectrum;
    std::unique_ptr<ScopePaintCaches> paintCaches;
    std::unique_ptr<ScopeFrameRepaint> frameRepaint;
    std::unique_ptr<ScopePlotSurface> plotSurface;
    std::optional<juce::Point<int>> mouseOverPanel; ///< where the last mouse event over the panel was
    double lastTickTime = 0.0;
    double frameDt = 1.0 / 60.0;
    int framesRun = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopePanel)
};
