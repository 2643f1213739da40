#pragma once

#include <juce_core/juce_core.h>

// A host state block around any text: the magic "VC2!", the text's length, the text and a zero byte.
inline juce::MemoryBlock framedStateBlock (const juce::String& text)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.write ("VC2!", 4);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return block;
}
