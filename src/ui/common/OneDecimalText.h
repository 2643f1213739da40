#pragma once

#include <span>

/** A number written with one decimal place into a character buffer, as std::snprintf's "%.1f" writes it (nearest
    tenth of the exact value, halves to even; a negative number that rounds to zero keeps its minus), between a prefix
    and a suffix. Numbers a display shows are written digit by digit, without printf's cost (a readout writes a few of
    them at every tick); very large ones, infinities and NaN go through snprintf. Allocation-free. */
namespace OneDecimalText
{
/** Writes prefix, value and suffix into text, NUL-terminated and cut to fit as snprintf cuts (nothing for an empty
    buffer). */
void write (std::span<char> text, const char* prefix, float value, const char* suffix) noexcept;
} // namespace OneDecimalText
