// The processor's editor is made on the editor's side, so that the processor's files never include the editor.

#include "diagnostics/LoadLog.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

juce::AudioProcessorEditor* CorvaneAudioProcessor::createEditor()
{
    cvAppendLoadLog ("Processor: createEditor");
    return new CorvaneAudioProcessorEditor (*this);
}
