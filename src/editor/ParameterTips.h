#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** What the mascot says when one of the parameters it explains changes: one table of tips, each naming its parameter,
    how the parameter's plain value is read, the lines for each reading and when the tip keeps quiet. Message thread
    only; the table is built once. */
namespace ParameterTips
{
/** How a tip turns the plain value into a position that picks its lines. */
enum class Reading
{
    switchState,      ///< 1 when the switch is on (0.5 or more), else 0
    atLeast,          ///< 1 when the value reaches the threshold, else 0
    magnitudeAtLeast, ///< 1 when the value's magnitude reaches the threshold, else 0
    choice            ///< the choice index (see choiceIndex); a negative one counts as the first choice
};

/** When a tip keeps quiet whatever the value. */
enum class QuietWhen
{
    never,
    masterAutoRuns,  ///< while a Master AUTO run sets the value itself
    vocalToolsClosed ///< while the Vocal Tools window is closed or hidden
};

/** The tips that are shown once per editor as a bubble of their own rather than as a line among others. */
enum class FirstTime
{
    no,
    cleanDelta,
    deEsserDelta,
    outputAuto
};

/** The lines said from a position on; a tip's groups ascend by their first position. */
struct LinesFrom
{
    int position;
    juce::StringArray lines;
};

struct Tip
{
    const char* parameterId;
    Reading reading;
    /** The position picks the last group whose first position it reaches; below the first group nothing is said. */
    std::vector<LinesFrom> groups;
    QuietWhen quietWhen = QuietWhen::never;
    /** atLeast and magnitudeAtLeast: the value, in the parameter's own unit, from which the lines are said. */
    float threshold = 0.0f;
    /** choice: the number of choices less one, for a value read as normalised; 0 when only whole indices are read. */
    float normalisedScale = 0.0f;
    FirstTime firstTime = FirstTime::no;
    /** choice: a negative index counts as the last choice ("any other value"). */
    bool otherIndicesTakeLast = false;
};

/** What the editor is doing that can keep a tip quiet. */
struct Situation
{
    bool masterAutoRunning = false;
    bool vocalToolsVisible = false;
};

/** Every tip, in the order the editor binds them: first the four it holds in attachments of their own ("tapeOn",
    "tapeMode", "micPreOn", "micPreType"), then the other forty-one. */
const std::vector<Tip>& table();

/** How many of the table's first rows the editor holds in attachments of their own. */
inline constexpr int ownAttachmentCount = 4;

/** The index of a choice: the value taken to the nearest whole number (a half to the even neighbour); when the value
    lies more than 0.001 from it and the tip has a normalised scale, the value is read as normalised: value times
    the scale, to the nearest whole number the same way. */
int choiceIndex (float plainValue, float normalisedScale);

/** The lines the tip offers for the value in the situation; empty when it says nothing (a value that is not
    finite included). */
juce::StringArray linesFor (const Tip& tip, float plainValue, Situation situation);
} // namespace ParameterTips
