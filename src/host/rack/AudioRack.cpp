/*
 * Builds and owns the instruments, performers, arpeggiators, sequencers and waves that play
 * through the host's engine, and is reached through one process-wide pointer. Setup has an order:
 * create loads the waves, setInstruments fills engine slots, setCountPerformer and initPerformer
 * bind performers to those instruments, and arpeggiators and sequencers are then attached to the
 * performers. These objects refer to each other by plain pointers, so teardown detaches them from
 * the engine before it frees them. Mode, transpose, voice-limit and tuning changes take the engine
 * lock.
 */
#include "host/rack/AudioRack.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <string>

#include "common/FenzLog.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/AudioEvent.h"
#include "engine/core/AudioTime.h"
#include "engine/perform/ArpParams.h"
#include "engine/perform/AudioArpeggiator.h"
#include "engine/perform/AudioPerformer.h"
#include "engine/synth/instrument/FZInstrument.h"
#include "engine/synth/waves/WaveStore.h"
#include "host/MidiOut.h"
#include "host/audio/AudioManager.h"
#include "host/rack/TakeControlQueue.h"
#include "host/sequencer/AudioSequencer.h"

namespace {

std::atomic<AudioRack*> gShared{nullptr};

// The wave files' paths, filled once for the process.
struct WavePaths {
  std::once_flag filled;
  std::string paths[AudioRack::kNumWaveFiles];

  void fill(const std::string& dir) {
    // Later calls do nothing, even with another folder, so the strings stay unchanged after the
    // first fill and the pointers given out by AudioRackGetWaveTablePath remain valid.
    std::call_once(filled, [&] {
      for (int i = 0; i < AudioRack::kNumWaveFiles; ++i) paths[i] = waveFilePath(dir, i);
    });
  }
};

WavePaths& wavePaths() {
  static WavePaths w;
  return w;
}

std::string resourceFolder(const std::string& given) {
  const std::string dir = waveResourceDir(given);
  // An empty answer becomes the working directory.
  return dir.empty() ? std::string(".") : dir;
}

constexpr float kMaxTuning = 10000.0f;

}  // namespace

const char* AudioRackGetWaveTablePath(int i) {
  if (i < 0 || i >= AudioRack::kNumWaveFiles) return nullptr;
  WavePaths& w = wavePaths();
  // Asked before a rack exists, this fills the table without any rack's options, and a rack
  // created afterwards cannot change it.
  if (AudioRack* rack = AudioRack::sharedRack())
    rack->initWaveTablePaths();
  else
    w.fill(resourceFolder(""));
  return w.paths[i].c_str();
}

// ---------------------------------------------------------------- the shared rack

AudioRack& AudioRack::create(const AudioRackHost& host, const AudioRackOptions& options) {
  assert(gShared.load() == nullptr && "the rack is created once");
  auto* rack = new AudioRack(host, options);
  // The release store pairs with the acquire load in sharedRack: a thread that sees the pointer
  // also sees the finished rack.
  gShared.store(rack, std::memory_order_release);
  return *rack;
}

AudioRack& AudioRack::create(AudioManager& manager, const AudioRackOptions& options) {
  AudioRack& rack = create(AudioRackHostOf(manager), options);
  manager.setRack(&rack);
  return rack;
}

void AudioRack::destroy() {
  // Taking the pointer out in one step makes a second destroy do nothing and hides the rack from
  // sharedRack before it is deleted.
  AudioRack* rack = gShared.exchange(nullptr, std::memory_order_acq_rel);
  if (!rack) return;
  // The manager lets go of the rack before the delete; if it has been given another rack, that one
  // stays.
  if (AudioManager* m = AudioManager::sharedManager(); m && m->getRack() == rack) m->setRack(nullptr);
  delete rack;
}

AudioRack* AudioRack::sharedRack() {
  return gShared.load(std::memory_order_acquire);
}

