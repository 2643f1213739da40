#include "dsp/engine/ModeRouter.h"
#include "support/HostSettings.h"
#include "support/Measures.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

// The colour stages shape on two points per sample and use no oversampling of their own, so in LIVE
// the harmonics they make above Nyquist fold back; POST with 2x oversampling must be clearly cleaner.
namespace
{
constexpr double hostRate = 48000.0;
using HostSettings::blockSize;
constexpr int analysisOrder = 16;

using Setup = std::function<void (DspEngineCore&)>;

// Aliased (non-harmonic) level of a full-scale sine through the chain, relative to its fundamental.
double aliasedLevelDb (bool post, double hz, const Setup& setup)
{
    ModeRouter router;
    router.prepare (hostRate, blockSize, 2, post ? 2 : 1);
    router.setModeImmediate (post ? ModeRouter::POST : ModeRouter::LIVE);
    for (auto* core : { &router.liveCore, &router.postCore })
        setup (*core);

    const int analysed = 1 << analysisOrder;
    const int settle = (int) hostRate;
    auto signal = Signals::sine (2, settle + analysed, hz, hostRate);
    for (int start = 0; start < signal.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), 2, start,
                                       std::min (blockSize, signal.getNumSamples() - start));
        router.route (view);
    }
    return Measures::powerSpectrum (signal.getReadPointer (0, settle), analysed, hostRate, analysisOrder).nonHarmonicDb (hz);
}

struct Case
{
    const char* name;
    Setup setup;
    double hz;
    double liveCeilingDb, postCeilingDb; // the measured figures with a little room, so a regression shows
};

void tubeAtFullDrive (DspEngineCore& core)
{
    core.micPre.on = true;
    core.micPre.type = 0;
    core.micPre.drive = 1.0f;
}

void tapePushedAt18Db (DspEngineCore& core)
{
    core.tape.on = true;
    core.tape.pushDb = 18.0f;
}
} // namespace

TEST (ColourStagesAliasing, PostWithTwoTimesOversamplingFoldsBackLessThanLive)
{
    const Case cases[] {
        { "tube 5 kHz", tubeAtFullDrive, 5000.0, -36.0, -57.0 },  // measured -38.2 and -60.1 dB
        { "tube 7 kHz", tubeAtFullDrive, 7000.0, -36.0, -57.0 },  // -38.4 and -59.4 dB
        { "tape 5 kHz", tapePushedAt18Db, 5000.0, -26.0, -46.0 }, // -27.7 and -48.0 dB
        { "tape 7 kHz", tapePushedAt18Db, 7000.0, -26.0, -46.0 }, // -28.7 and -48.5 dB
    };

    for (const auto& c : cases)
    {
        const double live = aliasedLevelDb (false, c.hz, c.setup);
        const double post = aliasedLevelDb (true, c.hz, c.setup);
        std::cout << c.name << ": aliased components LIVE " << live << " dB, POST 2x " << post << " dB\n";

        EXPECT_LE (post, live - 6.0) << c.name;
        EXPECT_LE (live, c.liveCeilingDb) << c.name;
        EXPECT_LE (post, c.postCeilingDb) << c.name;
    }
}
