#include "DeclickFixture.h"
#include "support/ChunkInvariance.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace DeclickFixture;
using ZuvovIvez::ProDeclick;

// The soft layer (the mouth-click gains and the crossover they act through), the delta bus, the click count, the
// sensitivity ramp, and how chunking leaves the output alone.

namespace
{
/** Speech-like syllables over a noise floor 60 dB down. */
juce::AudioBuffer<float> speech (int numChannels, int numSamples, juce::int64 seed)
{
    auto audio = Signals::speechLikeBursts (numChannels, numSamples, rate, seed);
    const auto floorNoise = Signals::noise (seed + 1, numChannels, numSamples, 0.0017f);
    for (int ch = 0; ch < numChannels; ++ch)
        audio.addFrom (ch, 0, floorNoise, ch, 0, numSamples);
    return audio;
}
} // namespace

TEST (DeclickSoftLayer, OutputPlusDeltaIsTheDelayedInput)
{
    // Without repairs everything the gains take out lands on the delta bus: what is left plus what was taken is the
    // delayed input itself.
    auto analyzer = analyzerWithoutNearbyClicks();
    auto declick = make (2);
    declick->clickAnalyzer = analyzer.get();

    auto input = speech (2, 48000, 3);
    for (int at = 2000; at < 48000; at += 3100)
        addMouthClick (input, at, 0.3f);

    auto output = input;
    juce::AudioBuffer<float> bus (2, 512);
    declick->deltaBus = &bus;
    const auto reference = delayedInput (input);
    float largest = 0.0f;
    int dips = 0;

    for (int offset = 0; offset < 48000; offset += 512)
    {
        const int length = std::min (512, 48000 - offset);
        bus.clear();
        juce::AudioBuffer<float> chunk (output.getArrayOfWritePointers(), 2, offset, length);
        declick->clickPosition = offset;
        declick->process (chunk);
        dips += declick->dipCount;

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                largest = std::max (largest, std::abs (chunk.getSample (ch, i) + bus.getSample (ch, i) - reference.getSample (ch, offset + i)));
    }

    EXPECT_GT (dips, 10) << "the gains moved";
    EXPECT_LT (largest, 2.0e-6f);
}

TEST (DeclickSoftLayer, AnIsolatedClickDipsBothGainsAndCountsOnce)
{
    auto analyzer = analyzerWithoutNearbyClicks();
    auto declick = make();
    declick->clickAnalyzer = analyzer.get();
    auto audio = Signals::noise (3, 1, 20000, 0.0017f);
    addMouthClick (audio, 10000, 0.2f);

    int counted = 0;
    float lowestHigh = 1.0f, lowestBroad = 1.0f;
    for (int i = 0; i < 20000; ++i)
    {
        juce::AudioBuffer<float> one (audio.getArrayOfWritePointers(), 1, i, 1);
        declick->clickPosition = i;
        declick->process (one);

        if (i >= 8000)
        {
            counted += declick->clicksLastChunk;
            const auto newest = (size_t) slotBehind (*declick, 0);
            lowestHigh = std::min (lowestHigh, declick->highGainRing[0][newest]);
            lowestBroad = std::min (lowestBroad, declick->broadGainRing[0][newest]);
        }
    }

    EXPECT_LT (lowestHigh, 0.7f);
    EXPECT_LT (lowestBroad, 0.7f);
    EXPECT_EQ (counted, 1);
}

TEST (DeclickSoftLayer, AChunksClickCountAddsRepairsAndDips)
{
    constexpr int64_t click = 10000;
    auto analyzer = readyAnalyzer ({ { click + 3, 6, 1.0f, 1.0f, 0 } });
    auto declick = make();
    declick->clickAnalyzer = analyzer.get();
    auto audio = Signals::noise (3, 1, 20000, 0.0017f);
    addMouthClick (audio, (int) click, 0.2f);

    // One chunk holds the click, its dip and its repair 80 samples later.
    juce::AudioBuffer<float> warmUp (audio.getArrayOfWritePointers(), 1, 0, 9900);
    declick->clickPosition = 0;
    declick->process (warmUp);
    juce::AudioBuffer<float> chunk (audio.getArrayOfWritePointers(), 1, 9900, 400);
    declick->clickPosition = 9900;
    declick->process (chunk);

    EXPECT_EQ (declick->dipCount, 1);
    EXPECT_EQ (declick->clicksLastChunk, 2);
}

TEST (DeclickSoftLayer, SensitivityStartsAtHalfAndGlidesToTheParameterOver20Milliseconds)
{
    ZuvovIvez::ProDeclick declick;
    declick.prepare (rate, 1);
    EXPECT_EQ (declick.clickSensitivity.getCurrentValue(), 0.5f);

    declick.clickSensitivity.setTargetValue (1.0f);
    auto audio = Signals::noise (3, 1, 960, 0.01f);
    run (declick, audio, -1, 100);
    EXPECT_EQ (declick.clickSensitivity.getCurrentValue(), 1.0f);

    declick.prepare (rate, 1);
    declick.clickSensitivity.setTargetValue (0.0f);
    auto half = Signals::noise (3, 1, 480, 0.01f);
    run (declick, half, -1, 7);
    EXPECT_NEAR (declick.clickSensitivity.getCurrentValue(), 0.25f, 1.0e-5f);
}

