#pragma once

#include "bridge/MonoSumToFifo.h"
#include "support/Signals.h"
#include "ui/displays/scope/ScopeSpectrum.h"
#include "ui/displays/scope/ScopeTestRig.h"

#include <cmath>
#include <memory>

using ScopeFifo = SpscSampleFifo<32768>;

/** A scope in its editor with the four taps it reads, which the tests push as the audio thread would. Ticks come a
    sixtieth of a second apart, the first one as the settle ends. */
struct ScopeWithTaps : ScopeInEditor
{
    ScopeWithTaps()
    {
        scope.inputFifo = input.get();
        scope.outputFifo = output.get();
        scope.micPreInFifo = micPreIn.get();
        scope.micPreOutFifo = micPreOut.get();
    }

    /** Runs the next tick after the given gap (a sixtieth of a second unless said otherwise). */
    void tick (double gapMs = 1000.0 / 60.0)
    {
        if (ticks++ > 0)
            ms += gapMs;
        tickAt (ms);
    }

    ScopeSpectrum& spectrum() { return scope.getSpectrum(); }
    ScopeMicPreCurve& micPre() { return scope.getSpectrum().micPre; }

    std::unique_ptr<ScopeFifo> input = std::make_unique<ScopeFifo>();
    std::unique_ptr<ScopeFifo> output = std::make_unique<ScopeFifo>();
    std::unique_ptr<ScopeFifo> micPreIn = std::make_unique<ScopeFifo>();
    std::unique_ptr<ScopeFifo> micPreOut = std::make_unique<ScopeFifo>();
    double ms = 1500.0;
    int ticks = 0;
};

/** A mono sine pushed as the block callback pushes, continuing where the last piece ended. */
struct SineFeed
{
    double hz;
    float amplitude = 0.5f;
    double rate = 48000.0;
    int64_t position = 0;

    void into (ScopeFifo& fifo, int numSamples)
    {
        pushMonoSummedToFifo (fifo, Signals::sine (1, numSamples, hz, rate, amplitude, position));
        position += numSamples;
    }
};

/** The bin of that frequency in the spectrum's present transform, at 48 kHz. */
inline int binOf (const ScopeSpectrum& spectrum, double hz, double rate = 48000.0)
{
    return (int) std::lround (hz * spectrum.transform().size() / rate);
}
