/*
 * Holds the mascot's remarks on clipping; tick returns an index into this list, so the range its
 * pick draws from, 0 to 4, must match the list's length.
 */
#include "editor/ClipComment.h"

const juce::StringArray ClipComment::lines { "Careful - you're clipping! Ease the input down a touch.",
                                             "Whoa, that's hot! Pull it back a hair?",
                                             "We're into the red - give it a little headroom.",
                                             "Clipping detected! Your future self will thank you for backing off.",
                                             "That's a spicy signal - mind the ceiling." };
