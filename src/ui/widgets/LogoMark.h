#pragma once

#include <juce_graphics/juce_graphics.h>

/** The header's logo mark, prepared once from the branding logo: the logo cropped to its ink, the symbol alone when a
    clear gap parts it from a word, and the mark in the three tints the header stamps it with. All null without a
    logo. */
struct LogoMark
{
    juce::Image cropped;
    juce::Image mark;
    juce::Image ink;       // orange
    juce::Image shadow;    // orange at 20/27 of its brightness
    juce::Image highlight; // white
};

/** The mark of a logo: cropped to the pixels of alpha 9 or more, then cut left of the widest run of empty columns
    (none above alpha 16) when that run starts after the first fifth, ends before the last tenth and is at least a
    fiftieth of the width and one column wide. */
LogoMark extractLogoMark (const juce::Image& logo);
