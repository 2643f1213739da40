#pragma once

/** The chain panels in signal order; the editor gives each panel its identity. */
enum class SectionID : int
{
    input = 0,
    clean = 1,
    micPre = 2,
    eq = 3,
    deEsser = 4,
    dynamics = 5,
    tape = 6,
    output = 7
};
