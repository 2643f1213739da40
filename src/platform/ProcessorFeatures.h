#pragma once

/** What the processor running the plug-in can do beyond what the build assumes, asked once when the library loads
    (so never on the audio thread). Only x86 processors are asked; elsewhere every answer is no. */
namespace ProcessorFeatures
{
/** The 256-bit AVX instructions, with the system keeping their registers. */
bool hasAvx() noexcept;

/** The 256-bit integer instructions of AVX2, with the system keeping their registers. */
bool hasAvx2() noexcept;
} // namespace ProcessorFeatures
