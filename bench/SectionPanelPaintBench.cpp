// One paint of a section panel at its size in the editor (278 x 153) with its children, under the editor's look
// and feel, at the window scales 1 and 2, into an image as the window would. Each panel adds itself below.

#include "parameters/ParameterIds.h"
#include "support/ParameterTreeHost.h"
#include "ui/sections/CleanSection.h"
#include "ui/sections/DeEsserSection.h"
#include "ui/sections/DynamicsSection.h"
#include "ui/sections/EqSection.h"
#include "ui/sections/InputSection.h"
#include "ui/sections/MicPreSection.h"
#include "ui/sections/OutputSection.h"
#include "ui/sections/TapeSection.h"
#include "ui/theme/CustomLookAndFeel.h"
#include "ui/theme/Theme.h"

#include <benchmark/benchmark.h>

namespace
{
/** The frame every panel paints under its controls, for comparison. */
struct BareSectionFrame : SectionBase
{
    explicit BareSectionFrame (juce::AudioProcessorValueTreeState&) : SectionBase ("INPUT") {}
};

/** The tree with these plain values set, as the host would before the panel is built. */
juce::AudioProcessorValueTreeState& withValues (juce::AudioProcessorValueTreeState& tree, std::initializer_list<std::pair<const char*, float>> values)
{
    for (auto [id, plainValue] : values)
    {
        auto* parameter = tree.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }
    return tree;
}

/** The Clean panel switched on with Denoise in LIVE: its knobs under the "POST ONLY" veil. */
struct CleanSectionUnderAVeil : CleanSection
{
    explicit CleanSectionUnderAVeil (juce::AudioProcessorValueTreeState& tree)
        : CleanSection (withValues (tree, { { ParameterIds::cleanOn, 1.0f }, { ParameterIds::mode, 0.0f }, { ParameterIds::cleanModeView, 2.0f } }))
    {
    }
};

/** The Mic Pre panel switched on and driven. */
struct MicPreSectionOn : MicPreSection
{
    explicit MicPreSectionOn (juce::AudioProcessorValueTreeState& tree)
        : MicPreSection (withValues (tree, { { ParameterIds::micPreOn, 1.0f }, { ParameterIds::micPreDrive, 0.45f }, { ParameterIds::micPreMix, 0.8f } }))
    {
    }
};

/** The EQ panel switched on in its busiest job, Cleanup: four knobs and three chips. */
struct EqSectionInCleanup : EqSection
{
    explicit EqSectionInCleanup (juce::AudioProcessorValueTreeState& tree)
        : EqSection (withValues (tree, { { ParameterIds::eqOn, 1.0f }, { ParameterIds::eqMode, 1.0f }, { ParameterIds::mud, 0.4f }, { ParameterIds::box, 0.2f }, { ParameterIds::cleanupTune, -0.15f } }))
    {
    }
};

/** The Tape panel switched on in its advanced view: its most knobs, and LINK. */
struct TapeSectionAdvanced : TapeSection
{
    explicit TapeSectionAdvanced (juce::AudioProcessorValueTreeState& tree)
        : TapeSection (withValues (tree, { { ParameterIds::tapeOn, 1.0f }, { ParameterIds::tapeAdvOpen, 1.0f } }))
    {
    }
};

/** The De-Esser panel switched on: its two knobs, and its five with the advanced view open. */
struct DeEsserSectionClosed : DeEsserSection
{
    explicit DeEsserSectionClosed (juce::AudioProcessorValueTreeState& tree) : DeEsserSection (withValues (tree, { { ParameterIds::deesserOn, 1.0f } })) {}
};

struct DeEsserSectionAdvanced : DeEsserSection
{
    explicit DeEsserSectionAdvanced (juce::AudioProcessorValueTreeState& tree)
        : DeEsserSection (withValues (tree, { { ParameterIds::deesserOn, 1.0f }, { ParameterIds::deesserAdvOpen, 1.0f } }))
    {
    }
};

/** The Dynamics panel switched on in its advanced view. */
struct DynamicsSectionAdvanced : DynamicsSection
{
    explicit DynamicsSectionAdvanced (juce::AudioProcessorValueTreeState& tree)
        : DynamicsSection (withValues (tree, { { ParameterIds::dynamicsOn, 1.0f }, { ParameterIds::dynAdvOpen, 1.0f } }))
    {
    }
};

template <typename Panel>
void BM_SectionPanelPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    ParameterTreeHost host;
    CustomLookAndFeel lookAndFeel (cvtheme::Theme::light());
    {
        Panel panel (host.tree);
        panel.setLookAndFeel (&lookAndFeel);
        panel.setSize (278, 153);
        const auto scale = (int) state.range (0);
        juce::Image image (juce::Image::ARGB, 278 * scale, 153 * scale, true);
        for (auto _ : state)
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale ((float) scale));
            panel.paintEntireComponent (g, true);
            benchmark::DoNotOptimize (image.getPixelAt (100, 100));
        }
        panel.setLookAndFeel (nullptr);
    }
}
} // namespace

BENCHMARK_TEMPLATE (BM_SectionPanelPaint, BareSectionFrame)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (BM_SectionPanelPaint, InputSection)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (BM_SectionPanelPaint, CleanSectionUnderAVeil)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (BM_SectionPanelPaint, MicPreSectionOn)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (BM_SectionPanelPaint, EqSectionInCleanup)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (BM_SectionPanelPaint, TapeSectionAdvanced)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (BM_SectionPanelPaint, DeEsserSectionClosed)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (BM_SectionPanelPaint, DeEsserSectionAdvanced)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (BM_SectionPanelPaint, DynamicsSectionAdvanced)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
BENCHMARK_TEMPLATE (BM_SectionPanelPaint, OutputSection)->Arg (1)->Arg (2)->Unit (benchmark::kMicrosecond);
