/*
 * Runs one synthesizer voice: init starts a note, calc and calcOff render blocks of it, and both
 * go through calcOnOff. Each block first updates the operators, then reads its parameters into
 * BlockVars, then advances the modulators once per control step and writes one record per step
 * into stepBuf. renderKernel passes those records and the oscillator and filter state to the
 * kernel, at once or through the shared batch. A queued job still needs that memory, so init,
 * update and calcOnOff finish it before they change anything.
 */
#include "engine/synth/voice/FZSynth.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <mutex>

#include "engine/synth/blocks/ParamRange.h"
#include "engine/synth/kernel/FZKernelBatch.h"
#include "engine/synth/kernel/FZSynthCalcKernel.h"

using namespace fzsynth;

float FZSynth::cfTable[kLookupSize];
float FZSynth::resTable[kLookupSize];
float FZSynth::cfTableOld[kLookupSize];
float FZSynth::pmodTable[kLookupSize];
bool FZSynth::tableInit = false;

namespace {
// Parameter slots of the block operators, in their slot order.
constexpr int kOsc1Slots[6] = {kOsc1Pitch, kOsc1Detune, kOsc1FMdummy, kOsc1Volume, kOsc1Wave, kOsc1PW};
constexpr int kOsc2Slots[6] = {kOsc2Pitch, kOsc2Detune, kOscFM, kOsc2Volume, kOsc2Wave, kOsc2PWdummy};
constexpr int kFilterSlots[3] = {kVcfCutOff, kVcfResonance, kVcfType};

constexpr int64_t kBendMaxSamples = 4410;  // a bend reaches each new position within 0.1 s
constexpr float kFMRangeHz = 11000.0f;
constexpr float kPitchDepth = 50000.0f;

// Whole passes of 8 samples in a control step; at least one.
int rasterOf(unsigned long r) {
  // Rounds down to a multiple of 8, so 100 becomes 96, and anything below 8 becomes 8. The kernel
  // works in passes of 8, and a raster of 0 would break the divisions by it.
  return std::max(8, static_cast<int>(r / 8 * 8));
}
}  // namespace

void FZSynth::initTables() {
  static std::once_flag once;
  std::call_once(once, [] {
    fillLookupTables(cfTable, resTable, cfTableOld, pmodTable);
    tableInit = true;
  });
}

FZSynth::FZSynth(float sampleRate_, short channels_, unsigned long maxBufferLen_, unsigned long controlRaster_,
                 AudioParamGroup* group, WaveTable* osc1Table, WaveTable* osc2Table, WaveTable* lfo1Table,
                 WaveTable* lfo2Table)
    : NoteGenerator(sampleRate_, channels_, group),
      osc1(osc1Table),
      osc2(osc2Table),
      lfo1(lfo1Table),
      lfo2(lfo2Table),
      maxBufferLen(maxBufferLen_),
      controlRate(0.0f),
      controlRaster(rasterOf(controlRaster_)) {
  assert(group != nullptr && "group != NULL");
  if (!tableInit) initTables();
  osc1.pulseFromSaw = true;

  if (!group->isInitialised()) fillParamGroup(*group);
  assert(group->getNumParams() == kNumParams && "group 0 has 73 parameters");

  for (int i = 0; i < 6; ++i) {
    osc1.bindParam(i, &group->param(kOsc1Slots[i]));
    osc2.bindParam(i, &group->param(kOsc2Slots[i]));
  }
  for (int i = 0; i < 3; ++i) filter.bindParam(i, &group->param(kFilterSlots[i]));

  // One step per control raster of the largest block, and one more for a partial last step.
  stepBuf.allocate(static_cast<size_t>(fzk::kStepLen) * (std::max<size_t>(maxBufferLen, 8) / 8 + 1));
  // The knots divide by this length to get their slope per sample, so it must equal the raster the
  // kernel is given, or ramps would miss their end values.
  for (AudioKnot& k : signals) k.raster = static_cast<float>(controlRaster);
  // LFOs and envelopes advance once per control step, so this is their sample rate: 44100 Hz with
  // a raster of 64 gives about 689 steps per second.
  controlRate = sampleRate / static_cast<float>(controlRaster);
}

float FZSynth::param(int i) const {
  return clampUnit(params->param(i).value);
}

bool FZSynth::offPhaseFinished() const {
  return env1.offPhaseFinished();
}

void FZSynth::startOffPhase() {
  env1.startOffPhase();
  env2.startOffPhase();
  env3.startOffPhase();
}

void FZSynth::calc(float* buffer, unsigned long N, int quality) {
  calcOnOff(buffer, N, false, quality);
}