AudioRack::AudioRack(const AudioRackHost& host, const AudioRackOptions& options)
    : host_(host), resourceDir_(resourceFolder(options.resourceDir)), midiOut_(std::make_unique<MidiOut>()) {
  assert(host_.engineLock && "the rack needs the engine lock");
  takeControls_ = std::make_unique<fenz::TakeControlQueue>([this](const fenz::TakeControlQueue::Change& c) {
    // Slot 0 is read anew for each change, so the queue follows setSequencer, and changes that
    // arrive while the slot is empty are dropped.
    AudioSequencer* seq = sequencers_[0].load(std::memory_order_acquire);
    if (!seq) return;
    if (c.pitchBend)
      seq->newPitchBendEvent(c.part, c.value, c.pos, c.group, c.param);
    else
      seq->newControllerEvent(c.part, c.controller, c.value, c.pos, c.group, c.param);
  });
  initWaveTablePaths();
  // Every wave is read here, once; a wave change on the render thread then only points into it.
  waves_ = std::make_unique<WaveStore>();
  // From this rack's own folder: the process-wide path table keeps the first rack's.
  for (int i = 0; i < kNumWaveFiles; ++i) {
    std::string error;
    const std::string path = waveFilePath(resourceDir_, i);
    // A wave that cannot be read does not stop construction: the error is logged and collected,
    // and the loop goes on to the next file.
    if (waves_->loadWave(i, path, &error)) continue;
    FenzLog("Error loading wave %d: %s", i, error.c_str());
    waveLoadErrors_ += "wave file " + path + ": " + error + "\n";
  }
}

AudioRack::~AudioRack() {
  takeControls_->stopDrain();  // its thread adds to our sequencers
  // The engine must not reach anything of ours once we are gone. The sequencers go first: their
  // tracks play through our performers.
  for (auto& s : sequencers_) s.store(nullptr);
  for (auto& s : ownedSequencers_) s.reset();
  if (host_.engine) {
    std::lock_guard<std::mutex> g(lock());
    for (int i = 0; i < kMaxInstruments; ++i) {
      if (!instruments_[i]) continue;
      // autoPlayer is a plain pointer to an arpeggiator that is freed below.
      instruments_[i]->autoPlayer = nullptr;
      // The slot is cleared only while it still holds our instrument; one that other code has put
      // there since is left in place.
      if (host_.engine->getInstrument(i) == instruments_[i].get()) host_.engine->addInstrument(i, nullptr);
    }
  }
  // Users go before what they use: arpeggiators were built on performers, and performers on
  // instruments. The AudioTime objects and the waves that the instruments were built with are
  // members, so they outlast this body.
  for (auto& a : arpeggiators_) a.reset();
  performers_.reset();
  for (auto& inst : instruments_) inst.reset();
}

void AudioRack::initWaveTablePaths() {
  wavePaths().fill(resourceDir_);
}

// ---------------------------------------------------------------- instruments

std::unique_ptr<AudioInstrument> AudioRack::buildSynth(AudioTime* time) const {
  AudioEngine* e = host_.engine;
  // time and the wave store are handed over as plain pointers, so both have to outlive the synth;
  // setInstruments keeps the time in times_ for that.
  auto synth = std::make_unique<FZInstrument>(
      e->getMaxVoices(), e->getSampleRate(), static_cast<short>(e->getChannels()),
      static_cast<unsigned long>(e->getMaxBufferLen()), static_cast<unsigned long>(e->getEventRaster()), time,
      waves_.get(), AudioArpeggiatorInitParams);
  synth->record = true;  // its mix goes to the tape, its note-ons start an armed take
  return synth;
}

