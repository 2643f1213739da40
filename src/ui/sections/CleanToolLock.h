#pragma once

#include "bridge/AnalyzerStatus.h"

/** The Clean panel's five tools, in the order of its selector and of the "cleanModeView" choice. */
enum class CleanTool : int
{
    gate = 0,
    deroom = 1,
    denoise = 2,
    click = 3,
    deBreath = 4
};

/**
    Whether the Clean panel's selected tool can be used. Only the gate works in LIVE; Deroom, Denoise and De-Breath
    follow a track analysis and stay locked until its map is ready (Click only takes a suggestion from its analysis,
    so it is never locked). A switched-off section has nothing usable and nothing locked.

    One pure rule, so that the panel and the editor's tick, which watches for an analysis that finished, agree.
*/
struct CleanToolLock
{
    bool needsPost = false;     ///< a POST-only tool is selected in LIVE
    bool toolLocked = false;    ///< the selected tool waits for its analysis
    bool toolAnalysing = false; ///< ... and that analysis is running
    bool usable = false;        ///< the tool's controls may be used at all
    bool unlocked = false;      ///< usable and not locked

    bool operator== (const CleanToolLock&) const = default;

    /** The rule for the section switch, the global mode and the selected tool whose analyzer (null: none) is in the
        given state. */
    static CleanToolLock of (bool cleanOn, bool liveMode, CleanTool tool, const ZuvovIvez::AnalyzerStatus* analyzer);

    /** The state in which the lock rule sees a tool's analysis: Gate and Click count as Ready, a tool without an
        analyzer as Idle, and an analyzer held by the audio thread for an append (Capturing) as Idle too. */
    static int analysisStateOf (CleanTool tool, const ZuvovIvez::AnalyzerStatus* analyzer);
};

/** The tools in selector order. */
inline constexpr CleanTool allCleanTools[] = { CleanTool::gate, CleanTool::deroom, CleanTool::denoise, CleanTool::click, CleanTool::deBreath };

/** The tools with a track analysis of their own, in the order their analyses are polled. */
inline constexpr CleanTool analysisTools[] = { CleanTool::deBreath, CleanTool::deroom, CleanTool::denoise, CleanTool::click };
