#include "host/audio/AudioTape.h"

#include <cassert>
#include <cstring>
#include <filesystem>
#include <new>

#include "common/FenzLog.h"
#include "engine/core/AudioEngine.h"
#include "engine/core/AudioVoice.h"
#include "engine/sampler/SamplingInstrument.h"
#include "engine/sampler/SamplingParams.h"
#include "engine/sampler/SamplingSynth.h"
#include "platform/AudioStreamFormat.h"
#include "platform/audio_file/AudioFileReader.h"
#include "platform/audio_file/WaveFileWriter.h"

namespace {
constexpr int kChannels = fenz::kStreamChannels;
constexpr float kRate = static_cast<float>(fenz::kStreamSampleRate);
// The player's slots beside the tape (slot 0): one fading tail for each of its voices, and one
// that holds nothing and so plays silence.
constexpr int kFirstFadeSlot = 1;
constexpr int kFadeSlots = 3;
constexpr int kSilentSlot = SamplingInstrument::kMaxSamples - 1;
static_assert(kFirstFadeSlot + kFadeSlots <= kSilentSlot);
}  // namespace

AudioTape::Buffer AudioTape::allocate(int64_t frames) {
  // calloc: the tape starts silent, and pages never used cost no memory.
  const size_t floats = static_cast<size_t>(frames > 0 ? frames : 1) * kChannels;
  // At least one frame is requested, because calloc may return null for a size of zero and the
  // next line would take that for a lack of memory.
  auto* p = static_cast<float*>(std::calloc(floats, sizeof(float)));
  if (!p) throw std::bad_alloc();
  return Buffer(p);
}

AudioTape::AudioTape(int64_t maxSamples, AudioEngine& engine, SamplingInstrument& player, std::mutex& lock)
    : engine_(engine),
      player_(player),
      lock_(lock),
      maxSamples_(maxSamples > 0 ? maxSamples : 0),
      tape_(allocate(maxSamples_)),
      waitChunk_(allocate(engine.getMaxBufferLen())),
      fadeTails_(allocate(static_cast<int64_t>(kFadeSlots) * kFadeFrames)) {
  std::lock_guard<std::mutex> g(lock_);
  setTapeLocked(0);
}

AudioTape::~AudioTape() {
  // The save thread reads tape_, and destroying a std::thread that is still joinable terminates
  // the process, so the join has to come before the members go.
  waitForFinishingSave();
}

// The caller holds lock_. The loop window goes back to the whole tape, so a window set by
// setPlaybackLoopLeft is lost with each new take or load.
void AudioTape::setTapeLocked(int64_t frames) {
  sampleLength_ = frames;
  Sample& s = player_.samples[0];
  s.data = tape_.get();
  s.channels = kChannels;
  s.length = frames;
  s.start = 0;
  s.end = frames;
}

// A slot without data plays silence, so no voice reads the buffer from here on.
void AudioTape::detachTapeLocked() {
  Sample& s = player_.samples[0];
  s.data = nullptr;
  s.length = s.start = s.end = 0;
}

float AudioTape::getRecordedSeconds() const {
  return static_cast<float>(getRecordPos()) / kRate;
}

float AudioTape::getMaximumSampleSeconds() const {
  return static_cast<float>(maxSamples_) / kRate;
}

// ---------------------------------------------------------------- recording

void AudioTape::startRecord() {
  waitForFinishingSave();  // a running save still reads the buffer
  std::lock_guard<std::mutex> g(lock_);
  // From here a save finds zero frames of the earlier take, although sample 0 keeps its old length
  // until stopRecord has new frames to attach.
  recordPos_.store(0, std::memory_order_release);
  waitForNoteOn_ = true;
  maxRecordSamples_ = maxSamples_;
  // Kept apart from armed_, because a full tape clears armed_ on the render thread while
  // stopRecord still has the take to collect.
  takePending_ = true;
  armed_ = true;
  recording_.store(true, std::memory_order_release);
}

bool AudioTape::stopRecord() {
  std::lock_guard<std::mutex> g(lock_);
  armed_ = false;
  recording_.store(false, std::memory_order_release);
  if (!takePending_) return false;
  takePending_ = false;
  // The render thread stores the count while it holds this same lock, so the mutex already orders
  // the two and a relaxed load is enough.
  const int64_t frames = recordPos_.load(std::memory_order_relaxed);
  // Either no note came or the first chunk did not fit; the player keeps the sample it had.
  if (frames <= 0) return false;
  setTapeLocked(frames);
  return true;
}