// Performers and arpeggiators are bound to an instrument object, not to a slot number, so after a
// slot is refilled initPerformer and initArpeggiatorForInstrument have to run again for it.
void AudioRack::setInstruments(int kind, int first, int count) {
  assert(kind == 0 && "0");
  assert(host_.engine && "engine");
  if (kind != 0 || !host_.engine) return;
  std::lock_guard<std::mutex> g(lock());
  AudioInstrument* firstMade = nullptr;
  for (int k = 0; k < count; ++k) {
    const int slot = first + k;
    assert(slot >= 0 && slot < kMaxInstruments && "idx >= 0 && idx < kMaxInstruments");
    // When asserts are compiled out, a range that runs past the last slot stops here, and the
    // slots already filled keep their new instruments.
    if (slot < 0 || slot >= kMaxInstruments) return;
    auto time = std::make_unique<AudioTime>();
    time->bpm = 120.0f;
    time->sampleRate = host_.engine->getSampleRate();
    // At 120 bpm a beat lasts 60 / 120 = 0.5 s, so a step is half the sample rate: 22,050 frames
    // at 44,100 Hz.
    time->framesPerStep = time->sampleRate * 60.0f / 120.0f;
    std::unique_ptr<AudioInstrument> inst = buildSynth(time.get());
    // The bank is shared only within one call; an instrument made through setInstrument keeps the
    // bank it was built with.
    if (firstMade)
      inst->bank = firstMade->bank;  // one bank for all of them
    else
      firstMade = inst.get();
    host_.engine->addInstrument(slot, inst.get());
    // The instrument being replaced is no longer reachable from the engine.
    arpeggiators_[slot].reset();
    // This assignment frees the old instrument, and only the next one frees the AudioTime it was
    // built with; the other order would leave it with a dangling pointer for a moment.
    instruments_[slot] = std::move(inst);
    times_[slot] = std::move(time);
  }
}

void AudioRack::setInstrument(int kind, int slot) {
  if (kind != 0) return;
  setInstruments(0, slot, 1);
}

AudioInstrument* AudioRack::instrumentAt(int i) const {
  if (i < 0 || i >= kMaxInstruments || !host_.engine) return nullptr;
  // The engine is asked rather than instruments_, so an instrument that other code has added is
  // found too.
  return host_.engine->getInstrument(i);
}

// ---------------------------------------------------------------- performers

void AudioRack::setCountPerformer(int n) {
  n = n < 0 ? 0 : (n > kMaxPerformers ? kMaxPerformers : n);
  // The earlier performers are freed and the new entries are null until initPerformer fills them,
  // so getPerformer can return null even for an index in range.
  performers_ = std::make_unique<std::unique_ptr<AudioPerformer>[]>(static_cast<size_t>(n));
  nPerformer_ = n;
}

void AudioRack::initPerformer(int p, int slot, int baseNote, int numKeys) {
  assert(p >= 0 && p < nPerformer_ && "idx >= 0 && idx < nPerformer");
  AudioInstrument* inst = instrumentAt(slot);
  if (p < 0 || p >= nPerformer_ || !inst) return;
  numKeys = numKeys < 0 ? 0 : (numKeys > AudioEvent::kNumKeys ? AudioEvent::kNumKeys : numKeys);
  performers_[p] = std::make_unique<AudioPerformer>(host_.engine, inst, baseNote, numKeys);
}

AudioPerformer* AudioRack::getPerformer(int p) const {
  return p >= 0 && p < nPerformer_ ? performers_[p].get() : nullptr;
}

void AudioRack::reportDiagnostics(const fenz::DiagnosticSink& sink) {
  if (host_.engine) host_.engine->reportDiagnostics(sink);
  for (int p = 0; p < nPerformer_; ++p)
    if (performers_[p]) performers_[p]->reportDiagnostics(sink);
}

int AudioRack::getPerformerMode(int p) const {
  const AudioPerformer* perf = getPerformer(p);
  if (!perf) return AudioPerformer::kPoly;
  std::lock_guard<std::mutex> g(lock());
  return perf->mode;
}

void AudioRack::setPoly(int p) {
  if (AudioPerformer* perf = getPerformer(p)) {
    std::lock_guard<std::mutex> g(lock());
    perf->mode = AudioPerformer::kPoly;
  }
}

void AudioRack::setMono(int p) {
  if (AudioPerformer* perf = getPerformer(p)) {
    std::lock_guard<std::mutex> g(lock());
    // The setters and the mode constants do not share names: setMono stores kLegato and setLegato
    // stores kLegatoSlide, so compare getPerformerMode with the constants.
    perf->mode = AudioPerformer::kLegato;
  }
}

