#pragma once
// A synthesizer-shaped stub instrument (groups 0 and 1 blank, group 2 the arpeggiator's) on the
// real engine, and a recorder that reads the events queued in the engine's pool. The recorder
// keeps a fixed array, so it may run inside AudioEngine::calc.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"
#include "engine/core/EngineTestKit.h"
#include "engine/perform/ArpParams.h"

namespace fenz::test {

struct QueuedEvent {
  int type;  // AudioEvent::kEventOn, kEventOff, kEventUpdate
  uint64_t id;
  long long time;
  int key;
  int glideKey;
  float velocity;
  float detune;
  float pan;
};

// A note as queued: its on event and the off event that follows it (if any).
struct QueuedNote {
  int key;
  long long on;
  long long off;  // -1 when no off was queued
  float velocity;
  int glideKey;
  float detune;
  float pan;
  long long length() const { return off - on; }
};

class EventRecorder {
 public:
  static constexpr int kCapacity = 8192;

  // Records the used events of the pool after the first `skip` (the pool lists them in the
  // order they were taken). Nothing may have been returned to the pool since `skip` was counted.
  void collect(AudioEngine& engine, int skip = 0) {
    auto& pool = const_cast<Pool<AudioEvent>&>(engine.getEventPool());
    int i = 0;
    pool.forEachUsed([&](AudioEvent& e) {
      if (i++ < skip) return;
      if (count < kCapacity)
        events[static_cast<size_t>(count)] = {e.type, e.id, e.time, e.key, e.glideKey, e.velocity, e.detune, e.pan};
      ++count;
    });
  }
  void clear() { count = 0; }

  std::vector<QueuedEvent> all() const {
    return {events.begin(), events.begin() + (count < kCapacity ? count : kCapacity)};
  }
  std::vector<QueuedEvent> ofType(int type) const {
    std::vector<QueuedEvent> out;
    for (const QueuedEvent& e : all())
      if (e.type == type) out.push_back(e);
    return out;
  }
  // Notes in the order their on events were queued.
  std::vector<QueuedNote> notes() const {
    std::vector<QueuedNote> out;
    const std::vector<QueuedEvent> ev = all();
    for (const QueuedEvent& e : ev) {
      if (e.type != AudioEvent::kEventOn) continue;
      QueuedNote n{e.key, e.time, -1, e.velocity, e.glideKey, e.detune, e.pan};
      for (const QueuedEvent& o : ev)
        if (o.type == AudioEvent::kEventOff && o.id == e.id) n.off = o.time;
      out.push_back(n);
    }
    return out;
  }
  std::vector<int> keys() const {
    std::vector<int> out;
    for (const QueuedNote& n : notes()) out.push_back(n.key);
    return out;
  }

  int count = 0;

 private:
  std::array<QueuedEvent, kCapacity> events{};
};

// Groups 0 and 1 hold one blank parameter each; group 2 is the arpeggiator's. Unison settings
// are plain fields; the auto-play switch reads group 2 as the synthesizer does.
class PerformInstrument : public AudioInstrument {
 public:
  explicit PerformInstrument(AudioEngine* engine_, int numGenerators = 128)
      : AudioInstrument(numGenerators, 44100.0f, 2, 256, &clock), engine(engine_) {
    static const AudioParamSpec blank[] = {{"Blank", "Blank", 0.0f, 0, nullptr}};
    program = std::make_unique<AudioProgram>();
    program->allocateGroups(3);
    program->group(0).fill(blank, 1, "BlankGroup0");
    program->group(1).fill(blank, 1, "BlankGroup1");
    AudioArpeggiatorInitParams(&program->group(2));
    for (int i = 0; i < numGenerators; ++i)
      generators[static_cast<size_t>(i)] =
          std::make_unique<StubGenerator>(2, &program->group(0), &level, &releaseFrames);
    createBank(2);
  }

  int getUnisono() override { return unison; }
  int getUnisonoDelay() override { return unisonDelay; }
  float getUnisonoPan() override { return unisonPan; }
  float getUnisonoDetune() override { return unisonDetune; }
  bool isAutoPlay() override { return arpSwitchIsOn(program->group(2).param(kArpOn).value); }

  void runAutoPlay(int N) override {
    const int before = engine->eventsInUse();
    AudioInstrument::runAutoPlay(N);
    if (recorder) recorder->collect(*engine, before);
  }

  AudioParam& arp(int i) { return program->group(2).param(i); }

  AudioEngine* engine;
  EventRecorder* recorder = nullptr;
  int unison = 1;
  int unisonDelay = 0;
  float unisonPan = 0.0f;
  float unisonDetune = 0.0f;
  float level = 0.0f;
  int releaseFrames = 0;
  AudioTime clock;
};

}  // namespace fenz::test
