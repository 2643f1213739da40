#pragma once

/** What the processor running the plug-in can do beyond what the build assumes, asked once when the library loads
    (so never on the audio thread). Only x86 processors are asked; elsewhere every answer is no. */
namespace ProcessorFeatures
{
/** The 256-bit AVX instructions, with the system keeping their registers. */
bool hasAvx() noexcept;

/** The 256-bit integer instructions of AVX2, with the system keeping their registers. */
bool hasAvx2() noexcept;

/** While one lives, hasAvx and hasAvx2 answer no, so that a test on a processor with the wider instructions also
    runs the narrower paths beside them. Only tests make one; one at a time. */
class ScopedNarrowerLanes
{
public:
    ScopedNarrowerLanes() noexcept;
    ~ScopedNarrowerLanes();
    ScopedNarrowerLanes (const ScopedNarrowerLanes&) = delete;
    ScopedNarrowerLanes& operator= (const ScopedNarrowerLanes&) = delete;
};
} // namespace ProcessorFeatures
