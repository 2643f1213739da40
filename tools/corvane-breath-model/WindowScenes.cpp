#include "WindowScenes.h"

#include "VoiceSynth.h"

#include <algorithm>
#include <cmath>

namespace breathmodel
{
namespace
{
/** Shares of the kinds, in the order of WindowKind. */
constexpr double kindShares[numWindowKinds] = { 40, 8, 5, 10, 5, 3, 6, 4, 5, 5, 4, 8 };

/** One window being made: its rate, length and voice level, and the samples so far. Every draw of chance stands in a
    statement of its own, so that the draws come in the same order whatever the compiler. */
struct Scene
{
    double rate;
    ModelRandom& random;
    Samples samples;
    double voiceRms;

    int64_t length() const noexcept { return (int64_t) samples.size(); }
    int seconds (double s) const noexcept { return (int) secondsToSamples (s, rate); }
    int samplesBetween (double lowSeconds, double highSeconds) const noexcept { return seconds (random.between (lowSeconds, highSeconds)); }
    double underNyquist (double hz) const noexcept { return std::min (hz, 0.45 * rate); }

    /** A level in dB relative to the voice's RMS, as a linear RMS. */
    double voiceRelative (double db) const noexcept { return voiceRms * gainOfDb (db); }

    /** A level drawn in dB relative to the voice, as a linear RMS. */
    double voiceRelativeBetween (double lowDb, double highDb) const noexcept { return voiceRelative (random.between (lowDb, highDb)); }
};

/** Seconds a rise or fall takes, drawn between the two. */
struct Span
{
    double shortest, longest;
};

Samples scaled (Samples sound, double rms)
{
    scaleToRms (sound, rms);
    return sound;
}

/** A sound made at unit RMS with a rise and a fall drawn from their spans, at the given RMS. */
Samples shaped (Scene& scene, Samples sound, Span rise, Span fall, double rms)
{
    const auto riseSamples = scene.samplesBetween (rise.shortest, rise.longest);
    const auto fallSamples = scene.samplesBetween (fall.shortest, fall.longest);
    shapeRiseFall (sound, riseSamples, fallSamples);
    for (auto& x : sound)
        x *= (float) rms;
    return sound;
}

//==============================================================================
Samples roomNoise (Scene& scene, int numSamples)
{
    auto& random = scene.random;
    const auto shelfHz = random.between (150.0, 400.0);
    const auto shelfDb = random.between (6.0, 15.0);
    const auto cutHz = random.between (1500.0, 7000.0);
    FilterChain chain;
    chain.then (CookbookBiquad::lowShelf (scene.rate, shelfHz, 0.707, shelfDb)).then (CookbookBiquad::highCut (scene.rate, cutHz, 0.707));
    auto noise = filteredNoise (random, numSamples, chain);

    if (random.chance (0.3))
    {
        const auto mains = random.chance (0.5) ? 50.0 : 60.0;
        const auto hum = (float) gainOfDb (random.between (-12.0, 0.0));
        const auto phase = random.uniform();
        for (int i = 0; i < numSamples; ++i)
            for (int k = 1; k <= 5; ++k)
                noise[(size_t) i] += hum / (float) k * (float) std::sin (twoPi * (k * phase + k * mains * i / scene.rate));
    }
    return noise;
}

Samples hissNoise (Scene& scene, int numSamples)
{
    const auto shelfHz = scene.random.between (2000.0, 5000.0);
    const auto shelfDb = scene.random.between (0.0, 9.0);
    FilterChain chain;
    chain.then (CookbookBiquad::highShelf (scene.rate, shelfHz, 0.707, shelfDb));
    return filteredNoise (scene.random, numSamples, chain);
}

/** Room noise or hiss at an RMS in dBFS, the window's length. */
Samples floorNoise (Scene& scene, double dbfs)
{
    const auto n = (int) scene.length();
    auto noise = scene.random.chance (0.65) ? roomNoise (scene, n) : hissNoise (scene, n);
    return scaled (std::move (noise), gainOfDb (dbfs));
}

//==============================================================================
/** Turbulent air: noise band-limited to about 500 to 6000 Hz (its low edge now and then gentler and lower, down to
    150 Hz, with the low middle raised) with a tilt from bright to pink-dark and sometimes a resonance of the tract, a slow wander of its level,
    mostly an 80 ms rise and a 150 ms fall (each varied by a quarter), else a swell over its whole length, 18 to 30 dB
    below the voice. */
Samples breathBurst (Scene& scene, int numSamples)
{
    auto& random = scene.random;
    const auto gentle = random.chance (0.4);
    const auto low = gentle ? random.between (150.0, 500.0) : random.between (400.0, 800.0);
    const auto high = scene.underNyquist (random.between (4500.0, 7000.0));
    const auto tiltDb = random.between (-14.0, 4.0);
    FilterChain chain;
    chain.then (CookbookBiquad::lowCut (scene.rate, low, 0.707));
    if (gentle)
    {
        const auto shelfHz = random.between (400.0, 900.0);
        const auto shelfDb = random.between (0.0, 10.0);
        chain.then (CookbookBiquad::lowShelf (scene.rate, shelfHz, 0.707, shelfDb));
    }
    else
    {
        chain.then (CookbookBiquad::lowCut (scene.rate, low, 0.707));
    }
    chain.then (CookbookBiquad::highCut (scene.rate, high, 0.707))
        .then (CookbookBiquad::highCut (scene.rate, high, 0.707))
        .then (CookbookBiquad::highShelf (scene.rate, 2000.0, 0.707, tiltDb));

    if (random.chance (0.5))
    {
        const auto hz = random.between (900.0, 2500.0);
        const auto q = random.between (1.0, 3.0);
        const auto db = random.between (2.0, 8.0);
        chain.then (CookbookBiquad::peaking (scene.rate, hz, q, db));
    }

    auto burst = filteredNoise (random, numSamples, chain);
    const auto wanderHz = random.between (2.0, 8.0);
    const auto wanderPhase = random.uniform();
    const auto wanderDepth = random.between (0.0, 0.25);
    for (int i = 0; i < numSamples; ++i)
        burst[(size_t) i] *= (float) (1.0 + wanderDepth * std::sin (twoPi * (wanderPhase + wanderHz * i / scene.rate)));

    const auto rms = scene.voiceRelativeBetween (-30.0, -18.0);
    if (random.chance (0.35))
    {
        const auto seconds = numSamples / scene.rate;
        const auto rise = random.between (0.2, 0.45) * seconds;
        return scaled (shaped (scene, std::move (burst), { rise, rise }, { seconds - rise, seconds - rise }, 1.0), rms);
    }
    return scaled (shaped (scene, std::move (burst), { 0.06, 0.1 }, { 0.12, 0.18 }, 1.0), rms);
}

/** A breath of 250 to 600 ms: a window shorter than it is a slice of it; a longer one holds it whole, or now and then
    cuts up to a fifth of it off at an edge. */
void breathScene (Scene& scene)
{
    const auto n = scene.length();
    const auto length = scene.samplesBetween (0.25, 0.6);
    const auto burst = breathBurst (scene, length);
    double offset;

    if (length >= n)
        offset = -scene.random.between (0.0, (double) (length - n));
    else if (scene.random.chance (0.3))
        offset = scene.random.between (-0.2 * length, (double) n - 0.8 * length);
    else
        offset = scene.random.between (0.0, (double) (n - length));

    mixInto (scene.samples, burst, (int64_t) offset);
}

//==============================================================================
/** A voiced syllable of a random vowel and pitch with its own rise and fall, at a level drawn relative to the voice. */
Samples syllable (Scene& scene, int numSamples, bool glide, double lowDb = -6.0, double highDb = 3.0)
{
    const auto stretch = randomStretch (scene.random, glide);
    auto sound = voiced (scene.random, scene.rate, numSamples, stretch);
    const auto rms = scene.voiceRelativeBetween (lowDb, highDb);
    return shaped (scene, std::move (sound), { 0.01, 0.04 }, { 0.03, 0.1 }, rms);
}

/** Adds a syllable of a length drawn in seconds at a position. */
void addSyllable (Scene& scene, int64_t position, Span seconds)
{
    const auto length = scene.samplesBetween (seconds.shortest, seconds.longest);
    mixInto (scene.samples, syllable (scene, length, false), position);
}

void vowelScene (Scene& scene)
{
    for (auto position = (int64_t) -scene.samplesBetween (0.0, 0.3); position < scene.length();)
    {
        const auto length = scene.samplesBetween (0.12, 0.4);
        mixInto (scene.samples, syllable (scene, length, false), position);
        position += length + scene.samplesBetween (0.02, 0.12);
    }
}

void glideScene (Scene& scene)
{
    const auto n = (double) scene.length();
    const auto length = (int) (n * scene.random.between (0.6, 1.5));
    const auto offset = scene.random.between (std::min (0.0, n - length), 0.4 * n);
    mixInto (scene.samples, syllable (scene, length, true), (int64_t) offset);
}

//==============================================================================
/** The noise of /s/, /sh/ or /f/ with its quick rise and fall, now and then voiced (/z/, /zh/, /v/). */
Samples fricative (Scene& scene, int numSamples)
{
    auto& random = scene.random;
    FilterChain chain;
    double levelDb = 0.0;

    switch (random.below (3))
    {
        case 0: // s
        {
            const auto low = random.between (3500.0, 5500.0);
            const auto peakHz = scene.underNyquist (random.between (5500.0, 8500.0));
            const auto peakDb = random.between (6.0, 12.0);
            const auto high = scene.underNyquist (random.between (9000.0, 14000.0));
            chain.then (CookbookBiquad::lowCut (scene.rate, low, 0.707))
                .then (CookbookBiquad::lowCut (scene.rate, low, 0.707))
                .then (CookbookBiquad::peaking (scene.rate, peakHz, 2.0, peakDb))
                .then (CookbookBiquad::highCut (scene.rate, high, 0.707));
            levelDb = -random.between (4.0, 18.0);
            break;
        }
        case 1: // sh
        {
            const auto low = random.between (1800.0, 2800.0);
            const auto high = random.between (5000.0, 7000.0);
            const auto peakHz = random.between (2500.0, 3500.0);
            const auto peakDb = random.between (3.0, 8.0);
            chain.then (CookbookBiquad::lowCut (scene.rate, low, 0.707))
                .then (CookbookBiquad::lowCut (scene.rate, low, 0.707))
                .then (CookbookBiquad::highCut (scene.rate, high, 0.707))
                .then (CookbookBiquad::highCut (scene.rate, high, 0.707))
                .then (CookbookBiquad::peaking (scene.rate, peakHz, 1.5, peakDb));
            levelDb = -random.between (4.0, 16.0);
            break;
        }
        default: // f
        {
            const auto low = random.between (800.0, 1500.0);
            const auto high = scene.underNyquist (random.between (8000.0, 12000.0));
            chain.then (CookbookBiquad::lowCut (scene.rate, low, 0.707)).then (CookbookBiquad::highCut (scene.rate, high, 0.707));
            levelDb = -random.between (12.0, 24.0);
            break;
        }
    }

    auto noise = filteredNoise (random, numSamples, chain);

    if (random.chance (0.25))
    {
        auto stretch = randomStretch (random, false);
        stretch.from = stretch.to = vowels()[4];
        const auto buzz = voiced (random, scene.rate, numSamples, stretch);
        mixInto (noise, buzz, 0, (float) gainOfDb (-random.between (6.0, 12.0)));
    }

    return shaped (scene, std::move (noise), { 0.01, 0.03 }, { 0.015, 0.04 }, scene.voiceRelative (levelDb));
}

/** Adds a fricative of a length drawn in seconds; returns its length. */
int addFricative (Scene& scene, int64_t position, Span seconds)
{
    const auto length = scene.samplesBetween (seconds.shortest, seconds.longest);
    mixInto (scene.samples, fricative (scene, length), position);
    return length;
}

void fricativeScene (Scene& scene)
{
    const auto n = (double) scene.length();
    const auto length = scene.samplesBetween (0.06, 0.25);
    const auto position = (int64_t) scene.random.between (-0.3 * length, n - 0.7 * length);
    mixInto (scene.samples, fricative (scene, length), position);

    if (scene.random.chance (0.6))
    {
        const auto before = scene.samplesBetween (0.1, 0.3);
        mixInto (scene.samples, syllable (scene, before, false), position - before);
    }
    if (scene.random.chance (0.6))
        addSyllable (scene, position + length, { 0.1, 0.3 });
}

//==============================================================================
/** A stop's release at `position`: a short broadband burst that decays at once, often its aspiration, and when asked
    the vowel after it. */
void plosiveAt (Scene& scene, int64_t position, bool vowelAfter)
{
    auto& random = scene.random;
    const auto burstLength = scene.samplesBetween (0.005, 0.025);
    const auto low = random.between (500.0, 3000.0);
    const auto high = scene.underNyquist (random.between (6000.0, 12000.0));
    FilterChain burstChain;
    burstChain.then (CookbookBiquad::lowCut (scene.rate, low, 0.707)).then (CookbookBiquad::highCut (scene.rate, high, 0.707));
    auto burst = filteredNoise (random, burstLength, burstChain);
    const auto decay = random.between (0.003, 0.01) * scene.rate;
    for (int i = 0; i < burstLength; ++i)
        burst[(size_t) i] *= (float) std::exp (-i / decay);
    mixInto (scene.samples, scaled (std::move (burst), scene.voiceRelativeBetween (-6.0, 3.0)), position);
    position += burstLength;

    if (random.chance (0.6))
    {
        const auto aspirationLength = scene.samplesBetween (0.02, 0.08);
        const auto aspirationLow = random.between (1000.0, 2000.0);
        const auto aspirationHigh = random.between (5000.0, 8000.0);
        FilterChain chain;
        chain.then (CookbookBiquad::lowCut (scene.rate, aspirationLow, 0.707)).then (CookbookBiquad::highCut (scene.rate, aspirationHigh, 0.707));
        auto aspiration = filteredNoise (random, aspirationLength, chain);
        const auto rms = scene.voiceRelativeBetween (-20.0, -10.0);
        mixInto (scene.samples, shaped (scene, std::move (aspiration), { 0.005, 0.005 }, { 0.015, 0.015 }, rms), position);
        position += aspirationLength;
    }

    if (vowelAfter)
        addSyllable (scene, position, { 0.12, 0.35 });
}

void plosiveScene (Scene& scene)
{
    const auto position = (int64_t) (scene.random.between (0.1, 0.8) * (double) scene.length());
    plosiveAt (scene, position, scene.random.chance (0.7));
}

//==============================================================================
void mouthClickScene (Scene& scene)
{
    auto& random = scene.random;
    const auto clicks = 1 + (int) random.below (5);

    for (int c = 0; c < clicks; ++c)
    {
        const auto length = std::max (2, scene.samplesBetween (0.0003, 0.003));
        const auto hz = scene.underNyquist (random.between (1500.0, 9000.0));
        const auto phase = random.uniform();
        const auto peak = 4.0 * scene.voiceRelativeBetween (-24.0, 0.0); // the voice's peaks lie about 12 dB over its RMS
        Samples click ((size_t) length);
        for (int i = 0; i < length; ++i)
            click[(size_t) i] = (float) (peak * std::exp (-3.0 * i / length) * std::sin (twoPi * (phase + hz * i / scene.rate)));

        const auto position = (int64_t) random.below ((std::uint64_t) scene.length());
        mixInto (scene.samples, click, position);
        if (random.chance (0.3)) // a smack: a second, softer click right after
            mixInto (scene.samples, click, position + scene.samplesBetween (0.005, 0.03), 0.5f);
    }
}

void speechOnsetScene (Scene& scene)
{
    const auto onset = (int64_t) (scene.random.between (0.3, 0.9) * (double) scene.length());

    switch (scene.random.below (3))
    {
        case 0: addSyllable (scene, onset, { 0.15, 0.4 }); break;
        case 1: plosiveAt (scene, onset, true); break;
        default:
        {
            const auto fricativeLength = addFricative (scene, onset, { 0.06, 0.2 });
            addSyllable (scene, onset + fricativeLength, { 0.12, 0.35 });
            break;
        }
    }
}

void speechOffsetScene (Scene& scene)
{
    auto end = (int64_t) (scene.random.between (0.1, 0.7) * (double) scene.length());

    if (scene.random.chance (0.3)) // a word ending in a hiss
    {
        const auto length = scene.samplesBetween (0.06, 0.2);
        mixInto (scene.samples, fricative (scene, length), end - length);
        end -= length;
    }

    const auto length = scene.samplesBetween (0.12, 0.4);
    const auto glide = scene.random.chance (0.3);
    mixInto (scene.samples, syllable (scene, length, glide, -9.0, 3.0), end - length);

    if (scene.random.chance (0.5))
    {
        const auto earlier = scene.samplesBetween (0.12, 0.3);
        const auto gap = scene.samplesBetween (0.02, 0.08);
        mixInto (scene.samples, syllable (scene, earlier, false), end - length - earlier - gap);
    }
}

void speechScene (Scene& scene, const SpeechClips& speech)
{
    const auto& clips = speech.at (scene.rate);
    const auto& clip = clips[scene.random.below (clips.size())];
    const auto spare = std::max<int64_t> (0, (int64_t) clip.samples.size() - scene.length());
    const auto start = (int64_t) scene.random.below ((std::uint64_t) spare + 1);
    mixInto (scene.samples, clip.samples, -start, (float) (scene.voiceRms / clip.activeRms));
}

void addDither (Scene& scene)
{
    const auto amplitude = gainOfDb (scene.random.between (-110.0, -90.0)) * std::sqrt (3.0);
    for (auto& x : scene.samples)
        x += (float) (amplitude * scene.random.between (-1.0, 1.0));
}
} // namespace

//==============================================================================
const char* nameOf (WindowKind kind) noexcept
{
    switch (kind)
    {
        case WindowKind::breath: return "breath";
        case WindowKind::vowel: return "vowel";
        case WindowKind::glide: return "glide";
        case WindowKind::fricative: return "fricative";
        case WindowKind::plosive: return "plosive";
        case WindowKind::silence: return "silence";
        case WindowKind::roomNoise: return "room noise";
        case WindowKind::hiss: return "hiss";
        case WindowKind::mouthClicks: return "mouth clicks";
        case WindowKind::speechOnset: return "speech onset";
        case WindowKind::speechOffset: return "speech offset";
        case WindowKind::speech: return "speech";
        case WindowKind::count: break;
    }
    return "?";
}

WindowKind drawWindowKind (ModelRandom& random, bool withSpeech)
{
    const auto kinds = withSpeech ? numWindowKinds : numWindowKinds - 1; // speech comes last
    double total = 0.0;
    for (int k = 0; k < kinds; ++k)
        total += kindShares[k];

    auto draw = random.uniform() * total;
    for (int k = 0; k < kinds - 1; ++k)
        if ((draw -= kindShares[k]) < 0.0)
            return static_cast<WindowKind> (k);
    return static_cast<WindowKind> (kinds - 1);
}

int drawWindowFrames (ModelRandom& random, double rate)
{
    const auto frames = [rate] (double seconds)
    { return std::max (1, (int) std::llround (seconds * rate / 256.0)); };

    if (random.chance (0.35))
    {
        // The multi-scale probe lengths, with the dense 720 ms probe drawn as often as the others together.
        constexpr double probeSeconds[] = { 0.22, 0.3, 0.42, 0.6, 0.72, 0.9 };
        return frames (random.chance (0.5) ? 0.72 : probeSeconds[random.below (std::size (probeSeconds))]);
    }

    const auto shortest = frames (0.08), longest = frames (1.5);
    return shortest + (int) random.below ((std::uint64_t) (longest - shortest + 1));
}

Samples makeWindow (WindowKind kind, double rate, int numSamples, ModelRandom& random, const SpeechClips& speech)
{
    Scene scene { rate, random, Samples ((size_t) numSamples, 0.0f), 0.0 };
    const auto voiceDb = random.between (-34.0, -12.0);
    scene.voiceRms = gainOfDb (voiceDb);

    switch (kind)
    {
        case WindowKind::silence:
            if (random.chance (0.5))
                addDither (scene);
            return std::move (scene.samples);
        case WindowKind::roomNoise:
        {
            const auto rms = gainOfDb (random.between (-90.0, -40.0));
            return scaled (roomNoise (scene, numSamples), rms);
        }
        case WindowKind::hiss:
        {
            const auto rms = gainOfDb (random.between (-90.0, -45.0));
            return scaled (hissNoise (scene, numSamples), rms);
        }
        case WindowKind::breath: breathScene (scene); break;
        case WindowKind::vowel: vowelScene (scene); break;
        case WindowKind::glide: glideScene (scene); break;
        case WindowKind::fricative: fricativeScene (scene); break;
        case WindowKind::plosive: plosiveScene (scene); break;
        case WindowKind::mouthClicks: mouthClickScene (scene); break;
        case WindowKind::speechOnset: speechOnsetScene (scene); break;
        case WindowKind::speechOffset: speechOffsetScene (scene); break;
        case WindowKind::speech: speechScene (scene, speech); break;
        case WindowKind::count: break;
    }

    // Breaths come half the time with room noise under them; every other sound most of the time.
    if (random.chance (kind == WindowKind::breath ? 0.5 : 0.7))
        mixInto (scene.samples, floorNoise (scene, voiceDb - random.between (26.0, 65.0)), 0);
    return std::move (scene.samples);
}

} // namespace breathmodel