TEST (DeclickSoftLayer, HowTheClickPeaksDropAndHowLittleCleanSpeechChanges)
{
    // Clicks (a 5 kHz burst of 1 ms at 0.25) in the pauses and over the vowels of speech-like syllables; the error is
    // taken against the clean speech delayed. The soft layer alone (map mode with nothing mapped nearby) acts on
    // clicks in pauses; over vowels it leaves them to the repairs, measured with every click mapped. Syllable onsets
    // out of silence and the pulses of a voice stand out of its envelopes as clicks do, but a click stands well above
    // what came before it and is a spike: the dips of what is no click are taken back before they are heard.
    const int n = (int) (4 * rate);
    const auto clean = speech (1, n, 21);
    std::vector<int> pauses, vowels;
    juce::Random random (4);

    for (int at = 4800; at < n - 4800; at += 2400 + random.nextInt (2400))
    {
        const auto local = clean.getMagnitude (0, at - 240, 480);
        if (local < 0.01f)
            pauses.push_back (at);
        else if (local > 0.05f)
            vowels.push_back (at);
    }

    auto clicked = clean;
    std::vector<ZuvovIvez::ClickRegion> mapped;
    for (const auto* list : { &pauses, &vowels })
        for (const int at : *list)
        {
            addMouthClick (clicked, at, 0.25f);
            mapped.push_back ({ at + 6, 24, 1.0f, 1.0f, 0 });
        }
    std::sort (mapped.begin(), mapped.end(), [] (const auto& a, const auto& b)
               { return a.position < b.position; });

    struct Result
    {
        double pauseDropDb, vowelDropDb; // median drop of the peak error within 5 ms of a click
    };

    const auto measure = [&] (const ZuvovIvez::ClickAnalyzer& analyzer)
    {
        auto declick = make();
        declick->clickAnalyzer = &analyzer;
        auto out = clicked;
        run (*declick, out, 0);
        const auto reference = delayedInput (clean);
        const auto untouched = delayedInput (clicked);

        const auto medianDrop = [&] (const std::vector<int>& clicks)
        {
            std::vector<double> drops;
            for (const int at : clicks)
            {
                float before = 0.0f, after = 0.0f;
                for (int i = at + ProDeclick::latencySamples - 48; i < at + ProDeclick::latencySamples + 240; ++i)
                {
                    before = std::max (before, std::abs (untouched.getSample (0, i) - reference.getSample (0, i)));
                    after = std::max (after, std::abs (out.getSample (0, i) - reference.getSample (0, i)));
                }
                drops.push_back (20.0 * std::log10 (before / after));
            }
            std::sort (drops.begin(), drops.end());
            return drops[drops.size() / 2];
        };

        return Result { medianDrop (pauses), medianDrop (vowels) };
    };

    const auto nothingNearby = analyzerWithoutNearbyClicks();
    const auto everyClick = readyAnalyzer (mapped);
    const auto soft = measure (*nothingNearby);
    const auto repaired = measure (*everyClick);

    // Clean speech through the soft layer.
    auto declick = make();
    declick->clickAnalyzer = nothingNearby.get();
    auto out = clean;
    run (*declick, out, 0);
    const auto reference = delayedInput (clean);
    double changed = 0.0, power = 0.0;
    for (int i = 0; i < n; ++i)
    {
        changed += std::pow (out.getSample (0, i) - reference.getSample (0, i), 2.0);
        power += std::pow (reference.getSample (0, i), 2.0);
    }
    const auto changedDb = 10.0 * std::log10 (changed / power);

    std::printf ("%zu clicks in pauses, %zu over vowels; median peak error drop: soft layer %.1f dB in pauses, %.1f dB "
                 "over vowels; with the map's repairs %.1f dB and %.1f dB; clean speech changed by %.1f dB of its energy\n",
                 pauses.size(), vowels.size(), soft.pauseDropDb, soft.vowelDropDb, repaired.pauseDropDb, repaired.vowelDropDb, changedDb);

    EXPECT_GE (pauses.size(), 10u);
    EXPECT_GE (vowels.size(), 10u);
    // Measured when the soft layer was written: 5.4 and 1.4 dB, with repairs 33.3 and 9.1 dB, -14.7 dB changed (the
    // crossover's all-pass aside). The 1.4 dB over vowels came from dipping the vowel with its click; once syllables
    // and voiced pulses no longer set the gains off: 7.3 and 0.0 dB, with repairs 35.7 and 12.3 dB, clean speech
    // unchanged (-150 dB).
    EXPECT_GE (soft.pauseDropDb, 6.3);
    EXPECT_GE (soft.vowelDropDb, -0.1);
    EXPECT_GE (repaired.pauseDropDb, 30.3);
    EXPECT_GE (repaired.vowelDropDb, 6.1);
    EXPECT_LE (changedDb, -60.0);
}

