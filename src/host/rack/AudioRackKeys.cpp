// The rack's keys: performers hear them under the engine lock, MIDI out echoes them, and a running
// MIDI take records them. A recorded key's user data in its performer is the key on of its open
// note in the take (null when none is open), so every recorded key on gets exactly one key off.

#include <array>

#include "engine/core/AudioEvent.h"
#include "engine/perform/AudioPerformer.h"
#include "common/FenzLog.h"
#include "common/RenderThread.h"
#include "host/MidiOut.h"
#include "host/rack/AudioRack.h"
#include "host/rack/TakeControlQueue.h"
#include "host/sequencer/AudioSequencer.h"

namespace {

float clampVelocity(float v) {
  return v >= 0.0f ? (v <= 1.0f ? v : 1.0f) : 0.0f;  // NaN gives 0
}

SeqEvent* openNote(const AudioPerformer& perf, short key) {
  return static_cast<SeqEvent*>(perf.getUserData(key));
}

}  // namespace

void AudioRack::keyOn(int64_t time, uint16_t key, float velocity, int p, int source) {
  AudioPerformer* perf = getPerformer(p);
  if (!perf || key >= perf->getNumKeys()) return;
  const short k = static_cast<short>(key);
  const float v = clampVelocity(velocity);
  std::lock_guard<std::mutex> keys(keyMutex_);

  bool wasHeld = false, accepted = false;
  SeqEvent* open = nullptr;
  {
    std::lock_guard<std::mutex> g(lock());
    wasHeld = perf->keyMap.isKeyOn(k);
    open = openNote(*perf, k);
    accepted = perf->keyOn(time + getSampleLag(), k, v);
  }
  if (AudioRackEchoes(source, midiThrough())) midiOut_->keyOn(time, key, v);

  const bool recording = seqInRecord();
  const int64_t start = seqRecStartSampleTime_.load(std::memory_order_relaxed);
  if (recording && p == seqRecPerfIndx_.load(std::memory_order_relaxed) && time >= start) {
    // A key the performer refused (already sounding: the same key from the screen and from MIDI)
    // leaves the take alone; its open note ends with the key off the performer takes.
    if (!accepted) return;
    AudioSequencer* seq = sequencers_[0].load(std::memory_order_acquire);
    SeqEvent* on = nullptr;
    if (seq) {
      // A held key sounding again (mono, or under the arpeggiator) ends its open note first.
      if (wasHeld && open) seq->newKeyOffEvent(open, time - start);
      on = seq->newKeyOnEvent(seqRecPartHandle_.load(std::memory_order_relaxed), key, v, time - start);
    }
    std::lock_guard<std::mutex> g(lock());
    perf->setUserData(k, on);
    return;
  }
  std::lock_guard<std::mutex> g(lock());
  perf->setUserData(k, nullptr);
}

void AudioRack::keyOff(int64_t time, uint16_t key, int p, int source) {
  AudioPerformer* perf = getPerformer(p);
  if (!perf || key >= perf->getNumKeys()) return;
  const short k = static_cast<short>(key);
  std::lock_guard<std::mutex> keys(keyMutex_);

  bool accepted = false;
  SeqEvent* open = nullptr;
  {
    std::lock_guard<std::mutex> g(lock());
    open = openNote(*perf, k);
    accepted = perf->keyOff(time + getSampleLag(), k);
  }
  if (AudioRackEchoes(source, midiThrough())) midiOut_->keyOff(time, key);

  const bool recording = seqInRecord();
  const int64_t start = seqRecStartSampleTime_.load(std::memory_order_relaxed);
  if (recording && p == seqRecPerfIndx_.load(std::memory_order_relaxed) && time >= start) {
    if (!accepted) return;  // not held: the performer did nothing, nor does the take
    if (AudioSequencer* seq = sequencers_[0].load(std::memory_order_acquire); seq && open)
      seq->newKeyOffEvent(open, time - start);
  }
  std::lock_guard<std::mutex> g(lock());
  perf->setUserData(k, nullptr);
}

void AudioRack::allKeysOff(int64_t time, int p, int source) {
  AudioPerformer* perf = getPerformer(p);
  if (!perf) return;
  std::lock_guard<std::mutex> keys(keyMutex_);
  std::array<SeqEvent*, AudioEvent::kNumKeys> open{};
  const int n = perf->getNumKeys();
  {
    std::lock_guard<std::mutex> g(lock());
    for (int k = 0; k < n; ++k) open[static_cast<size_t>(k)] = openNote(*perf, static_cast<short>(k));
    perf->allKeysOff(time);
  }
  if (AudioRackEchoes(source, midiThrough())) midiOut_->allKeysOff(time);

  // The released keys' open notes end here too, or the take would keep them sounding.
  if (!seqInRecord() || p != seqRecPerfIndx_.load(std::memory_order_relaxed)) return;
  const int64_t start = seqRecStartSampleTime_.load(std::memory_order_relaxed);
  AudioSequencer* seq = sequencers_[0].load(std::memory_order_acquire);
  const int64_t pos = time >= start ? time - start : 0;
  for (int k = 0; k < n; ++k)
    if (open[static_cast<size_t>(k)] && seq) seq->newKeyOffEvent(open[static_cast<size_t>(k)], pos);
  std::lock_guard<std::mutex> g(lock());
  for (int k = 0; k < n; ++k) perf->setUserData(static_cast<short>(k), nullptr);
}

