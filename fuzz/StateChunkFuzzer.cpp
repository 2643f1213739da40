// Feeds arbitrary host state blocks to the processor's state restore.
//
// The first input byte chooses the form: with bit 0 clear the rest is passed as a raw block, with it
// set the rest is wrapped as the XML text of a well-framed block, so the fuzzer can work on the XML and
// the embedded records directly. Bit 1 runs the restore on a prepared processor. After every restore that is
// accepted, the processor's own save must restore again ("State loaded."): a project that the plug-in saved must
// always be restorable by the same plug-in. A refused block changes nothing, so the state it leaves was checked before.

#include "processor/PluginProcessor.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <iostream>

namespace
{
// Two instances for the whole run, one prepared once and one never prepared, so that no input pays for a preparation
// (which sizes and touches every buffer of the engine and the analyses). Never torn down: the framework's own statics
// go first at exit.
CorvaneAudioProcessor& processor (bool prepared)
{
    static auto* instances = []
    {
        juce::initialiseJuce_GUI();
        auto* both = new std::array<CorvaneAudioProcessor, 2>();
        (*both)[1].prepareToPlay (48000.0, 512);
        return both;
    }();
    return (*instances)[prepared ? 1 : 0];
}

juce::MemoryBlock framedBlock (const uint8_t* text, size_t size)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write ("VC2!", 4);
    out.writeInt ((int) size);
    out.write (text, size);
    out.writeByte (0);
    return block;
}

juce::String stateStatusOf (CorvaneAudioProcessor& p)
{
    const juce::ScopedLock lock (p.stateStatusLock);
    return p.stateStatus;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;

    auto& p = processor ((data[0] & 2) != 0);

    if ((data[0] & 1) == 0)
    {
        p.setStateInformation (data + 1, (int) (size - 1));
    }
    else
    {
        const auto block = framedBlock (data + 1, size - 1);
        p.setStateInformation (block.getData(), (int) block.getSize());
    }

    if (! stateStatusOf (p).startsWith ("State loaded."))
        return 0;

    juce::MemoryBlock saved;
    p.getStateInformation (saved);
    p.setStateInformation (saved.getData(), (int) saved.getSize());

    if (! stateStatusOf (p).startsWith ("State loaded."))
    {
        std::cerr << "Saved state was not restorable: " << stateStatusOf (p) << "\n";
        std::abort();
    }
    return 0;
}