TEST (DeclickSoftLayer, ASteadyVowelPassesUnchangedOnceItHasBegun)
{
    for (const double f0 : { 110.0, 220.0, 330.0 })
    {
        const auto vowel = Signals::harmonicComplex (1, 96000, f0, rate, 0.3f);
        auto out = vowel;
        auto declick = make();
        run (*declick, out);
        const auto reference = delayedInput (vowel);

        double changed = 0.0, power = 0.0;
        for (int i = 48000; i < 96000; ++i)
        {
            changed += std::pow (out.getSample (0, i) - reference.getSample (0, i), 2.0);
            power += std::pow (reference.getSample (0, i), 2.0);
        }
        EXPECT_LT (10.0 * std::log10 (changed / power), -90.0) << f0 << " Hz";
    }
}

TEST (DeclickSoftLayer, HowTheBlockIsCutIntoChunksChangesNothing)
{
    auto input = speech (2, 30000, 8);
    for (int at = 1500; at < 30000; at += 2900)
        addMouthClick (input, at, 0.3f);

    auto analyzer = readyAnalyzer ({ { 4503, 6, 1.0f, 1.0f, 0 }, { 10303, 3, 1.0f, 1.0f, 0 }, { 16103, 24, 0.9f, 1.0f, 0 } });

    for (const bool mapMode : { false, true })
    {
        SCOPED_TRACE (mapMode ? "map mode" : "detector mode");

        struct Stage
        {
            std::unique_ptr<ProDeclick> declick;
            int64_t position = 0;
        };

        ChunkInvariance::expectInvariant (
            input,
            [&] (int)
            {
                Stage stage { make (2, 0.7f) };
                stage.declick->clickAnalyzer = mapMode ? analyzer.get() : nullptr;
                return stage;
            },
            [] (Stage& stage, juce::AudioBuffer<float>& chunk)
            {
                stage.declick->clickPosition = stage.position;
                stage.declick->process (chunk);
                stage.position += chunk.getNumSamples();
            });
    }
}

TEST (DeclickSoftLayer, VoicedSoundIsNoClick)
{
    // Syllables out of pauses and the pulses of a voice stand out of the detector's slower envelopes as a click does,
    // but a click stands well above the voice just before it and is a spike where a syllable is dense. Speech-like
    // bursts, and sung notes on three vowels from 98 to 392 Hz starting out of silence, come out as they went in (96
    // samples late) at every sensitivity, the lowest included (there the output is half the de-clicked voice, half
    // the voice), and hardly a click is counted; the clicks among them are still taken out
    // (HowTheClickPeaksDropAndHowLittleCleanSpeechChanges).
    const int n = (int) (6 * rate);
    struct Material
    {
        std::string name;
        juce::AudioBuffer<float> audio;
    };
    std::vector<Material> materials;
    materials.push_back ({ "speech-like bursts", speech (1, n, 17) });
    const std::pair<const char*, const std::vector<Signals::Formant>*> vowels[] = {
        { "open", &Signals::openVowel },
        { "close front", &Signals::closeFrontVowel },
        { "close back", &Signals::closeBackVowel }
    };
    for (const auto& [vowelName, formants] : vowels)
        for (const double f0 : { 98.0, 196.0, 392.0 })
        {
            // Half-second notes out of silence with a 20 ms rise, the way a sung phrase starts.
            auto notes = Signals::constant (1, n, 0.0f);
            const auto vowel = Signals::harmonicComplex (1, (int) (0.5 * rate), f0, rate, 0.4f, *formants);
            for (int start = 4800; start + vowel.getNumSamples() < n; start += (int) (0.8 * rate))
                for (int i = 0; i < vowel.getNumSamples(); ++i)
                    notes.setSample (0, start + i, vowel.getSample (0, i) * (float) std::min (1.0, i / (0.02 * rate)));
            materials.push_back ({ std::string (vowelName) + " vowel at " + std::to_string ((int) f0) + " Hz", std::move (notes) });
        }

    for (const auto& material : materials)
        for (const float sensitivity : { 0.025f, 0.3f, 0.7f, 1.0f })
        {
            SCOPED_TRACE (material.name + " at sensitivity " + std::to_string (sensitivity));
            auto declick = make (1, sensitivity);
            auto out = material.audio;
            const int counted = total (run (*declick, out));

            double error = 0.0, power = 0.0;
            for (int i = ProDeclick::latencySamples; i < n; ++i)
            {
                const double x = material.audio.getSample (0, i - ProDeclick::latencySamples);
                error += std::pow (out.getSample (0, i) - x, 2.0);
                power += x * x;
            }
            EXPECT_GE (10.0 * std::log10 (power / std::max (error, 1.0e-30)), 30.0); // signal to change
            EXPECT_LE (counted, 8);
        }
}
