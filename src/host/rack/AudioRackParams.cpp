// The rack's parameters by address (parameter p, group g, instrument slot i) and their metadata.
// Values are read and written under the engine lock, since the render thread writes a playing
// sequencer's automation into the same edit program; the metadata is fixed at set-up.

#include <cassert>
#include <cmath>

#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"
#include "host/MidiOut.h"
#include "host/rack/AudioRack.h"

namespace {

float clampUnitValue(float v) {
  // NaN fails the first comparison and so comes out as 0, like a value at or below 0; 1.7 gives 1.
  return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

}  // namespace

// The group index is tested before the group is fetched, because the count that bounds p belongs
// to that group. A null program or an index out of range gives null, which the callers below turn
// into a neutral result or no action.
AudioParam* AudioRack::paramAt(AudioProgram* program, int p, int g) const {
  if (!program || g < 0 || g >= program->getNumParamGroups()) return nullptr;
  AudioParamGroup& group = program->group(g);
  if (p < 0 || p >= group.getNumParams()) return nullptr;
  return &group.param(p);
}

// The cast selects the overload above, which writes nothing; the result becomes const again on
// return.
const AudioParam* AudioRack::paramAt(const AudioProgram* program, int p, int g) const {
  return paramAt(const_cast<AudioProgram*>(program), p, g);
}

AudioParam* AudioRack::editParam(int p, int g, int i) const {
  AudioInstrument* inst = instrumentAt(i);
  return inst ? paramAt(inst->getProgram(), p, g) : nullptr;
}

float AudioRack::getParamIdx(int p, int g, int i) const {
  const AudioParam* prm = editParam(p, g, i);
  if (!prm) return 0.0f;
  std::lock_guard<std::mutex> guard(lock());
  return prm->value;
}

void AudioRack::setParamIdx(int p, int g, float v, int i) {
  AudioParam* prm = editParam(p, g, i);
  // NaN is refused rather than clamped, since the clamp would turn it into 0 and change the sound.
  if (!prm || std::isnan(v)) return;
  // Not null here: editParam has just reached its parameter through the same slot lookup.
  AudioInstrument* inst = instrumentAt(i);
  std::lock_guard<std::mutex> guard(lock());
  prm->set(clampUnitValue(v));
  inst->edited = true;
}

void AudioRack::setParamIdxMidiCC(int p, int g, float v, int i, int controller, int source) {
  if (!editParam(p, g, i) || std::isnan(v)) return;
  // Clamped first so that the stored value, the echo and the recorded event agree. setParamIdx
  // takes and releases the engine lock itself, so a caller must not already hold it.
  v = clampUnitValue(v);
  setParamIdx(p, g, v, i);
  const int64_t t = host_.now();
  if (AudioRackEchoes(source, midiThrough())) midiOut_->controller(t, controller, v);
  recordController(t, controller, v, g, p);
}

void AudioRack::setParamIdxMidiPitchBend(int p, int g, float v, int i, bool send, int source) {
  if (!editParam(p, g, i) || std::isnan(v)) return;
  v = clampUnitValue(v);
  setParamIdx(p, g, v, i);
  const int64_t t = host_.now();
  // Maps 0..1 to −1..1: 0.5 is the centre and gives 0, 0.75 gives 0.5. The parameter keeps v,
  // while the output and the take get the bend.
  const float bend = 2.0f * v - 1.0f;
  // Without send only the echo is left out; the bend is still recorded.
  if (send && AudioRackEchoes(source, midiThrough())) midiOut_->pitchBend(t, bend);
  recordPitchBend(t, bend, g, p);
}

void AudioRack::stepParam(int p, int g, int i, int direction) {
  AudioParam* prm = editParam(p, g, i);
  if (!prm) return;
  assert(prm->discrete && prm->steps > 1 && "discrete && steps > 1");
  // Repeats the assertion for builds that compile it out; fewer than two steps would make last 0
  // and the divisions below meaningless.
  if (!prm->discrete || prm->steps < 2) return;
  AudioInstrument* inst = instrumentAt(i);
  const float last = static_cast<float>(prm->steps - 1);
  std::lock_guard<std::mutex> guard(lock());
  const float value = clampUnitValue(prm->value);
  // With 5 steps, last is 4 and 0.75 is step 3; one step up gives 1.0, where a further step up
  // changes nothing. The 0.001 keeps a product just short of a whole number from being cut to the
  // step below.
  const int step = static_cast<int>(value * last + 0.001f);
  if (direction > 0 && step < prm->steps - 1) prm->set(clampUnitValue(value + 1.0f / last));
  if (direction < 0 && step >= 1) prm->set(clampUnitValue(value - 1.0f / last));
  inst->edited = true;  // also at either end
}

void AudioRack::incStepParamIdx(int p, int g, int i) {
  stepParam(p, g, i, +1);
}

void AudioRack::decStepParamIdx(int p, int g, int i) {
  stepParam(p, g, i, -1);
}

float AudioRack::getLastLoadedParamIdx(int p, int g, int i) const {
  const AudioInstrument* inst = instrumentAt(i);
  const AudioBank* bank = inst ? inst->bank.get() : nullptr;
  // Reads the bank's stored program, not the edit program, so unsaved edits do not show. The index
  // is checked because it must name a program the bank has.
  if (!bank || inst->programIndex < 0 || inst->programIndex >= bank->getNumPrograms()) return 0.0f;
  const AudioParam* prm = paramAt(&bank->program(inst->programIndex), p, g);
  return prm ? prm->value : 0.0f;
}

std::optional<AudioParamRef> AudioRack::decodeParamRef(float value, int i) const {
  const AudioInstrument* inst = instrumentAt(i);
  if (!inst || !inst->program) return std::nullopt;
  return AudioParamRefDecode(value, *inst->program);
}

// ---------------------------------------------------------------- metadata

AudioParamDisplayFunction AudioRack::getDisplayFunctionParamIdx(int p, int g, int i) const {
  const AudioParam* prm = editParam(p, g, i);
  return prm && prm->displayFunction ? prm->displayFunction : AudioParamDefaultDisplayFunction;
}

int AudioRack::getStepsParamIdx(int p, int g, int i) const {
  const AudioParam* prm = editParam(p, g, i);
  return prm ? prm->steps : 0;
}

bool AudioRack::isDiscreteParamIdx(int p, int g, int i) const {
  const AudioParam* prm = editParam(p, g, i);
  return prm && prm->discrete;
}

const char* AudioRack::getNameParamIdx(int p, int g, int i) const {
  const AudioParam* prm = editParam(p, g, i);
  return prm && prm->name ? prm->name : "";
}

const char* AudioRack::getDisplayNameParamIdx(int p, int g, int i) const {
  const AudioParam* prm = editParam(p, g, i);
  return prm && prm->displayName ? prm->displayName : "";
}

float AudioRack::getDefaultValueParamIdx(int p, int g, int i) const {
  const AudioParam* prm = editParam(p, g, i);
  return prm ? prm->defaultValue : 0.0f;
}
