#include "processor/PluginProcessor.h"

#include "dsp/common/RampTarget.h"

#include <cmath>

// How the parameters reach the engine: from the block callback, and the part that decides the latency also from
// syncLatencyRelevantDspState before the next block. The block callback reads the sections again only after a
// parameter changed, and writes into the engine's members only the sections that changed (every section after a
// preparation, a restored state or a program change); what follows the road, the delta listen, the transport and the
// trim it writes every chunk. Nothing here allocates or locks.

namespace
{
/** The EQ section into one chain's stage. The voice range and the tune move the cleanup centres only when they change
    by more than 0.0005; a new voice range drops the centres EQ AUTO set. */
void writeEqSettings (EqStage& stage, const EqSettings& s) noexcept
{
    stage.cleanupMode = s.cleanupMode;

    if (std::abs (s.rangePosition - stage.rangePosition) > 0.0005f)
    {
        stage.rangePosition = s.rangePosition;
        if (stage.customCentresOn.exchange (false))
            stage.cleanupRecalcPending = true;
    }
    if (std::abs (s.cleanupTune - stage.cleanupTune) > 0.0005f)
        stage.cleanupTune = s.cleanupTune;
    stage.mudOffset = s.mudOffset;
    stage.boxOffset = s.boxOffset;

    stage.setToneParams (s.toneAmount[0], s.toneAmount[1], s.toneAmount[2]);
    stage.toneHz = s.toneHz;
    stage.toneQ = s.toneQ;
    for (size_t band = 0; band < s.toneType.size(); ++band)
        stage.toneType[band] = (EqStage::PeqType) s.toneType[band];

    stage.setDynamicCleanupParams (s.mud, s.box, s.cleanupQ);
    stage.setColourParams (s.colourAmount[0], s.colourAmount[1], s.colourAmount[2], s.colourAmount[3], s.colourCharacter);

    for (size_t i = 0; i < s.bands.size(); ++i)
    {
        const auto& band = s.bands[i];
        stage.setPeqBand ((int) i, band.on, band.freqHz, band.gainDb, band.q, band.type);
    }
}
} // namespace

void CorvaneAudioProcessor::followParameterChanges() noexcept
{
    const bool everything = fullSettingsPushOwed.load (std::memory_order_relaxed)
                            && fullSettingsPushOwed.exchange (false, std::memory_order_acquire);
    const auto changes = parameterChanges.count(); // before the values it stands for
    if (! everything && changes == parameterChangesFollowed)
        return;

    parameterChangesFollowed = changes;
    const auto now = SectionSettings::read (rawParams);
    pushChangedSections (now, everything);
    settingsInForce = now;
}

void CorvaneAudioProcessor::pushChangedSections (const SectionSettings& now, bool everything) noexcept
{
    const auto& was = settingsInForce;
    const auto changed = [everything] (const auto& section, const auto& before)
    { return everything || ! (section == before); };

    if (changed (now.clean, was.clean))
        pushCleanSettings (now.clean);

    const bool micPre = changed (now.micPre, was.micPre);
    const bool dynamics = changed (now.dynamics, was.dynamics);
    const bool eq = changed (now.eq, was.eq);
    const bool deesser = changed (now.deesser, was.deesser);
    const bool tape = changed (now.tape, was.tape);
    const bool suite = changed (now.suite, was.suite);

    for (auto* core : { &engine.router.liveCore, &engine.router.postCore })
    {
        if (micPre)
            core->micPre = now.micPre;

        if (dynamics)
        {
            const auto& d = now.dynamics;
            core->dynamicsOn = d.on;
            core->dynAutoGainOn = d.autoGainOn;
            core->setDynamicsParams (d.style, d.peakActive, d.levelActive, d.peak, d.level, d.mix, d.peakRatio,
                                     d.levelRatio, d.peakAttackMs, d.peakReleaseMs, d.levelAttackMs, d.levelReleaseMs,
                                     d.peakFirst);
        }

        if (eq)
        {
            core->eqOn = now.eq.on;
            core->eqAutoGainOn = now.eq.autoGainOn;
            writeEqSettings (core->eqStage, now.eq);
        }

        if (deesser)
            core->deesser.setParameters (now.deesser.controls);

        if (tape)
            core->tape = now.tape;

        if (suite)
        {
            const auto& s = now.suite;
            core->suite.effectHarmonyLevels = s.harmonyLevels;
            core->suite.effectHarmonyScaleAware = s.harmonyScaleAware;
            core->suite.effectHarmonyWidth = s.harmonyWidth;
            core->suite.effectDelayOn = s.delayOn;
            core->suite.delayParams = s.delay;
            core->suite.effectReverbOn = s.reverbOn;
            core->suite.reverbParams = s.reverb;
        }
    }

    if (deesser || suite)
        pushLatencyRelevantChainSettings (now.deesser, now.suite);
}

