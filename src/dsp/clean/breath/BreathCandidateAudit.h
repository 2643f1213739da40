#pragma once

#include "dsp/clean/breath/RawRegion.h"

#include <juce_core/juce_core.h>

#include <span>

namespace ZuvovIvez
{

/** A number in the standard library's default form: six significant digits, scientific from 1e6 on ("48000"). */
juce::String defaultNumberText (double value);

/** The classification pass's debug files on the user's Desktop: the audit of every decided candidate
    ("corvane_ml_candidate_audit.csv", replaced on every run while the diagnostics are on) and WAV files of the
    decided candidates in four fixed stretches of the capture (under "corvane_ml_candidate_wavs", in a folder of the
    run, at most CORVANE_ML_DEBUG_AUDIO_FILES of them). A file that cannot be written is skipped silently. */
class CandidateAudit
{
public:
    /** `auditOn`: the diagnostics switch as the run began; `startMs`: the high-resolution millisecond counter at the
        pass's start, which names the run's WAV folder. Reads how many WAVs to write, and creates their folder when
        that is one or more. */
    CandidateAudit (bool auditOn, double startMs, double sampleRate);

    /** Notes a decided candidate, by its index in the list, with its capture window, writing its WAV when due. */
    void decided (size_t index, const RawRegion& candidate, std::span<const float> window, bool accepted);

    /** Replaces the audit file with the lines so far, when the audit is on. */
    void writeAuditFile() const;

    int wavsWritten() const noexcept { return written; }
    const juce::File& wavFolder() const noexcept { return folder; }

private:
    juce::File writeWav (size_t index, const RawRegion& candidate, std::span<const float> window, bool accepted);

    bool auditOn;
    double sampleRate;
    int wavLimit;
    int written = 0;
    juce::File folder;
    juce::String audit;
};

} // namespace ZuvovIvez
