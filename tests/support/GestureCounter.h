#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>
#include <vector>

/** Counts what the host hears from a processor: gestures begun and ended, and values set, in all and per parameter
    index. */
class GestureCounter : private juce::AudioProcessorListener
{
public:
    explicit GestureCounter (juce::AudioProcessor& processor) : host (processor) { host.addListener (this); }
    ~GestureCounter() override { host.removeListener (this); }

    int begun = 0, ended = 0, values = 0;
    std::map<int, int> begunByIndex, valuesByIndex;
    /** The parameter index of every gesture begun, in order. */
    std::vector<int> gestureOrder;

    void clear()
    {
        begun = ended = values = 0;
        begunByIndex.clear();
        valuesByIndex.clear();
        gestureOrder.clear();
    }

private:
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        ++values;
        ++valuesByIndex[index];
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        ++begun;
        ++begunByIndex[index];
        gestureOrder.push_back (index);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++ended; }

    juce::AudioProcessor& host;
};
