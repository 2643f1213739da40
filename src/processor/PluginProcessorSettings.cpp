#include "processor/PluginProcessor.h"

#include "dsp/common/RampTarget.h"
#include "processor/settings/CleanSettings.h"
#include "processor/settings/DeEsserSettings.h"
#include "processor/settings/DynamicsSettings.h"
#include "processor/settings/EqSettings.h"
#include "processor/settings/GlobalSettings.h"
#include "processor/settings/MicPreSettings.h"
#include "processor/settings/OutputSettings.h"
#include "processor/settings/SuiteSettings.h"
#include "processor/settings/TapeSettings.h"
#include "processor/settings/TuningSettings.h"

#include <cmath>

// How the parameters reach the engine: every chunk from the block callback, and the part that decides the latency
// also from syncLatencyRelevantDspState before the next block. Each section is read once, by its settings reader,
// and written into the engine's members here; nothing here allocates or locks.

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

bool CorvaneAudioProcessor::pushChunkSettings (RoadSwitch::Road road, const CleanSettings& clean,
                                               const TuningSettings& tuning, double hostTempoBpm) noexcept
{
    const int mode = road.mode;
    const bool post = mode != ModeRouter::LIVE;
    const int delta = deltaListenInForce();

    const auto output = OutputSettings::read (rawParams);
    engine.outputGain.gain.setGainLinear (output.outputGain * autoLevelTrim.load());
    engine.pushGain = output.pushGain;

    pushCleanSettings (clean, post, delta == cleanAuditionListen);

    const auto micPre = MicPreSettings::read (rawParams);
    const auto dynamics = DynamicsSettings::read (rawParams);
    const auto eq = EqSettings::read (rawParams);
    const auto deesser = DeEsserSettings::read (rawParams);
    const auto tape = TapeSettings::read (rawParams);
    const auto suite = SuiteSettings::read (rawParams);
    const bool eqDeltaListen = delta == eqCleanupListen && eq.cleanupMode && eq.on;
    const bool deesserDeltaListen = deesser.on && deesser.delta && delta == deesserListen;

    // The pitch workers run on their own threads in real time; while the host renders offline the block callback
    // runs their chunks itself.
    const bool realtime = ! isNonRealtime();

    for (auto* core : { &engine.router.liveCore, &engine.router.postCore })
    {
        core->vocoderShifter.workerEnabled.store (realtime, std::memory_order_relaxed);

        core->micPreOn = micPre.on;
        core->micPreAutoGainOn = micPre.autoGainOn;
        core->micPreTypeIndex = micPre.type;
        core->micPreModeIndex = micPre.mode;
        core->micPreDriveAmount = micPre.drive;
        core->micPreMixAmount = micPre.mix;

        core->dynamicsOn = dynamics.on;
        core->dynAutoGainOn = dynamics.autoGainOn;
        core->setDynamicsParams (dynamics.style, dynamics.peakActive, dynamics.levelActive, dynamics.peak, dynamics.level,
                                 dynamics.mix, dynamics.peakRatio, dynamics.levelRatio, dynamics.peakAttackMs,
                                 dynamics.peakReleaseMs, dynamics.levelAttackMs, dynamics.levelReleaseMs,
                                 dynamics.peakFirst);

        core->eqOn = eq.on;
        core->eqAutoGainOn = eq.autoGainOn;
        writeEqSettings (core->eqStage, eq);
        core->eqCleanupDeltaListen = eqDeltaListen;
        core->eqStage.cleanupDelta = eqDeltaListen;

        core->deesser.setParameters (deesser.controls);
        core->deesser.listenDelta = deesserDeltaListen;

        core->tapeOn = tape.on;
        core->tapeAutoGainOn = tape.autoGainOn;
        core->tapeSpeed = tape.speed;
        core->tapeSaturation = tape.saturation;
        core->tapePushDb = tape.pushDb;
        core->tapeToneAmount = tape.tone;
        core->tapeBiasAmount = tape.bias;
        core->tapeBumpAmount = tape.bump;
        core->tapeFlutterAmount = tape.flutter;
        core->tapeWowAmount = tape.wow;

        core->suite.hostTempoBpm = hostTempoBpm;
        core->suite.effectHarmonyLevels = suite.harmonyLevels;
        core->suite.effectHarmonyScaleAware = suite.harmonyScaleAware;
        core->suite.effectHarmonyWidth = suite.harmonyWidth;
        core->suite.effectDelayOn = suite.delayOn;
        if (suite.delayOn)
            core->suite.delay.wantLines();
        core->suite.delayParams = suite.delay;
        core->suite.effectReverbOn = suite.reverbOn;
        core->suite.reverbParams = suite.reverb;
    }

    pushLatencyRelevantChainSettings (deesser, suite);
    pushTuningSettings (tuning, road);
    pushOutputSettings (output, mode);
    return eqDeltaListen || deesserDeltaListen;
}

void CorvaneAudioProcessor::pushCleanSettings (const CleanSettings& s, bool post, bool auditionListen) noexcept
{
    auto& clean = engine.router.cleanCore;

    pushCleanToolSwitches (s, post);
    clean.cleanDelta = clean.cleanEnabled && auditionListen;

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

    breathAnalyzer.mlEnabled.store (s.debreathClassifier && breathAnalyzer.selfTestOk, std::memory_order_relaxed);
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
