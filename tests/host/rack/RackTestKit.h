#pragma once
// Test rig for the rack: a real engine with the synthesizer built by the rack the way start-up
// builds it (three performers, the arpeggiator on performers 0 and 1), its own engine lock and a
// sample clock the test moves, a MIDI output that logs what it is sent, and a take recorder in
// sequencer slot 0 that keeps what the rack records.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/AudioEngine.h"
#include "engine/core/AudioInstrument.h"
#include "engine/sequencer/SeqElements.h"
#include "host/MidiOut.h"
#include "host/rack/AudioRack.h"
#include "support/TempDir.h"

namespace fenz::test {

struct MidiCall {
  char kind;  // 'n' key on, 'f' key off, 'p' pitch bend, 'c' controller
  int64_t time;
  int number;  // key or controller number
  float value;
  bool operator==(const MidiCall&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const MidiCall& c) {
  return os << c.kind << "(t " << c.time << ", " << c.number << ", " << c.value << ")";
}

class LoggingMidiOut : public MidiOutProtocol {
 public:
  void keyOn(int64_t t, uint16_t key, float v) override { add({'n', t, key, v}); }
  void keyOff(int64_t t, uint16_t key) override { add({'f', t, key, 0.0f}); }
  void pitchBend(int64_t t, float v) override { add({'p', t, 0, v}); }
  void controller(int64_t t, int n, float v) override { add({'c', t, n, v}); }
  std::vector<MidiCall> take() {
    std::lock_guard<std::mutex> g(m);
    return std::move(calls);
  }

 private:
  void add(const MidiCall& c) {
    std::lock_guard<std::mutex> g(m);
    calls.push_back(c);
  }
  std::mutex m;
  std::vector<MidiCall> calls;
};

// Keeps a take in one part as the front end does: a key off belongs to an open key on and falls
// after it (pushed later by whole rasters); every call takes the engine lock.
class TakeRecorder : public RackSequencer {
 public:
  TakeRecorder(std::mutex& lock_, int raster_) : lock(lock_), raster(raster_) {}

  SeqEvent* newKeyOnEvent(SeqPart* p, int key, float velocity, int64_t pos) override {
    std::lock_guard<std::mutex> g(lock);
    SeqEvent* e = make(p, kSeqKeyOn, pos);
    e->key = key;
    e->velocity = velocity;
    e->noteHead = e;
    return e;
  }
  SeqEvent* newKeyOffEvent(SeqEvent* on, int64_t pos) override {
    std::lock_guard<std::mutex> g(lock);
    if (!on || on->type != kSeqKeyOn || on->linkedNext) {
      ++refusedOffs;
      return nullptr;
    }
    while (pos <= on->time) pos += raster;
    SeqEvent* e = make(on->part, kSeqKeyOff, pos);
    e->key = on->key;
    e->velocity = on->velocity;
    e->linkedPrevious = on;
    e->noteHead = on;
    on->linkedNext = e;
    return e;
  }
  SeqEvent* newPitchBendEvent(SeqPart* p, float value, int64_t pos, int group, int param) override {
    std::lock_guard<std::mutex> g(lock);
    SeqEvent* e = make(p, kSeqPitchBend, pos);
    e->value = value;
    e->group = group;
    e->param = param;
    return e;
  }
  SeqEvent* newControllerEvent(SeqPart* p, int controller, float value, int64_t pos, int group,
                               int param) override {
    std::lock_guard<std::mutex> g(lock);
    SeqEvent* e = make(p, kSeqController, pos);
    e->controller = controller;
    e->value = value;
    e->group = group;
    e->param = param;
    return e;
  }

  // The events of the part in time order.
  std::vector<const SeqEvent*> events() const {
    std::vector<const SeqEvent*> v;
    for (const SeqEvent* e = part.firstEvent; e; e = e->next) v.push_back(e);
    return v;
  }

  SeqPart part;
  int refusedOffs = 0;

 private:
  SeqEvent* make(SeqPart* p, int type, int64_t pos) {
    SeqEvent& e = store.emplace_back();
    e.type = type;
    (p ? p : &part)->addEvent(&e, pos);
    return &e;
  }
  std::mutex& lock;
  int raster;
  std::deque<SeqEvent> store;
};

inline std::string resourceDir() {
  return FENZ_RESOURCE_DIR;
}

struct RackRigOptions {
  int raster = 64;
  int voices = 16;
};

class RackRig {
 public:
  explicit RackRig(const RackRigOptions& o = {})
      : engine(44100.0f, 2, 256, o.raster, o.voices),
        rack(hostFor(this), AudioRackOptions{resourceDir()}),
        recorder(engineLock, o.raster) {
    rack.setCountPerformer(3);
    rack.setMaxVoicesActive(10);
    rack.setSampleLag(0);
    rack.setInstruments(0, 0, 1);
    rack.initPerformer(0, 0, 0, 128);
    rack.initPerformer(1, 0, 0, 128);
    rack.initArpeggiatorForInstrument(0, 0, 1);
    rack.initPerformer(2, 0, 0, 128);
    rack.setSequencer(&recorder, 0);
    rack.midiOut()->addOut(&midi);
  }
  ~RackRig() { rack.midiOut()->removeAllOut(); }

  AudioInstrument& synth() { return *engine.getInstrument(0); }
  AudioProgram& edit() { return *synth().getProgram(); }
  AudioParam& param(int g, int p) { return edit().group(g).param(p); }

  // Renders frames in engine blocks of 256 and moves the clock on; returns the 16-bit output.
  std::vector<int16_t> render(int64_t frames) {
    std::vector<int16_t> out;
    std::vector<int16_t> block(512);
    for (int64_t done = 0; done < frames; done += 256) {
      {
        std::lock_guard<std::mutex> g(engineLock);
        engine.calc(block.data(), 256, nullptr, 10);
      }
      clock.fetch_add(256);
      out.insert(out.end(), block.begin(), block.end());
    }
    return out;
  }
  void setClock(int64_t t) { clock.store(t); }

  std::mutex engineLock;
  std::atomic<int64_t> clock{0};
  AudioEngine engine;
  AudioRack rack;
  TakeRecorder recorder;
  LoggingMidiOut midi;

 private:
  static AudioRackHost hostFor(RackRig* rig) {
    AudioRackHost h;
    h.engine = &rig->engine;
    h.engineLock = &rig->engineLock;
    h.sampleClock = [](void* r) { return static_cast<RackRig*>(r)->clock.load(); };
    h.clockContext = rig;
    return h;
  }
};

inline double peakOf(const std::vector<int16_t>& x) {
  int peak = 0;
  for (int16_t s : x) peak = std::max(peak, s < 0 ? -static_cast<int>(s) : static_cast<int>(s));
  return peak;
}

}  // namespace fenz::test