bool CorvaneAudioProcessor::pushChunkSettings (RoadSwitch::Road road, double hostTempoBpm) noexcept
{
    const auto& s = settingsInForce;
    const bool post = road.mode != ModeRouter::LIVE;
    const int delta = deltaListenInForce();

    auto& clean = engine.router.cleanCore;
    pushCleanToolSwitches (s.clean, post);
    clean.cleanDelta = clean.cleanEnabled && delta == cleanAuditionListen;
    breathAnalyzer.mlEnabled.store (s.clean.debreathClassifier && breathAnalyzer.selfTestOk, std::memory_order_relaxed);

    const bool eqDeltaListen = delta == eqCleanupListen && s.eq.cleanupMode && s.eq.on;
    const bool deesserDeltaListen = s.deesser.on && s.deesser.delta && delta == deesserListen;

    // The pitch workers run on their own threads in real time; while the host renders offline the block callback
    // runs their chunks itself.
    const bool realtime = ! isNonRealtime();

    for (auto* core : { &engine.router.liveCore, &engine.router.postCore })
    {
        core->vocoderShifter.workerEnabled.store (realtime, std::memory_order_relaxed);
        core->eqCleanupDeltaListen = eqDeltaListen;
        core->eqStage.cleanupDelta = eqDeltaListen;
        core->deesser.listenDelta = deesserDeltaListen;
        core->suite.hostTempoBpm = hostTempoBpm;
    }
    askForSuiteMemory (s.suite);

    pushTuningSettings (s.tuning, road);
    pushOutputSettings (s.output, road.mode);
    return eqDeltaListen || deesserDeltaListen;
}

void CorvaneAudioProcessor::pushCleanSettings (const CleanSettings& s) noexcept
{
    auto& clean = engine.router.cleanCore;
    clean.proGate.setParameters (s.gateAmount, s.gateAuto, s.gateAttackMs, s.gateReleaseMs);
    clean.proDeroom.amount.setTargetValue (s.deroomAmount);
    clean.proDeroom.tailMs.setTargetValue (s.deroomTailMs);
    clean.proDeroom.presence = s.deroomPresence;
    setRampTarget (clean.proDenoise.amount, s.denoiseAmount);
    setRampTarget (clean.proDenoise.smoothMs, s.denoiseSmoothMs);
    clean.proDenoise.presence = s.denoisePresence;
    clean.proDeclick.clickSensitivity.setTargetValue (s.clickSensitivity);
    clean.proDeBreath.amount.setTargetValue (s.debreathAmount);
    clean.proDeBreath.sensitivity.setTargetValue (s.debreathSensitivity);
}

void CorvaneAudioProcessor::pushCleanToolSwitches (const CleanSettings& s, bool post) noexcept
{
    // The map-following tools run only in POST and only while their analysis is ready.
    auto& clean = engine.router.cleanCore;
    clean.cleanEnabled = s.on;
    clean.gateEnabled = s.gateWanted;
    clean.deroomEnabled = post && roomAnalyzer.isReady() && s.deroomWanted;
    clean.denoiseEnabled = post && noiseAnalyzer.isReady() && s.denoiseWanted;
    clean.declickEnabled = post && s.declickWanted;
    clean.debreathEnabled = post && breathAnalyzer.isReady() && s.debreathWanted;
}