void FZSynth::finishQueuedKernel() {
  if (kernelPending) kernelBatch->flush();
}

// Blocks that add into the instrument's buffer wait in the batch, which renders the voices of a
// block side by side; anything else (the engine's cancel fade renders into a scratch buffer)
// renders now, after whatever is queued, so every sum keeps its order.
void FZSynth::renderKernel(float* buffer, int passes) {
  if (passes <= 0) return;
  fzk::KernelJob job =
      fzk::kernelJobFromSlots(buffer, passes, &noiseSeed, osc1.vars, &osc1.state[VCO::kStatePhase],
                              &osc1.refs[VCO::kRefTable], osc2.vars, &osc2.state[VCO::kStatePhase],
                              &osc2.refs[VCO::kRefTable], filter.vars, filter.state);
  job.steps = stepBuf.data();
  // Counts passes of 8 samples, not samples: a raster of 64 gives 8.
  job.passesPerStep = controlRaster / fzk::kPass;
  job.ramp = rampSignals;
  if (kernelBatch && kernelBatch->covers(buffer, passes)) {
    // The batch keeps this pointer to show whether the job still waits; finishQueuedKernel relies
    // on the flag.
    job.pending = &kernelPending;
    kernelBatch->add(job);
    return;
  }
  if (kernelBatch) kernelBatch->flush();
  fzk::renderJob(job);
}

void FZSynth::calcOff(float* buffer, unsigned long N, int quality) {
  calcOnOff(buffer, N, true, quality);
}

// Pitch starts at fromFreq and reaches the note's frequency on an exponential path in 2 G^2 s.
void FZSynth::setGlide(float fromFreq) {
  const float g = param(kGlide);
  const float time = 2.0f * g * g;
  // The negated comparisons also catch NaN. A zero time or frequency would otherwise reach the
  // divisions and the logarithm below.
  if (!(fromFreq > 0.0f) || !(time > 0.0f) || !(freq > 0.0f)) return;
  glideRatio = fromFreq / freq;
  // Spreads the distance in octaves evenly over the control steps of the glide. From 220 to 440 Hz
  // with G = 0.5 the time is 0.5 s; at 44100 Hz and a raster of 64 that is about 345 steps, so the
  // ratio starts at 0.5 and grows by about 1.002 per step.
  glideMultiplier = std::exp2(std::log2(freq / fromFreq) * static_cast<float>(controlRaster) / (time * sampleRate));
}

float FZSynth::bendTarget() const {
  return (param(kPitch) - 0.5f) * bendRange + 0.5f;
}

void FZSynth::init(float freq_, int key_, float glideFreq_, int glideKey_, float velocity_, float pan_,
                   long long time) {
  finishQueuedKernel();
  NoteGenerator::init(freq_, key_, glideFreq_, glideKey_, velocity_, pan_, time);
  // Ramp::reset sets lastChange to 0 as well; retarget measures on this clock, so both have to
  // restart together.
  sampleCount = 0;

  // Every voice recomputes what depends on parameters in this block; this voice computes all of
  // its variables below in any case, so a note started after the flags were cleared loses nothing.
  for (int i = 0; i < params->getNumParams(); ++i) params->param(i).changed = true;

  normFreq = freq / sampleRate;
  glideRatio = glideMultiplier = 1.0f;
  if (glideFreq > 0.0f) setGlide(glideFreq);

  // Gives 1/12 to 1 octave and must be set before bendTarget uses it. With the smallest range a
  // full upward bend targets 0.5 + 0.5/12, about 0.542, which on the 2^(2x - 1) scale of pmodTable
  // is one half tone. It is read here only, so a new interval counts from the next note start.
  bendRange = (param(kPitchBendInterval) * 11.0f + 1.0f) / 12.0f;
  bend.reset(bendTarget());
  cutoff.reset(param(kVcfCutOff));

  osc1.init(sampleRate, freq, velocity);
  osc2.init(sampleRate, freq, velocity);
  filter.init(sampleRate, freq, velocity);

  // With sync on, LFO 1 starts as if it had run since time 0: a note at sample 6400 with a raster
  // of 64 starts 100 steps in. The division runs in double because a float loses whole samples at
  // large times.
  const float startSteps =
      param(kLfo1Sync) > 0.5f ? static_cast<float>(static_cast<double>(time) / controlRaster) : 0.0f;
  lfo1.init(controlRate, param(kLfo1Frequence), param(kLfo1Wave), param(kLfo1Delay), startSteps);
  lfo2.init(controlRate, param(kLfo2Frequence), param(kLfo2Wave), param(kLfo2Delay), 0.0f);

  // Velocity shortens the attack parameter: 0.4 at velocity 0.5 and full velocity amount becomes
  // 0.2.
  env1.init(controlRate, param(kEnv1Attack) * (1.0f - velocity * param(kEnv1VeloAttack)), param(kEnv1Decay),
            param(kEnv1Sustain), param(kEnv1Release), -1.0f);
  env2.init(controlRate, param(kEnv2Attack), param(kEnv2Decay), param(kEnv2Sustain), param(kEnv2Release), -1.0f);
  env3.init(controlRate, param(kEnv3Attack) * (1.0f - velocity * param(kEnv3VeloAttack)), param(kEnv3Decay),
            param(kEnv3Sustain), param(kEnv3Release), -1.0f);

  // The seed comes from the start time alone, so rendering the same notes at the same times starts
  // the noise from the same seeds.
  noiseSeed = static_cast<uint32_t>(static_cast<uint64_t>(time));
  // Without this the first step would ramp from the values the voice's previous note left behind.
  for (AudioKnot& k : signals) k.first = true;
}

