#pragma once

#include "ui/displays/scope/ScopeCleanToolView.h"
#include "ui/displays/scope/ScopeDynamicsOverlay.h"
#include "ui/displays/scope/ScopeDynamicsStrip.h"
#include "ui/displays/scope/ScopeHistoryStrokes.h"
#include "ui/displays/scope/ScopeMasterAutoScreen.h"
#include "ui/displays/scope/ScopeOverlayLayer.h"
#include "ui/displays/scope/ScopePanel.h"
#include "ui/displays/scope/ScopeScreen.h"
#include "ui/displays/scope/ScopeTraceStrokes.h"
#include "ui/render/KeptPart.h"
#include "ui/render/PictureCache.h"

#include <cmath>
#include <optional>

/** What the scope's paint keeps from one paint to the next. The case, the grid with its labels and the glass change
    only with the panel's size, the mode, the EQ view and the rate, so each is painted once into an image that every
    frame draws; between them a frame draws only what moves. While the mic-pre curve, which goes between the case and
    the grid, is hidden, the plot's face comes from one opaque image of the case with the grid on it. */
struct ScopePaintCaches
{
    /** What the source label is painted for: the mode and the whole pixels around its text. */
    struct SourceLabelKey
    {
        ScopePanel::ScopeMode mode = ScopePanel::ScopeMode::output;
        juce::Rectangle<int> area;

        bool operator== (const SourceLabelKey&) const = default;
    };

    /** What the grid labels show: the plot's bounds, the mode, the EQ view and the rate. */
    struct GridKey
    {
        juce::Rectangle<int> plot;
        ScopePanel::ScopeMode mode = ScopePanel::ScopeMode::output;
        bool eqView = false;
        double sampleRate = 0.0;

        /** The same bounds, mode and view, and rates within 0.001 Hz. */
        bool sameAs (const GridKey& other) const noexcept
        {
            return plot == other.plot && mode == other.mode && eqView == other.eqView && std::abs (sampleRate - other.sampleRate) <= 0.001;
        }
    };

    /** The frequency and level labels with their glow, plot-sized, drawn at the plot's corner. */
    juce::Image gridLabelImage;
    std::optional<GridKey> gridLabelKey;
    /** Where an overlay at part emphasis is drawn before it is laid over the plot at that opacity. */
    juce::Image overlayLayer;

    /** What the input filters' overlay shows: the plot, the rate and the two cut-offs. */
    struct FilterKey
    {
        juce::Rectangle<int> plot;
        double sampleRate = 0.0;
        float highPassHz = 0.0f, lowPassHz = 0.0f;

        bool operator== (const FilterKey& other) const noexcept
        {
            return plot == other.plot && sampleRate == other.sampleRate && highPassHz == other.highPassHz && lowPassHz == other.lowPassHz;
        }
    };
    /** The input filters' overlay, which moves only with its key, at part emphasis. */
    ScopeOverlayLayer::Kept<FilterKey> filterOverlay;

    /** What the EQ view shows while its colour page's live picture does not: the plot, the rate, the view, the curve
        built from it and the node being dragged. */
    struct EqKey
    {
        juce::Rectangle<int> plot;
        double sampleRate = 0.0;
        ScopeFeed::EqOverlayState view;
        int curveBuild = 0;
        ScopePanel::DraggedNode dragged = ScopePanel::DraggedNode::none;

        bool operator== (const EqKey&) const = default;
    };
    /** The EQ view, which moves only with its key, at part emphasis. */
    ScopeOverlayLayer::Kept<EqKey> eqOverlay;

    ScopeTraceStrokes::Scratch traceScratch; ///< the spectrum trace's strokes
    juce::Path traceArea;                    ///< the outline of the fill beneath the spectrum trace

    PictureCache screenCase;                                      ///< the body, top bar, bezel, well and face, in the panel
    std::optional<ScopePanel::ScopeMode> caseMode;                ///< the mode whose colour the case was painted in
    PictureCache grid;                                            ///< the grid lines and the labels, in the plot (under the mic-pre curve)
    PictureCache caseWithGrid { PictureCache::Coverage::opaque }; ///< the case with the grid and labels on its screen
    ScopeScreen::FaceCorners faceCorners;                         ///< the face laid back outside the screen's rounding
    PictureCache glass;                                           ///< the glass, in the plot
    std::optional<ScopePanel::ScopeMode> glassMode;
    KeptPart<SourceLabelKey> sourceLabel;            ///< "INPUT" or "OUTPUT" in the plot's bottom left corner
    ScopeDynamicsOverlay::Backdrop dynamicsBackdrop; ///< the still part of the dynamics layer, in the plot
    ScopeDynamicsOverlay::MovingParts dynamicsParts; ///< the dynamics layer's small moving parts, kept as tables
    ScopeHistoryStrokes::Layer historyStrokes;       ///< the Clean view's history traces, and the dynamics layer's where its strip does not take the target
    ScopeDynamicsStrip dynamicsStrip;                ///< the dynamics layer's history traces, kept drawn as the history scrolls
    ScopeCleanView::KeptScale cleanScale;            ///< the Clean view's reduction scale, in the plot
    ScopeCleanView::KeptCaption cleanCaption;        ///< the Clean view's caption chip, in the plot
    ScopeCleanView::KeptMeter cleanMeter;            ///< the still part of the Clean view's reduction meter, in the plot
    ScopeMasterAutoScreen::Kept masterAuto;          ///< the Master AUTO screen's backdrop once faded in and its shapes, in the plot

    int gridLabelBuilds = 0; ///< how often the label image was made
    int eqCurveBuilds = 0;   ///< how often the EQ curve was built from its response
};
