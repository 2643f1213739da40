#pragma once

#include "ui/common/UiSmoothing.h"
#include "ui/displays/scope/ScopeClickMarkers.h"
#include "ui/displays/scope/TapeOverlayInfo.h"
#include "ui/widgets/SectionID.h"

#include <array>
#include <cstdint>

/** The section views the editor writes into the scope on each of its ticks, and the smoothed values, holds,
    histories and phases that the scope's tick makes of them for the overlays to draw. Every block of the tick keeps
    the time it last ran (seconds, 0 before its first run). */
struct ScopeOverlayAnimation
{
    static constexpr int historySize = 256;

    /** The Clean section: its tool and the cleanup stage's readings, zero while Clean is off. */
    struct CleanView
    {
        int tool = 0;      ///< 1 gate, 2 de-room, 3 de-noise, 4 de-click, 5 de-breath; 0 while Clean is off
        bool live = false; ///< Clean is on and the readings were taken on this editor tick
        float gateThresholdDb = -70.0f;
        bool postOnly = false;    ///< the tool works in POST only and the scope shows the LIVE input
        float gateGrDb = 0.0f;    ///< the gate's gain reduction, 0 or negative
        float gateGain = 0.0f;    ///< the gate's present gain, linear: 1 is fully open
        float denoiseGrDb = 0.0f; ///< the tools' reductions, 0 or negative
        float deroomGrDb = 0.0f;
        float debreathGrDb = 0.0f;
        bool breathMapInUse = false; ///< the breath map's state as the de-breath caption shows it
        std::int64_t breathMapTime = 0;
        int breathMapCount = 0;
        float breathMapPeak = 0.0f;
        int breathMapStatus = 0;
        float clickLevelDb = 0.0f;  ///< the de-click level, positive
        float clickActivity = 0.0f; ///< 0..1
        int newClicks = 0;          ///< clicks repaired since the editor's previous tick
    };

    struct DeEsserView
    {
        bool on = false;
        float freqHz = 0.0f;
        float width = 0.0f;     ///< 0..1
        float grDb = 0.0f;      ///< the de-esser's gain reduction, 0 or negative
        float detector = 0.0f;  ///< its detector's activity
        bool analysing = false; ///< the De-Esser AUTO is listening
    };

    struct MicPreView
    {
        bool on = false;
        int mode = 0;       ///< 0 Low, 1 Full, 2 High
        float drive = 0.0f; ///< 0..1
        float mix = 0.0f;
        int type = 0;
    };

    struct LimiterView
    {
        bool active = false; ///< the output section and its limiter are on
        float grDb = 0.0f;   ///< the limiter's gain reduction, positive
    };

    /** The section layers of the overlay, each with its own emphasis. */
    enum Layer : int
    {
        eqLayer,
        deEsserLayer,
        dynamicsLayer,
        tapeLayer,
        micPreLayer,
        cleanLayer,
        outputLayer,
        numLayers
    };

    // The views, written by the editor.
    CleanView cleanView;
    int clickHits = 0; ///< clicks repaired since the editor's previous tick
    TapeOverlayInfo tapeView;
    DeEsserView deEsserView;
    double deEsserStamp = 0.0; ///< the editor's clock when it wrote deEsserView
    MicPreView micPreView;
    LimiterView limiterView;
    SectionID focusSection = SectionID::input; ///< the panel last touched
    double focusSectionTime = 0.0;             ///< when; 0 while no panel was touched

    // Clean view: fade, smoothed readings (gate reduction, gate gain, de-noise, de-room, de-breath, click activity),
    // the gate's work peak and the other tools' peaks (de-noise, de-room, de-breath) in dB, and the history rings
    // (de-noise, de-room, click level, click activity, de-breath), each 0..1.
    float cleanFade = 0.0f;
    std::array<float, 6> cleanSmoothed {};
    float cleanLevelCopy = 0.0f;
    HeldPeak cleanPeak;
    std::array<std::array<float, historySize>, 5> cleanHistory {};
    int cleanHistoryIndex = 0;
    std::array<HeldPeak, 3> cleanPeaks {};
    double cleanLastTime = 0.0;
    double cleanHistoryLastTime = 0.0;

    ScopeClickMarkers clickMarkers;

    // Limiter meter: smoothed reduction in dB, peak of its 0..1 level.
    float limiterGrSmooth = 0.0f;
    HeldPeak limiterMeterPeak;
    double limiterLastTime = 0.0;

    // Tape: the on-fade and smoothed saturation, push and bump; smoothed tone and motion; the wobble phase.
    std::array<float, 4> tapeSmooth {};
    std::array<float, 2> tapeSmooth2 {};
    float tapeWobblePhase = 0.0f;
    double tapeLastTime = 0.0;

    // EQ: smoothed MUD and BOX cuts in dB, smoothed colour readings, the colour pulse phase.
    std::array<float, 2> cleanupCutSmooth {};
    float colourLiveSmooth = 0.0f;
    std::array<float, 4> colourReadingsSmooth {};
    float eqPulsePhase = 0.0f;

    // De-esser meter: smoothed reduction (dB, 0 or negative) and detector, peak of its 0..1 level.
    float deEsserGrSmooth = 0.0f;
    float deEsserReadingBSmooth = 0.0f;
    HeldPeak deEsserMeterPeak;

    float micPreFade = 0.0f;

    // Hover readout: the last pointer position inside the plot and when it was there.
    bool hoverActive = false;
    juce::Point<float> hoverPos;
    double hoverTime = 0.0;
    float hoverFade = 0.0f;

    std::array<float, numLayers> layerEmphasis { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
    double layerLastTime = 0.0;
};