// Moves a sounding note to a new pitch. Envelopes, LFOs, ramps and the sample count run on, and
// the old frequency and key are saved first because NoteGenerator::update takes the new ones.
void FZSynth::update(float freq_, int key_, float velocity_) {
  finishQueuedKernel();
  const float oldFreq = freq;
  glideFreq = freq;
  glideKey = key;
  NoteGenerator::update(freq_, key_, velocity_);
  normFreq = freq / sampleRate;
  if (oldFreq > 0.0f) setGlide(oldFreq);
  osc1.update(freq, velocity);
  osc2.update(freq, velocity);
  filter.update(freq, velocity);
}

// Has to run after the operators' update, since it reads the oscillators' frequency and table
// length and the filter's feedback and type from them.
void FZSynth::readBlockVars(BlockVars& b) const {
  const float sr = sampleRate;
  b.baseInc1 = osc1.oscFreq * static_cast<float>(osc1.tableLength) / sr;
  b.baseInc2 = osc2.oscFreq * static_cast<float>(osc2.tableLength) / sr;
  b.osc1Length = static_cast<float>(osc1.tableLength);
  const float fm = param(kOscFM);
  // Squaring gives finer control at small amounts. With a 2048-sample table at 44100 Hz the full
  // amount gives about 511 table samples of deviation, and half the amount a quarter of that.
  b.fmDepth = (static_cast<float>(osc2.tableLength) * kFMRangeHz / sr) * (fm * fm);
  b.noise = param(kNoiseVol);
  auto depth = [this](int i) {
    const float m = param(i);
    // An amount of 0.5 gives 12500, which at full source swing is a pitch factor of 2^0.25, about
    // 1.19.
    return kPitchDepth * (m * m);
  };
  b.depthLfo1Osc1 = depth(kLfo1Osc1Mod);
  b.depthLfo1Osc2 = depth(kLfo1Osc2Mod);
  b.depthLfo2Osc12 = depth(kLfo2Osc12Mod);
  b.depthEnv3Osc1 = depth(kEnv3Osc1Mod);
  b.depthEnv3Osc2 = depth(kEnv3Osc2Mod);
  // At 440 Hz and 44100 Hz full key tracking adds about 0.1; full velocity with its full amount
  // adds 0.5.
  b.kv = 10.0f * normFreq * param(kVcfKeytrack) + 0.5f * velocity * param(kVcfVelocity);
  b.velocity = velocity;
  b.pan = pan;
  b.osc1PW = param(kOsc1PW);
  b.lfo1PW1Mod = param(kLfo1PW1Mod);
  b.lfo2FMMod = param(kLfo2FMMod);
  b.env3FMMod = param(kEnv3FMMod);
  b.lfo2NoiseMod = param(kLfo2NoiseMod);
  b.env3NoiseMod = param(kEnv3NoiseMod);
  b.oscRing = param(kOscRing);
  b.lfo2RingMod = param(kLfo2RingMod);
  b.env3RingMod = param(kEnv3RingMod);
  b.oscMix = param(kOscMix);
  b.lfo2OscMixMod = param(kLfo2OscMixMod);
  b.lfo1PanMod = param(kLfo1PanMod);
  b.synthPan = param(kSynthPan);
  b.lfo1AmpMod = param(kLfo1AmpMod);
  b.synthVolume = param(kSynthVolume);
  b.lfo1CutOffMod = param(kLfo1CutOffMod);
  b.lfo2CutOffMod = param(kLfo2CutOffMod);
  b.vcfEnvelope = param(kVcfEnvelope);
  b.feedbackK = filter.vars[VCF::kVarFeedback];
  b.lpv1 = static_cast<int>(filter.vars[VCF::kVarType]) == VCF::kTypeLPv1;
}

