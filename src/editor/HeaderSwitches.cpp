/*
 * Carries out the header's three switches by pairing a parameter write with a list of lines for
 * the mascot. The two rockers are told the state to set, while the quality display reads the
 * present index and flips it. Writes go through ParameterGestureWriter, so the host sees a whole
 * gesture, and speech goes through the say callback given at construction.
 */
#include "editor/HeaderSwitches.h"

#include "parameters/ParameterIds.h"
#include "ui/auto/ParameterGestureWriter.h"

namespace
{
const juce::StringArray liveLines {
    "LIVE is the zero-latency tracking path. Gate and Live Safe tuning stay available; analysis cleanup, Harmony, and Character wait for POST.",
    "LIVE forces oversampling off and removes lookahead. Track here, then return to POST before the final mix or render.",
};
const juce::StringArray postLines {
    "POST is the complete finishing path: analysis cleanup, full tuning, aligned Harmony/Character, lookahead, and optional 2x oversampling.",
    "POST reports processing latency to the host for compensation. Use it for editing, mixing, and the final render.",
};
const juce::StringArray monoLines {
    "MONO sums the input before processing. Good for a single centered mic or fixing uneven stereo capture.",
    "MONO gives the chain one centered signal to work on. Use it when the source is really one voice.",
};
const juce::StringArray stereoLines {
    "STEREO preserves width for doubles, music stems, or sources that already have useful space.",
    "STEREO keeps left-right movement intact. Good when width is part of the sound.",
};
const juce::StringArray oversamplingOffLine { "Oversampling is OFF. This is lighter on CPU; click the quality display again for the 2X POST pass." };
const juce::StringArray oversampling2xLine { "OS 2X is on for cleaner nonlinear processing in POST. Quality changes may briefly re-prepare the chain." };

/** Writes the plain value when the tree has the parameter as the kind expected of it. */
template <typename ExpectedKind>
void writeIfOfKind (juce::AudioProcessorValueTreeState& parameters, const char* id, float plainValue)
{
    // The cast gives null both for an unknown identifier and for a parameter of another kind, so
    // neither is written. The value is plain, not normalised: a choice takes its index, a bool 0
    // or 1.
    if (auto* parameter = dynamic_cast<ExpectedKind*> (parameters.getParameter (id)))
        ParameterGestureWriter::writeInGesture (*parameter, plainValue);
}
} // namespace

// Only a reference to the tree is kept, so the tree must outlive this object.
HeaderSwitches::HeaderSwitches (juce::AudioProcessorValueTreeState& tree, Say sayLine) : parameters (tree), say (std::move (sayLine))
{
}

void HeaderSwitches::setProcessingMode (bool isLive)
{
    // The choice's index travels as a float: 0 for LIVE, 1 for POST.
    writeIfOfKind<juce::AudioParameterChoice> (parameters, ParameterIds::mode, (float) (isLive ? liveIndex : postIndex));
    say (isLive ? liveLines : postLines);
}

void HeaderSwitches::setChannelMode (bool isMono)
{
    writeIfOfKind<juce::AudioParameterBool> (parameters, ParameterIds::inputMono, isMono ? 1.0f : 0.0f);
    say (isMono ? monoLines : stereoLines);
}

void HeaderSwitches::toggleQuality()
{
    auto* oversampling = dynamic_cast<juce::AudioParameterChoice*> (parameters.getParameter (ParameterIds::oversampling));
    if (oversampling == nullptr)
        return;

    // Read once, before the write, so that the line and the new value agree: at index 1 the OFF
    // line is said and 0 is written. The processing mode is not consulted, so the parameter flips
    // in LIVE as well.
    const bool twoTimes = oversampling->getIndex() == oversampling2xIndex;
    // The line goes first: written first, the parameter's own tip would take the mascot's turn and keep this line quiet.
    say (twoTimes ? oversamplingOffLine : oversampling2xLine);
    ParameterGestureWriter::writeInGesture (*oversampling, (float) (twoTimes ? oversamplingOffIndex : oversampling2xIndex));
}
