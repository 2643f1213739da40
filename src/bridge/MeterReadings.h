#pragma once

#include <atomic>

/**
    The level meter values that the audio thread publishes for the editor, for two meter points: the input (the
    chunk as it leaves the input stage) and the source that `meterSource` chooses (the output by default). Per
    point: block peaks, decaying peaks, a 0.3 s sliding RMS, block RMS and an integrated loudness with its ready
    flag; the input point also has a held peak and a smoothed RMS. The block values are those of the meters' latest
    stretch of a fixed length, not of the host's latest block. All values are linear (0 is silence)
    except the loudness, in LUFS (-100 until measured).

    The audio thread stores every value; the editor loads them, collects the held peak by exchanging it with 0,
    and asks for a reset of every meter through `requestReset`, which the next chunk performs.
*/
struct MeterReadings
{
    std::atomic<float> inputPeakDecayed { 0.0f };
    std::atomic<float> sourcePeakDecayed { 0.0f };
    std::atomic<float> inputPeakDecayedLeft { 0.0f }, inputPeakDecayedRight { 0.0f };
    std::atomic<float> sourcePeakDecayedLeft { 0.0f }, sourcePeakDecayedRight { 0.0f };
    std::atomic<float> inputPeakLeft { 0.0f }, inputPeakRight { 0.0f };
    std::atomic<float> inputPeakHold { 0.0f };
    std::atomic<float> sourcePeakLeft { 0.0f }, sourcePeakRight { 0.0f };
    std::atomic<float> inputRmsMid { 0.0f }, sourceRmsMid { 0.0f };
    std::atomic<float> inputRmsLeft { 0.0f }, inputRmsRight { 0.0f };
    std::atomic<float> sourceRmsLeft { 0.0f }, sourceRmsRight { 0.0f };
    std::atomic<float> inputBlockRmsLeft { 0.0f }, inputBlockRmsRight { 0.0f };
    std::atomic<float> sourceBlockRmsLeft { 0.0f }, sourceBlockRmsRight { 0.0f };
    std::atomic<float> inputRmsSmoothed { 0.0f };
    /** The output's block peaks, whichever point `meterSource` chooses. */
    std::atomic<float> outputPeakLeft { 0.0f }, outputPeakRight { 0.0f };

    std::atomic<bool> resetRequested { false };
    std::atomic<float> inputLufs { -100.0f };
    std::atomic<bool> inputLufsReady { false };
    std::atomic<float> sourceLufs { -100.0f };
    std::atomic<bool> sourceLufsReady { false };

    /** Editor: asks the audio thread to start every meter again. */
    void requestReset() noexcept { resetRequested.store (true); }
};
