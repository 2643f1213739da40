#pragma once

#include "ui/auto/HeardVoice.h"

/**
    What the Tape AUTO pass sets from the voice it heard: the machine speed (15 or 30 ips, never 7.5), a restrained
    saturation and tone, and two tiny transport modulations (wow and vibe, the flutter). Push, Bias and Bump are never its to
    set. Each value is quantised, held against the current setting and clamped to a safe range.
*/
namespace TapeAutoDecision
{
/** The tape speed selector's choices. */
enum class Speed
{
    ips7_5 = 0,
    ips15 = 1,
    ips30 = 2
};

/** The scores a decision is made of: the voice's character and how much of the counted time was not voiced. */
struct Scores : VoiceScores
{
    float unvoiced = 0.0f; // 0..1

    static Scores of (const HeardVoice& heard);
};

/** The settings a decision holds its results against (0 for a parameter that does not exist). */
struct Current
{
    float saturation = 0.0f;
    float tone = 0.0f;
    float wow = 0.0f;
    float vibe = 0.0f;
};

struct Result
{
    Speed speed = Speed::ips30;
    float saturation = 0.0f;
    float tone = 0.0f;
    float wow = 0.0f;
    float vibe = 0.0f;

    /** What the scope shows of the result, 0..1: the saturation. */
    float amount() const;
};

Result decide (const HeardVoice& heard, const Current& current);
} // namespace TapeAutoDecision
