#pragma once

#include "support/Signals.h"

#include <vector>

// What the vocoder tests share: its double-precision signals and the row pointers its tables are passed by.
namespace VocoderFixture
{
/** One channel of a harmonic complex (Signals::harmonicComplex) as the vocoder's samples. */
inline std::vector<double> vowel (double f0, int fs, int length)
{
    const auto buffer = Signals::harmonicComplex (1, length, f0, fs);
    return { buffer.getReadPointer (0), buffer.getReadPointer (0) + length };
}

/** The row pointers of a table, as the vocoder's functions take it. */
inline std::vector<double*> pointers (std::vector<std::vector<double>>& table)
{
    std::vector<double*> result;
    for (auto& row : table)
        result.push_back (row.data());
    return result;
}
} // namespace VocoderFixture
