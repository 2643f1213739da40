#pragma once

#include "bridge/EqCleanupResult.h"

#include <optional>
#include <vector>

/**
    EQ AUTO's hold on the EQ stages of the LIVE and the POST chain: each stage collects the voice it processes after a
    start, gives the collection up once it is complete, finds the cleanup centres in it and keeps the result. The
    collection's state is read and changed under the stage's own lock; the audio thread never waits for it.
    Message thread only.
*/
class EqAutoDetectStages
{
public:
    enum class Chain
    {
        live,
        post
    };

    virtual ~EqAutoDetectStages() = default;

    /** The chain of the mode in force: the target mode's while a mode crossfade runs. */
    virtual Chain chainInForce() const = 0;

    /** Starts a collection (with up to 2.75 s of what the stage heard before) and clears its result's ready flag. */
    virtual void start (Chain chain) = 0;

    /** Whether the stage collects: started, and neither taken over nor reset since. */
    virtual bool isCollecting (Chain chain) const = 0;

    /** The collected audio once the collection is complete, which ends the collecting; otherwise nothing. */
    virtual std::optional<std::vector<float>> takeCollected (Chain chain) = 0;

    /** Finds the cleanup centres in mono audio at the stage's rate and keeps them as the stage's result. */
    virtual void detect (Chain chain, const std::vector<float>& audio) = 0;

    /** The cleanup centres the stage is to use from now on: held within 120..430 Hz (MUD) and 520..1250 Hz (BOX),
        and a move of 0.5 Hz or less changes nothing. */
    virtual void setCleanupCentres (Chain chain, float mudHz, float boxHz) = 0;

    /** The stage's result as it stands. */
    virtual EqCleanupResult result (Chain chain) const = 0;

    /** Ends any collection: the result becomes ready with both strengths 0 (centres and Q stay). */
    virtual void reset (Chain chain) = 0;
};