void CorvaneAudioProcessor::pushLatencyRelevantChainSettings (const DeEsserSettings& deesser, const SuiteSettings& s) noexcept
{
    for (auto* core : { &engine.router.liveCore, &engine.router.postCore })
    {
        core->deesserOn = deesser.on;
        core->deesserPlacement = deesser.placement;
        core->updateDeEsserRunning(); // so a latency computed before the next block already counts the lookahead

        auto& suite = core->suite;
        suite.effectOn = s.effectOn;
        suite.effectHarmonyOn = s.harmonyOn;
        suite.effectHarmonyVoices = s.harmonyVoices;
        suite.effectHarmonyMix = s.harmonyMix;
        suite.effectCharacterOn = s.characterOn;
        suite.effectCharacterShift = s.characterShift;
        suite.effectCharacterPitch = s.characterPitch;
        suite.effectCharacterMonster = s.characterMonster;
        suite.effectCharacterDrive = s.characterDrive;
        suite.effectCharacterSub = s.characterSub;
        suite.effectCharacterMix = s.characterMix;
    }
}

void CorvaneAudioProcessor::pushTuningSettings (const TuningSettings& t, RoadSwitch::Road road) noexcept
{
    // In POST the road decides whether the stretcher, and so the tuning, is on: until its switch it keeps the old.
    const bool live = road.mode == ModeRouter::LIVE;
    const bool on = live ? t.on : road.stretched;
    engine.tuningOn = on;
    engine.manualKey = t.manualKey;
    engine.manualScale = t.manualScale;

    auto& tuning = engine.tuningProcessor;
    tuning.enabled = on;
    tuning.live = live;
    tuning.targetMode = t.mode;
    tuning.key = t.key;
    tuning.autoKey = t.autoKey;
    tuning.scale = t.scale;
    tuning.amount = t.amount;
    tuning.attack = t.attack;
    tuning.smoothing = t.smoothing;
    tuning.humanize = t.humanize;
    tuning.formant = t.formant;
    tuning.rangeSemitones = t.range;
    tuning.release = t.release;
}

void CorvaneAudioProcessor::pushOutputSettings (const OutputSettings& s, int mode) noexcept
{
    pushLatencyRelevantOutputSettings (s);
    engine.outputGain.gain.setGainLinear (s.outputGain * autoLevelTrim.load());
    engine.pushGain = s.pushGain;
    engine.gainBypass = engine.outputGain.bypassed = gainBypass.load();
    engine.limiter.ceilingDb.setTargetValue (s.limiterCeilingDb);
    engine.limiter.releaseMs = s.limiterReleaseMs;
    engine.limiter.live = mode == ModeRouter::LIVE;
}

void CorvaneAudioProcessor::pushLatencyRelevantOutputSettings (const OutputSettings& s) noexcept
{
    engine.outputOn = s.outputOn;
    engine.limiter.enabled = s.limiterOn;
    engine.limiter.lookaheadMs = s.limiterLookaheadMs;
}

void CorvaneAudioProcessor::writeLatencyRelevantState() noexcept
{
    const int mode = GlobalSettings::read (rawParams).mode;
    const bool live = mode == ModeRouter::LIVE;
    engine.router.setModeImmediate (mode);
    engine.limiter.live = live;

    pushCleanToolSwitches (CleanSettings::read (rawParams), ! live);

    const auto tuning = TuningSettings::read (rawParams);
    const auto road = RoadSwitch::of (mode, tuning.on);
    roadSwitch.settleOn (road);
    pushTuningSettings (tuning, road);

    pushLatencyRelevantChainSettings (DeEsserSettings::read (rawParams), SuiteSettings::read (rawParams));
    pushLatencyRelevantOutputSettings (OutputSettings::read (rawParams));
}
