/*
 * Collects debug output on classified candidates. Each call of decided first tries to write the
 * candidate's window as a WAV file and then adds a CSV row naming that file; the rows stay in
 * memory until writeAuditFile puts them on disk. The two outputs are switched separately, the rows
 * by the diagnostics flag and the WAVs by a limit from the environment.
 */
#include "dsp/clean/breath/BreathCandidateAudit.h"

#include "diagnostics/MonoWavFile.h"
#include "dsp/clean/analyzers/AnalysisDesktopFiles.h"
#include "dsp/clean/breath/BreathCandidateWindow.h"
#include "platform/EnvironmentValues.h"

#include <array>
#include <sstream>

namespace ZuvovIvez
{
namespace
{
constexpr const char* auditFileName = "corvane_ml_candidate_audit.csv";

/** The stretches of the capture, in seconds, whose candidates may be written as WAV files. */
constexpr std::array<std::pair<double, double>, 4> wavStretches { { { 4.2, 5.3 }, { 12.2, 13.2 }, { 18.7, 20.0 }, { 20.3, 21.7 } } };

double frameSeconds (int64_t frame, double sampleRate)
{
    // Multiplies as integers before dividing: frame 1000 at 44100 Hz starts at 5.805 s.
    return (double) (frame * breathFrameSamples) / sampleRate;
}

} // namespace

juce::String defaultNumberText (double value)
{
    std::ostringstream text;
    text << value;
    return text.str();
}

// The folder takes the counter in six significant digits, so 1234567.8 names it run_1.23457e+06.
CandidateAudit::CandidateAudit (bool auditIsOn, double startMs, double rate)
    : auditOn (auditIsOn),
      sampleRate (rate),
      wavLimit (EnvironmentValues::readInteger ({ "CORVANE_ML_DEBUG_AUDIO_FILES", 0 })),
      folder (AnalysisDesktopFiles::file ("corvane_ml_candidate_wavs").getChildFile ("run_" + defaultNumberText (startMs)))
{
    // The column order here must match the order of the values in decided.
    if (auditOn)
        audit << "id,start_sec,end_sec,duration_sec,is_probe,breath_prob,decision,debug_wav\n";

    if (wavLimit >= 1)
        folder.createDirectory();
}

void CandidateAudit::decided (size_t index, const RawRegion& candidate, std::span<const float> window, bool accepted)
{
    // Comes before the audit test, so WAVs are written even when the audit is off.
    const auto wav = writeWav (index, candidate, window, accepted);

    if (! auditOn)
        return;

    const auto start = frameSeconds (candidate.startFrame, sampleRate), end = frameSeconds (candidate.endFrame, sampleRate);
    // The path is quoted so that a comma in it does not split the column; without a WAV the column
    // holds an empty pair of quotes.
    audit << "region_" << (juce::int64) index << "," << juce::String (start, 6) << "," << juce::String (end, 6) << "," << juce::String (end - start, 6) << ","
          << (candidate.isProbe != 0 ? "1" : "0") << "," << juce::String (candidate.breathProb, 9) << "," << (accepted ? "accepted" : "rejected")
          << "," << wav.getFullPathName().quoted() << "\n";
}

juce::File CandidateAudit::writeWav (size_t index, const RawRegion& candidate, std::span<const float> window, bool accepted)
{
    const auto start = frameSeconds (candidate.startFrame, sampleRate), end = frameSeconds (candidate.endFrame, sampleRate);
    // Touching ends do not count as overlap: a candidate from 5.2 to 5.6 s meets the first
    // stretch, one starting at 5.3 s does not.
    const auto inStretch = std::any_of (wavStretches.begin(), wavStretches.end(), [=] (const auto& stretch)
                                        { return start < stretch.second && end > stretch.first; });

    // A limit of 0 or less stops here every time, as nothing has been written yet.
    if (written >= wavLimit || ! inStretch || window.empty())
        return {};

    const auto name = "region_" + juce::String ((juce::int64) index) + "_" + juce::String (start, 3) + "-" + juce::String (end, 3) + "_p"
                      + juce::String (candidate.breathProb, 3) + (accepted ? "_accepted.wav" : "_rejected.wav");
    const auto file = folder.getChildFile (juce::File::createLegalFileName (name));

    // A failed write returns before the counter rises, so it uses up none of the limit.
    if (! writeMonoWav24 (file, window.data(), (int64_t) window.size(), sampleRate))
        return {};

    ++written;
    return file;
}

void CandidateAudit::writeAuditFile() const
{
    if (auditOn)
        AnalysisDesktopFiles::replaceText (auditFileName, audit);
}

} // namespace ZuvovIvez