void AudioTape::endRecordingLocked() {
  armed_ = false;
  recording_.store(false, std::memory_order_release);
}

float* AudioTape::recordTarget(unsigned long N) {
  if (!armed_) return nullptr;
  if (waitForNoteOn_) return waitChunk_.get();
  const int64_t pos = recordPos_.load(std::memory_order_relaxed);
  // A chunk is recorded whole or not at all. With a capacity of 1000 frames and chunks of 256,
  // three chunks bring pos to 768; the fourth would need 1024, so the take ends at 768 frames and
  // the last 232 stay unused.
  if (pos + static_cast<int64_t>(N) > maxRecordSamples_) {
    endRecordingLocked();
    return nullptr;
  }
  return tape_.get() + pos * kChannels;
}

void AudioTape::recorded(unsigned long N, bool noteOn) {
  // Also taken when recordTarget has just ended the recording, so a chunk that had no target is
  // not counted.
  if (!armed_) return;
  int64_t pos = recordPos_.load(std::memory_order_relaxed);
  if (waitForNoteOn_) {
    if (!noteOn) return;  // silence before the first note is not recorded
    waitForNoteOn_ = false;
    // recordTarget hands out the scratch block without looking at the capacity, so the first chunk
    // is checked here, before the copy.
    if (static_cast<int64_t>(N) > maxRecordSamples_) {
      endRecordingLocked();
      return;
    }
    // The chunk that holds the first note is kept whole, with whatever frames precede the note in
    // it.
    std::memcpy(tape_.get(), waitChunk_.get(), N * kChannels * sizeof(float));
    pos = 0;
  }
  // Stored with release after the samples are in place, so a reader that acquires the count sees
  // finished frames below it.
  recordPos_.store(pos + static_cast<int64_t>(N), std::memory_order_release);
}

// ---------------------------------------------------------------- saving

fenz::AudioFileStatus AudioTape::writeRecording(const std::string& path, const float* data, int64_t frames) {
  fenz::WaveFileWriter writer;
  fenz::AudioFileStatus status = writer.open(path);
  if (status) {
    FenzLog("RecordPos %d", static_cast<int>(frames));
    // The writer converts in blocks of 512 frames: times 32767, truncated toward zero.
    if (frames > 0) status = writer.write(data, static_cast<size_t>(frames));
    // A take of zero frames skips the write but is still committed.
    if (status) status = writer.commit();
  }
  if (!status) {
    // The writer has dropped its partial file. An older file at the path holds another take now,
    // and whoever copies it next must not take it for this one.
    std::error_code ec;
    // The error_code overloads do not throw; on the save thread an escaping exception would end
    // the process. A directory at the path is left alone.
    if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
    FenzLog("Cannot save recording: %s", status.error.c_str());
  }
  {
    std::lock_guard<std::mutex> g(saveStatusMutex_);
    lastSaveStatus_ = status;
  }
  return status;
}

fenz::AudioFileStatus AudioTape::saveRecording(const std::string& path) {
  return writeRecording(path, tape_.get(), getRecordPos());
}

void AudioTape::saveRecordingInBackground(const std::string& path) {
  std::lock_guard<std::mutex> g(saveThreadMutex_);
  // One save at a time: a second one waits for the first, so writes to one path keep their order.
  if (saveThread_.joinable()) saveThread_.join();
  // Pointer, count and hook are fixed here on the caller's thread, so a later setSaveHook affects
  // only later saves.
  const float* data = tape_.get();
  const int64_t frames = getRecordPos();
  const SaveHook hook = saveHook_;
  void* hookContext = saveHookContext_;
  // Counted before the thread starts, so isInBackgroundSave cannot report false between this call
  // and the thread's first step.
  savesRunning_.fetch_add(1, std::memory_order_acq_rel);
  saveThread_ = std::thread([this, path, data, frames, hook, hookContext] {
    if (hook) hook(hookContext);
    FenzLog("saveRecordingInThread START");
    writeRecording(path, data, frames);
    FenzLog("saveRecordingInThread END");
    savesRunning_.fetch_sub(1, std::memory_order_acq_rel);
  });
}

