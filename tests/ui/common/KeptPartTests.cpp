/*
 * Asks a KeptRecent of three places for a run of keys and counts how often the maker is called, to
 * show which key gave up its place.
 */
#include <gtest/gtest.h>

#include "ui/common/KeptPart.h"

#include <string>

TEST (KeptRecent, AKeyThatComesBackFindsWhatWasMadeAndANewOneTakesTheLeastLatelyAsked)
{
    KeptRecent<int, std::string, 3> kept;
    int made = 0;
    const auto ask = [&] (int key)
    { return kept.at (key, [&]
                      { ++made; return std::to_string (key); }); };

    // The steps share one cache, so their order matters. After 1, 2, 1, 3, 2 the keys from latest
    // to least lately asked are 2, 3, 1, so 4 takes the place of 1.
    const struct
    {
        int key, madeAfter;
        const char* what;
    } steps[] = {
        { 1, 1, "a first key is made" },
        { 2, 2, "a second" },
        { 1, 2, "the first comes back" },
        { 3, 3, "a third fills the last place" },
        { 2, 3, "all three are kept" },
        { 4, 4, "a fourth takes the place of 1, asked least lately" },
        { 3, 4, "3 is still kept" },
        { 1, 5, "1 is made again, in the place of 2" },
        { 4, 5, "4 is still kept" },
        { 2, 6, "2 is made again, in the place of 3" },
        { 1, 6, "1 is still kept" },
    };
    for (const auto& step : steps)
    {
        EXPECT_EQ (ask (step.key), std::to_string (step.key)) << step.what;
        EXPECT_EQ (made, step.madeAfter) << step.what;
    }
}