bool AudioRack::isKeyOn(uint16_t key, int p) const {
  const AudioPerformer* perf = getPerformer(p);
  return perf && key < perf->getNumKeys() && perf->keyMap.isKeyOn(static_cast<short>(key));
}

// ---------------------------------------------------------------- the MIDI take

void AudioRack::seqStartRecord(int p, SeqPart* part) {
  std::lock_guard<std::mutex> keys(keyMutex_);
  seqRecPerfIndx_.store(p, std::memory_order_relaxed);
  seqRecPartHandle_.store(part, std::memory_order_relaxed);
  seqRecStartSampleTime_.store(host_.now(), std::memory_order_relaxed);
  // The take's number is published after its part and start, so a render-thread change that reads
  // the new number also reads the new part and start.
  const uint32_t take = seqRecTake_.fetch_add(1, std::memory_order_acq_rel) + 1;
  takeControls_->startDrain(take);
  inSeqRecording_.store(true, std::memory_order_release);
}

void AudioRack::seqStopRecord() {
  std::lock_guard<std::mutex> keys(keyMutex_);
  if (!inSeqRecording_.exchange(false, std::memory_order_acq_rel)) return;
  const int64_t now = host_.now();
  // What the render thread queued goes into the take before it ends.
  takeControls_->stopDrain();
  takeControls_->flush(seqRecTake_.load(std::memory_order_acquire));
  if (const uint64_t dropped = takeControls_->takeDropped(); dropped > 0)
    FenzLog("MIDI take: %llu controller changes dropped (queue full)", static_cast<unsigned long long>(dropped));
  AudioPerformer* perf = getPerformer(seqRecPerfIndx_.load(std::memory_order_relaxed));
  if (!perf) return;
  const int n = perf->getNumKeys();
  std::array<SeqEvent*, AudioEvent::kNumKeys> open{};
  {
    std::lock_guard<std::mutex> g(lock());
    for (int k = 0; k < n; ++k) open[static_cast<size_t>(k)] = openNote(*perf, static_cast<short>(k));
  }
  // Every note still open ends at the stop time.
  const int64_t pos = now - seqRecStartSampleTime_.load(std::memory_order_relaxed);
  if (AudioSequencer* seq = sequencers_[0].load(std::memory_order_acquire))
    for (int k = 0; k < n; ++k)
      if (open[static_cast<size_t>(k)]) seq->newKeyOffEvent(open[static_cast<size_t>(k)], pos);
  std::lock_guard<std::mutex> g(lock());
  for (int k = 0; k < n; ++k) perf->setUserData(static_cast<short>(k), nullptr);
}

int64_t AudioRack::seqGetRecPos() const {
  if (!seqInRecord()) return 0;
  return host_.now() - seqRecStartSampleTime_.load(std::memory_order_relaxed);
}

// On the render thread a change only goes into the take's queue: adding the event there would take
// the sequencer pools' lock (and print when the pool is empty).
void AudioRack::recordController(int64_t t, int controller, float v, int g, int p) {
  if (!seqInRecord()) return;
  const uint32_t take = seqRecTake_.load(std::memory_order_acquire);
  const int64_t start = seqRecStartSampleTime_.load(std::memory_order_relaxed);
  if (t < start) return;
  SeqPart* part = seqRecPartHandle_.load(std::memory_order_relaxed);
  if (fenz::inRenderThread()) {
    takeControls_->push({t - start, part, v, controller, g, p, take, false});
    return;
  }
  if (AudioSequencer* seq = sequencers_[0].load(std::memory_order_acquire))
    seq->newControllerEvent(part, controller, v, t - start, g, p);
}

void AudioRack::recordPitchBend(int64_t t, float bend, int g, int p) {
  if (!seqInRecord()) return;
  const uint32_t take = seqRecTake_.load(std::memory_order_acquire);
  const int64_t start = seqRecStartSampleTime_.load(std::memory_order_relaxed);
  if (t < start) return;
  SeqPart* part = seqRecPartHandle_.load(std::memory_order_relaxed);
  if (fenz::inRenderThread()) {
    takeControls_->push({t - start, part, bend, 0, g, p, take, true});
    return;
  }
  if (AudioSequencer* seq = sequencers_[0].load(std::memory_order_acquire))
    seq->newPitchBendEvent(part, bend, t - start, g, p);
}
