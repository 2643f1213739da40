// Built into corvane_alloc_tests with the counting operator new (see tests/CMakeLists.txt).

#include "dsp/common/SimpleFFT.h"
#include "dsp/pitch/spectral/RealFFT.h"
#include "dsp/pitch/spectral/ResizableStft.h"
#include "realtime/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace spectral::linear;

TEST (SpectralAllocations, TransformsAndStftFramesAfterConfigurationNeverAllocate)
{
    DynamicSTFT<float, false, 1> stft;
    stft.configure (1, 1, 2880, 721);
    stft.setInterval (720, DynamicSTFT<float, false, 1>::WindowShape::kaiser);
    stft.reset (0.1f);

    SimpleFFT<double> tunerFFT;
    tunerFFT.resize (8192);
    std::vector<std::complex<double>> time (8192, { 0.5, 0.0 }), spectrum (8192);

    RealFFT<float, false, true> oddReal;
    oddReal.resize (2 * 7 * 32); // an odd part above 5 runs the general outer DFT
    // The real transform of 2 * 7 * 32 = 448 samples gives half as many complex bins, 224.
    std::vector<float> oddTime (oddReal.size(), 0.25f);
    std::vector<std::complex<float>> oddBins (oddReal.size() / 2);

    std::vector<float> chunk (977);

    for (std::size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = std::sin (0.01f * (float) i);

    float sum = 0.0f;
    ScopedAllocationCount allocations;

    for (int block = 0; block < 20; ++block)
    {
        // The start moves by one sample per block, at most 19 here, so the 720 samples read stay
        // well inside the 977 of the chunk.
        stft.storeInput (0, 720, chunk.data() + block % 200);
        stft.advanceInput (720);
        // The second argument alternates between 0 and one interval, so both an undelayed and an
        // offset frame are analysed.
        stft.analyseFrame (0, block % 2 == 0 ? 0 : 720);
        stft.addWindowProducts();
        stft.synthesiseFrame (0);

        // Reads as many samples as the input advanced by, which keeps input and output moving at
        // the same pace from block to block.
        for (int n = 0; n < 720; ++n)
        {
            sum += stft.readOutput (0);
            stft.moveOutput (1);
        }

        tunerFFT.fft (time.data(), spectrum.data());
        tunerFFT.ifft (spectrum.data(), time.data());
        oddReal.fft (oddTime.data(), oddBins.data());
        oddReal.ifft (oddBins.data(), oddTime.data());
    }

    // Still under the counter: a reset after use must manage with the memory from the
    // configuration.
    stft.reset (0.1f);

    EXPECT_EQ (allocations.count(), 0u);
    EXPECT_TRUE (std::isfinite (sum));
}