void AudioRack::setLegato(int p) {
  if (AudioPerformer* perf = getPerformer(p)) {
    std::lock_guard<std::mutex> g(lock());
    perf->mode = AudioPerformer::kLegatoSlide;
  }
}

// ---------------------------------------------------------------- arpeggiator

void AudioRack::initArpeggiatorForInstrument(int slot, int p, int t) {
  AudioInstrument* inst = instrumentAt(slot);
  AudioPerformer* keys = getPerformer(p);
  AudioPerformer* trans = getPerformer(t);
  // The keys performer must play this very instrument, while the transpose performer may belong to
  // another.
  if (!inst || !keys || !trans || keys->getInstrument() != inst || !inst->getTime()) return;
  std::lock_guard<std::mutex> g(lock());
  auto arp = std::make_unique<AudioArpeggiator>(host_.engine, keys, trans);
  // autoPlayer moves to the new arpeggiator before the next line frees the old one, both under one
  // lock, so no chunk is rendered with a pointer to the freed object.
  inst->autoPlayer = arp.get();
  arpeggiators_[slot] = std::move(arp);
}

AudioArpeggiator* AudioRack::getArpeggiator(int slot) const {
  return slot >= 0 && slot < kMaxInstruments ? arpeggiators_[slot].get() : nullptr;
}

int AudioRack::getArpeggiatorTransModeForInstrument(int slot) const {
  const AudioArpeggiator* arp = getArpeggiator(slot);
  return arp ? arp->getTransposeMode() : AudioArpeggiator::kTransposeOff;
}

void AudioRack::setArpeggiatorTransMode(int mode, int slot) {
  if (AudioArpeggiator* arp = getArpeggiator(slot)) {
    std::lock_guard<std::mutex> g(lock());
    arp->setTransposeMode(mode);
  }
}

// ---------------------------------------------------------------- sequencer slots

void AudioRack::initSequencerWithPerformerIdx(int p) {
  AudioPerformer* perf = getPerformer(p);
  if (!host_.engine) return;
  for (int slot = 0; slot < kNumSequencers; ++slot) {
    auto seq = std::make_unique<AudioSequencer>(host_.engine, lock());
    seq->setMidiOut(midiOut_->getSequencerMidiOut());
    if (SeqTrack* track = seq->newTrack(perf)) seq->newPart(track, 0);
    // The slot shows the new sequencer before the next line frees the old one, so a load from here
    // on cannot return the freed object.
    sequencers_[slot].store(seq.get(), std::memory_order_release);
    ownedSequencers_[slot] = std::move(seq);
  }
}

AudioSequencer* AudioRack::getSequencer(int slot) const {
  return slot >= 0 && slot < kNumSequencers ? sequencers_[slot].load(std::memory_order_acquire) : nullptr;
}

void AudioRack::setSequencer(AudioSequencer* sequencer, int slot) {
  // Only the lookup pointer changes. The rack does not take ownership of this sequencer, and one
  // it built for the slot lives on in ownedSequencers_.
  if (slot >= 0 && slot < kNumSequencers) sequencers_[slot].store(sequencer, std::memory_order_release);
}

// ---------------------------------------------------------------- engine-wide settings

void AudioRack::setMaxVoicesActive(int n) {
  if (!host_.engine) return;
  std::lock_guard<std::mutex> g(lock());
  host_.engine->setMaxVoicesActive(n);
}

void AudioRack::setMaxVoicesInRelease(int n) {
  if (!host_.engine) return;
  {
    std::lock_guard<std::mutex> g(lock());
    host_.engine->setMaxVoicesInRelease(n);
  }
  // Logged after the inner scope has released the lock, so the render thread does not wait for it.
  FenzLog("MaxVoicesInRelease: %d", n);
}

void AudioRack::setMasterTuning(float hz) {
  // NaN would slip past both comparisons, since each is false for it, so isfinite is needed as
  // well.
  if (!std::isfinite(hz) || hz <= 0.0f || hz > kMaxTuning) return;
  std::lock_guard<std::mutex> g(lock());
  // The tuning is a static of AudioEvent, so it applies to the whole process and not just to this
  // rack's engine.
  AudioEvent::masterTune440 = hz;
}
