#pragma once
// Test rig for the rack: a real engine with the synthesizer built by the rack the way start-up
// builds it (three performers, the arpeggiator on performers 0 and 1, the four sequencer front
// ends on performer 2), its own engine lock and a sample clock the test moves, and a MIDI output
// that logs what it is sent.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdint>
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
#include "host/rack/SynthRackSetUp.h"
#include "host/sequencer/AudioSequencer.h"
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

// Keeps what it is sent in a fixed array: the sequencers send from the render thread, where
// nothing may allocate.
class LoggingMidiOut : public MidiOutProtocol {
 public:
  static constexpr int kCapacity = 4096;
  void keyOn(int64_t t, uint16_t key, float v) override { add({'n', t, key, v}); }
  void keyOff(int64_t t, uint16_t key) override { add({'f', t, key, 0.0f}); }
  void pitchBend(int64_t t, float v) override { add({'p', t, 0, v}); }
  void controller(int64_t t, int n, float v) override { add({'c', t, n, v}); }
  // What was sent since the last take.
  std::vector<MidiCall> take() {
    std::lock_guard<std::mutex> g(m);
    std::vector<MidiCall> v(calls.begin(), calls.begin() + count);
    count = 0;
    return v;
  }

 private:
  void add(const MidiCall& c) {
    std::lock_guard<std::mutex> g(m);
    if (count < kCapacity) calls[static_cast<size_t>(count++)] = c;
  }
  std::mutex m;
  std::array<MidiCall, kCapacity> calls{};
  int count = 0;
};

inline std::string resourceDir() {
  return FENZ_RESOURCE_DIR;
}

struct RackRigOptions {
  int raster = 64;
  int voices = 16;
  SynthRackSetUp setUp;
};

class RackRig {
 public:
  explicit RackRig(const RackRigOptions& o = {})
      : engine(44100.0f, 2, 256, o.raster, o.voices), rack(hostFor(this), AudioRackOptions{resourceDir()}) {
    setUpSynthRack(rack, o.setUp);  // the application's rack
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
  // The host the rack was made with: this rig's engine, lock and clock.
  AudioRackHost host() { return hostFor(this); }

  // The part a take records into: the one part of sequencer slot 0's track.
  SeqPart* takePart() { return AudioSequencer::getPart(rack.getSequencer(0)->getTrack(0), 0); }
  // Its events in time order.
  std::vector<const SeqEvent*> takeEvents() {
    std::vector<const SeqEvent*> v;
    for (SeqEvent* e = AudioSequencer::getFirstEvent(takePart()); e; e = AudioSequencer::getNextEvent(e))
      v.push_back(e);
    return v;
  }

  std::mutex engineLock;
  std::atomic<int64_t> clock{0};
  AudioEngine engine;
  AudioRack rack;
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