void AudioTape::waitForFinishingSave() {
  std::lock_guard<std::mutex> g(saveThreadMutex_);
  if (saveThread_.joinable()) saveThread_.join();
}

fenz::AudioFileStatus AudioTape::lastSaveStatus() const {
  std::lock_guard<std::mutex> g(saveStatusMutex_);
  return lastSaveStatus_;
}

void AudioTape::setSaveHook(SaveHook hook, void* context) {
  // A hook must not call setSaveHook: it runs on the save thread, which may be being joined by a
  // caller that holds this mutex.
  std::lock_guard<std::mutex> g(saveThreadMutex_);
  saveHook_ = hook;
  saveHookContext_ = context;
}

// ---------------------------------------------------------------- loading

int AudioTape::loadFile(const std::string& path, float* into, int maxFrames) {
  if (!into || maxFrames <= 0) return 0;
  const fenz::AudioFileReadResult r = fenz::readAudioFile(path, into, maxFrames);
  if (!r.ok()) {
    switch (r.step) {
      case fenz::AudioFileStep::Open:
        FenzLog("ExtAudioFileOpenURL returns %d", r.code);
        break;
      case fenz::AudioFileStep::Convert:
        FenzLog("ExtAudioFileSetProperty returns %d", r.code);
        break;
      default:
        FenzLog("ExtAudioFileRead returns %d", r.code);
        break;
    }
    FenzLog("%s", r.error.c_str());
    return 0;
  }
  return static_cast<int>(r.frames);
}

// Each voice that plays the tape goes on with the next kFadeFrames frames it would have played,
// copied into a tail of its own and faded to silence, so the buffer can be rewritten under it
// without a click. The tail plays once, whatever the loop switch says later; the note playing now
// is released, and the voice ends as soon as its tail has played out, so the player's few voices
// are free again for the next playback instead of sitting out a silent release.
void AudioTape::fadeOutTapeVoicesLocked() {
  // A note still held is released (stopPlayback has queued the release of the one it stopped).
  auto release = [&](AudioVoice* v) {
    AudioEvent* on = v->getOnEvent();
    const bool releaseQueued = on == playbackEvent_.event && !isPlaying_;
    if (!v->getOffEvent() && !releaseQueued) engine_.putOffEvent(engine_.getTime(), {on, on->id}, 0.0f);
  };
  Sample& tape = player_.samples[0];
  const bool looping = isLoopPlayback();
  bool slotTaken[kFadeSlots] = {};
  for (AudioVoice* v = engine_.getFirstVoice(); v; v = v->getNextVoice())
    if (v->getInstrument() == &player_)
      if (auto* synth = static_cast<SamplingSynth*>(v->getGenerator()))
        for (int k = 0; k < kFadeSlots; ++k)
          if (synth->sample == &player_.samples[kFirstFadeSlot + k]) slotTaken[k] = true;
  for (AudioVoice* v = engine_.getFirstVoice(); v; v = v->getNextVoice()) {
    if (v->getInstrument() != &player_) continue;
    auto* synth = static_cast<SamplingSynth*>(v->getGenerator());
    if (!synth || synth->sample != &tape) continue;
    int k = 0;
    while (k < kFadeSlots && slotTaken[k]) ++k;
    if (k == kFadeSlots) {  // more voices than the player has: none left to fade
      synth->finishOn(&player_.samples[kSilentSlot]);
      release(v);
      continue;
    }
    slotTaken[k] = true;
    fadeEndTime_ = engine_.getTime() + kFadeFrames;
    float* out = fadeTails_.get() + static_cast<size_t>(k) * kFadeFrames * kChannels;
    const int64_t start = tape.start > 0 ? tape.start : 0;
    const int64_t end = tape.end < tape.length ? tape.end : tape.length;
    int64_t pos = synth->getPlayPos();
    for (int j = 0; j < kFadeFrames; ++j) {
      if (pos >= end && looping && end > start) pos = start;
      const bool inside = tape.data && pos >= start && pos < end;
      const float gain = static_cast<float>(kFadeFrames - j) / static_cast<float>(kFadeFrames + 1);
      for (int c = 0; c < kChannels; ++c)
        out[j * kChannels + c] = inside ? tape.data[pos * kChannels + c] * gain : 0.0f;
      if (inside) ++pos;
    }
    Sample& tail = player_.samples[kFirstFadeSlot + k];
    tail.data = out;
    tail.channels = kChannels;
    tail.length = tail.end = kFadeFrames;
    tail.start = 0;
    synth->finishOn(&tail);
    release(v);
  }
  // A playback note that has not started yet would start on the new file. Nothing of it has
  // sounded: it goes, and nothing else with it.
  engine_.dropQueuedNotesOf(&player_);
  // A load starts without a loop.
  player_.getProgram()->group(0).param(sampler::kSample).set(0.0f);
}

