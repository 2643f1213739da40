/*
 * Carries the limiter's state from the processor to the Output panel in two steps: read copies the
 * switches, the meter bus reading and the learned trim into a Reading, and apply works from that
 * copy and the panel alone. The meter keeps what it last showed, and apply compares against it to
 * decide on a repaint.
 */
#include "editor/OutputPanelFeed.h"

#include "parameters/ParameterIds.h"

#include <cmath>

namespace OutputPanelFeed
{
namespace
{
constexpr float fullScaleDb = 24.0f;
constexpr float litTrimDistance = 0.012f;
constexpr float moved = 0.001f;
constexpr float labelledFromDb = 0.1f;

bool isOn (const EditorContext& context, const char* id)
{
    const auto* value = context.parameters.getRawParameterValue (id);
    return value != nullptr && value->load() >= 0.5f;
}
} // namespace

Reading read (const EditorContext& context)
{
    return { isOn (context, ParameterIds::outputOn),
             isOn (context, ParameterIds::limiterOn),
             context.meterBus.limiterReductionDb.load (std::memory_order_relaxed),
             context.learnedOutputTrim.load (std::memory_order_relaxed) };
}

float reductionDb (const Reading& reading)
{
    return std::isfinite (reading.limiterReadingDb) ? std::abs (reading.limiterReadingDb) : 0.0f;
}

void apply (OutputSection& panel, const Reading& reading)
{
    auto& meter = panel.getMeter();
    const auto active = reading.outputOn && reading.limiterOn;
    const auto reduction = reductionDb (reading);

    // 12 dB gives a target of 0.5, 30 dB gives 1.
    meter.target = active ? juce::jmin (reduction / fullScaleDb, 1.0f) : 0.0f;
    // From here on this local name hides the function, so reductionDb (reading) has to be called
    // above it.
    const auto reductionDb = active ? juce::jmin (fullScaleDb, reduction) : 0.0f;
    // Compared with the value last stored, so small steps add up until they pass 0.001 dB.
    if (std::abs (reductionDb - meter.reductionDb) > moved)
    {
        meter.reductionDb = reductionDb;
        meter.repaint();
    }
    if (meter.active != active || meter.enabledLook != active)
    {
        meter.active = active;
        meter.enabledLook = active;
        meter.repaint();
    }

    panel.getReductionLabel().setText (active && reduction >= labelledFromDb ? juce::String (reduction, 1) + " dB" : juce::String(),
                                       juce::dontSendNotification);
    panel.setAutoLit (std::abs (reading.learnedTrim - 1.0f) > litTrimDistance);
}
} // namespace OutputPanelFeed
