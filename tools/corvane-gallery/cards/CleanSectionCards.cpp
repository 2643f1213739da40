#include "SectionPanelCards.h"

#include "parameters/ParameterIds.h"
#include "ui/sections/CleanSection.h"

// The Clean panel over parameters and analyses of its own: each tool, the veils of a tool that cannot be used, and
// the AUTO chip of an analysis tool waiting for playback, analysing and ready.
namespace
{
using namespace ParameterIds;
using ZuvovIvez::AnalyzerState;

/** The four analyses in one state, with what the room, noise and click analyses found. */
struct CardAnalyses
{
    ZuvovIvez::AnalyzerStatus breath, room, noise, click;
    std::atomic<float> roomAmount { 0.25f }, roomTailMs { 180.6f }, rt60Seconds { 0.45f };
    std::atomic<float> noiseAmount { 0.25f }, noisePresence { 0.6f }, noiseSmoothMs { 40.0f }, snrDb { 18.2f };
    std::atomic<float> clickSensitivity { 0.4f };

    EditorContext::Analyses view()
    {
        return { breath, room, noise, click, { { roomAmount, roomTailMs, rt60Seconds }, { noiseAmount, noisePresence, noiseSmoothMs, snrDb }, { clickSensitivity } } };
    }
};

/** How the card's analyses stand when the panel is handed them. */
struct Analysis
{
    int state = AnalyzerState::Ready;
    int regions = 0;
    float progress = 1.0f;
};

/** A Clean panel whose analyses all stand the same way. */
class CleanPanelCard : public SectionPanelCards::PanelOnItsTree<CleanSection>
{
public:
    CleanPanelCard (CleanTool tool, bool live, Analysis analysis)
        : PanelOnItsTree ({ { cleanOn, 1.0f }, { mode, live ? 0.0f : 1.0f }, { cleanModeView, (float) tool }, { cleanGateAmount, 0.35f }, { cleanGateAttackMs, 2.5f }, { cleanDeroomAmount, 0.2f }, { cleanDenoiseAmount, 0.25f }, { cleanClickSensitivity, 0.4f }, { cleanDebreathAmount, 0.3f } })
    {
        for (auto* status : { &analyses.breath, &analyses.room, &analyses.noise, &analyses.click })
        {
            status->state = analysis.state;
            status->regionCount = analysis.regions;
            status->progress = analysis.progress;
        }
        getPanel().setAnalyzers (analyses.view());
        getPanel().updateToolUI();
    }

    CardAnalyses analyses;
};

std::function<std::unique_ptr<juce::Component>()> cleanPanel (CleanTool tool, bool live = false, Analysis analysis = {})
{
    return [=]
    { return std::make_unique<CleanPanelCard> (tool, live, analysis); };
}

/** Deroom without media or capture: the AUTO click asks for playback, and 4.7 s have been played since. */
std::unique_ptr<juce::Component> deroomWaitingForPlayback()
{
    auto card = std::make_unique<CleanPanelCard> (CleanTool::deroom, false, Analysis { AnalyzerState::Idle, 0, 0.0f });
    card->getPanel().getAutoChip (CleanTool::deroom).onClick();
    card->analyses.room.capturedSeconds = 4.7f;
    card->getPanel().pollRoomAnalyzer();
    return card;
}
} // namespace

void addCleanSectionCards (GalleryCards& cards)
{
    SectionPanelCards::addRow (cards, "Clean tools: Gate, Deroom, Denoise (analyses ready)", { cleanPanel (CleanTool::gate), cleanPanel (CleanTool::deroom), cleanPanel (CleanTool::denoise) });
    SectionPanelCards::addRow (cards, "Clean tools: Click, De-Breath (analyses ready)", { cleanPanel (CleanTool::click), cleanPanel (CleanTool::deBreath) });
    SectionPanelCards::addRow (cards,
                               "Clean veils: POST ONLY (Denoise in LIVE), RUN AUTO (Deroom without a map), ANALYZING (De-Breath)",
                               { cleanPanel (CleanTool::denoise, true), cleanPanel (CleanTool::deroom, false, { AnalyzerState::Idle, 0, 0.0f }), cleanPanel (CleanTool::deBreath, false, { AnalyzerState::Analysing, 0, 0.3f }) });
    SectionPanelCards::addRow (cards,
                               "Clean Deroom AUTO: waiting for playback (REC 4s), analysing (42%), ready (3 FOUND)",
                               { deroomWaitingForPlayback, cleanPanel (CleanTool::deroom, false, { AnalyzerState::Analysing, 0, 0.42f }), cleanPanel (CleanTool::deroom, false, { AnalyzerState::Ready, 3, 1.0f }) });
    SectionPanelCards::addRow (cards, "Clean De-Breath AUTO: ready and unlocked (12 FOUND)", { cleanPanel (CleanTool::deBreath, false, { AnalyzerState::Ready, 12, 1.0f }) });
}