void AudioTape::loadFile(const std::string& path) {
  waitForFinishingSave();  // a save reads the buffer that this load rewrites
  {
    // From here on the render thread neither records into the buffer nor plays it.
    std::lock_guard<std::mutex> g(lock_);
    armed_ = false;
    takePending_ = false;
    recording_.store(false, std::memory_order_release);
    fadeOutTapeVoicesLocked();
    detachTapeLocked();
  }
  playbackEvent_ = {};
  isPlaying_ = false;
  playbackSynth_ = nullptr;
  // The file is read and converted into the buffer without the lock.
  const int64_t frames = maxSamples_ > 0 ? loadFile(path, tape_.get(), static_cast<int>(maxSamples_)) : 0;
  {
    std::lock_guard<std::mutex> g(lock_);
    setTapeLocked(frames);
  }
  didLoadSamples_ = true;
  loadedPath_ = path;
}

// ---------------------------------------------------------------- playback

void AudioTape::startPlayback(int64_t time) {
  {
    std::lock_guard<std::mutex> g(lock_);
    // The new take starts once the old one has faded out, so the two never sound together.
    if (time < fadeEndTime_) time = fadeEndTime_;
    playbackEvent_ = engine_.putOnEvent(time, 0, 0, 1.0f, 1.0f, 0.5f, &player_);
  }
  isPlaying_ = true;
  playbackSynth_ = nullptr;
}

void AudioTape::stopPlayback(int64_t time) {
  {
    std::lock_guard<std::mutex> g(lock_);
    engine_.putOffEvent(time, playbackEvent_, 0.0f);
  }
  // The position getters give -1 from here on, even if the off event's time is still ahead.
  isPlaying_ = false;
}

void AudioTape::setPlaybackLoopLeft(int left, int right) {
  std::lock_guard<std::mutex> g(lock_);
  player_.samples[0].setStartEnd(left, right);
}

void AudioTape::setLoopPlayback(bool on) {
  std::lock_guard<std::mutex> g(lock_);
  player_.getProgram()->group(0).param(sampler::kSample).set(on ? sampler::kLoopOn : 0.0f);
}

bool AudioTape::isLoopPlayback() const {
  return sampler::loops(player_.getProgram()->group(0).param(sampler::kSample).value);
}

void AudioTape::updatePlaybackSynth() {
  // The voice and its generator belong to the render thread: look at them under the lock.
  std::lock_guard<std::mutex> g(lock_);
  // The event is followed only after this check. On an early exit playbackSynth_ stays as it is,
  // and while it is null the getters try again on their next call.
  if (!playbackEvent_.refersToLiveNote()) return;
  AudioVoice* v = playbackEvent_.event->voice;
  NoteGenerator* gen = v ? v->getGenerator() : nullptr;
  // The cast relies on the note having been put on player_, whose generators have to be
  // SamplingSynth objects.
  if (gen && gen->isBusy()) playbackSynth_ = static_cast<SamplingSynth*>(gen);
}

int64_t AudioTape::getPlaybackFrame() {
  if (!isPlaying_) return -1;
  if (!playbackSynth_) updatePlaybackSynth();
  if (!playbackSynth_) return -1;
  return playbackSynth_->getPlayPos();
}

int64_t AudioTape::getPlaybackLength() {
  if (!isPlaying_) return -1;
  if (!playbackSynth_) updatePlaybackSynth();
  if (!playbackSynth_) return -1;
  // Taken only now because updatePlaybackSynth locks the same mutex, and a std::mutex cannot be
  // locked twice by one thread.
  std::lock_guard<std::mutex> g(lock_);
  const Sample* s = playbackSynth_->getSample();
  return s ? s->end - s->start : -1;
}
