#include "SectionPanelCards.h"

#include "parameters/ParameterIds.h"
#include "ui/sections/CleanSection.h"

// The Clean panel over parameters and analyses of its own: each tool, and the veils of a tool that cannot be used.
namespace
{
using namespace ParameterIds;
using ZuvovIvez::AnalyzerState;

/** A Clean panel whose analyses are all in one state. */
class CleanPanelCard : public SectionPanelCards::PanelOnItsTree<CleanSection>
{
public:
    CleanPanelCard (CleanTool tool, bool live, int analysisState)
        : PanelOnItsTree ({ { cleanOn, 1.0f }, { mode, live ? 0.0f : 1.0f }, { cleanModeView, (float) tool }, { cleanGateAmount, 0.35f }, { cleanGateAttackMs, 2.5f }, { cleanDeroomAmount, 0.2f }, { cleanDenoiseAmount, 0.25f }, { cleanClickSensitivity, 0.4f }, { cleanDebreathAmount, 0.3f } })
    {
        for (auto* analysis : { &breath, &room, &noise, &click })
            analysis->state = analysisState;
        getPanel().setAnalyzers ({ breath, room, noise, click });
        getPanel().updateToolUI();
    }

private:
    ZuvovIvez::AnalyzerStatus breath, room, noise, click;
};

std::function<std::unique_ptr<juce::Component>()> panel (CleanTool tool, bool live = false, int analysisState = AnalyzerState::Ready)
{
    return [=]
    { return std::make_unique<CleanPanelCard> (tool, live, analysisState); };
}
} // namespace

void addCleanSectionCards (GalleryCards& cards)
{
    SectionPanelCards::addRow (cards, "Clean tools: Gate, Deroom, Denoise (analyses ready)", { panel (CleanTool::gate), panel (CleanTool::deroom), panel (CleanTool::denoise) });
    SectionPanelCards::addRow (cards, "Clean tools: Click, De-Breath (analyses ready)", { panel (CleanTool::click), panel (CleanTool::deBreath) });
    SectionPanelCards::addRow (cards,
                               "Clean veils: POST ONLY (Denoise in LIVE), RUN AUTO (Deroom without a map), ANALYZING (De-Breath)",
                               { panel (CleanTool::denoise, true), panel (CleanTool::deroom, false, AnalyzerState::Idle), panel (CleanTool::deBreath, false, AnalyzerState::Analysing) });
}