void FZSynth::calcOnOff(float* buffer, unsigned long N, bool off, int quality) {
  assert(N <= maxBufferLen && "N <= maxBufferLen");
  // stepBuf is sized for maxBufferLen, so a longer block would write past its end when asserts are
  // off.
  if (N > maxBufferLen) N = maxBufferLen;
  finishQueuedKernel();  // its records and state are about to be rewritten

  // 1. Operators recompute what changed.
  osc1.update(0.0f, 0.0f);
  osc2.update(0.0f, 0.0f);
  filter.update(0.0f, 0.0f);
  // The flags belong to the group all voices share, so a voice reads them but leaves them set for
  // the others.
  if (changed(kLfo1Frequence) || changed(kLfo1Wave)) lfo1.update(controlRate, param(kLfo1Frequence), param(kLfo1Wave));
  if (changed(kLfo2Frequence) || changed(kLfo2Wave)) lfo2.update(controlRate, param(kLfo2Frequence), param(kLfo2Wave));
  // In the off phase changed sustain and release values are not passed on to the envelopes. Attack
  // and decay are read at note start only.
  if (!off) {
    if (changed(kEnv1Sustain) || changed(kEnv1Release))
      env1.update(controlRate, param(kEnv1Sustain), param(kEnv1Release));
    if (changed(kEnv2Sustain) || changed(kEnv2Release))
      env2.update(controlRate, param(kEnv2Sustain), param(kEnv2Release));
    if (changed(kEnv3Sustain) || changed(kEnv3Release))
      env3.update(controlRate, param(kEnv3Sustain), param(kEnv3Release));
  }

  // 2. Values for the whole block.
  expression = param(kExpression);
  BlockVars b;
  readBlockVars(b);
  // With full Keymod an expression of 0.25 leaves a quarter of LFO 2; with Keymod 0 the scale is
  // 1.
  const float lfo2Scale = lfo2Depth(param(kLfo2Keymod), expression);

  // 3, 4. Bend and cutoff move to a new position over the time since their last change.
  if (changed(kPitch)) bend.retarget(bendTarget(), sampleCount, controlRaster, kBendMaxSamples);
  // Without a limit, a change 6400 samples after the last one takes 100 steps at a raster of 64.
  // sampleCount still stands at the block's start here.
  if (changed(kVcfCutOff)) cutoff.retarget(param(kVcfCutOff), sampleCount, controlRaster, 0);

  // 5. Control steps. The last one may be partial: the kernel renders only the passes the block
  // needs of it.
  const LookupTables tables{cfTable, resTable, cfTableOld, pmodTable};
  const int passes = static_cast<int>(N / fzk::kPass);
  rampSignals = quality >= kAudioKnotRampQuality;
  float* step = stepBuf.data();
  float values[fzk::kNumSignals];
  for (int done = 0; done < passes;) {
    if (off) {
      env1.calcOff();
      env2.calcOff();
      env3.calcOff();
    } else {
      env1.calcOn();
      env2.calcOn();
      env3.calcOn();
    }
    lfo1.calcOff();
    lfo2.calcOff();
    glideStep(glideRatio, glideMultiplier);
    bend.step();
    cutoff.step();

    StepInputs in;
    in.e1 = env1.output;
    in.e2 = env2.output;
    in.e3 = env3.output;
    in.l1 = lfo1.output;
    in.l2 = lfo2.output * lfo2Scale;
    in.glideRatio = glideRatio;
    in.bend = bend.current;
    in.cutoff = cutoff.current;
    controlStep(b, in, tables, values);
    // Turns each new value into a start and a slope, which the record written next copies, so this
    // has to come first.
    for (int s = 0; s < fzk::kNumSignals; ++s) signals[s].step(values[s]);

    // Records lie back to back. The kernel runs the ramps from them, not from the knots, and the
    // next step starts from the stored value.
    step = AudioKnotWriteStep(signals, step);
    // For 128 frames and a raster of 256, passes is 16 and a step has 32, so one step is computed
    // and 16 passes count. The modulators still advance by a whole step.
    done += std::min(controlRaster / fzk::kPass, passes - done);
  }

  // 6. Render.
  renderKernel(buffer, passes);

  // 7.
  sampleCount += static_cast<int64_t>(N);
}
