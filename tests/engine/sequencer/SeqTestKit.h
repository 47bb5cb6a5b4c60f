#pragma once
// Shared pieces of the sequencer tests: the global pools (made once per test binary), a fixture
// that checks every test gives back all it took, and a MIDI out that records what it is sent.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/sequencer/SeqPools.h"
#include "engine/sequencer/Sequencer.h"

namespace fenz::test {

constexpr int kTestEventPool = 50000;

inline void ensureSeqPools() { Sequencer::initPools(128, 512, kTestEventPool); }

struct PoolUse {
  int tracks, parts, events;
  static PoolUse now() { return {SeqPools::tracksInUse(), SeqPools::partsInUse(), SeqPools::eventsInUse()}; }
  bool operator==(const PoolUse&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const PoolUse& u) {
  return os << u.tracks << " tracks, " << u.parts << " parts, " << u.events << " events";
}

// Every test starts and ends with the pools as it found them, once its sequencer is emptied.
class SeqTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureSeqPools();
    before = PoolUse::now();
  }
  void TearDown() override {
    while (seq.firstTrack) seq.deleteTrack(seq.firstTrack);
    EXPECT_EQ(PoolUse::now(), before) << "elements left taken";
  }
  SeqEvent* keyOn(SeqPart* part, int key, float velocity, long long time) {
    SeqEvent* e = Sequencer::newEvent();
    e->type = kSeqKeyOn;
    e->key = key;
    e->velocity = velocity;
    e->noteHead = e;
    part->addEvent(e, time);
    return e;
  }
  SeqEvent* keyOff(SeqEvent* on, long long time, SeqPart* part = nullptr) {
    SeqEvent* e = Sequencer::newEvent();
    e->type = kSeqKeyOff;
    e->key = on->key;
    e->velocity = on->velocity;
    e->linkedPrevious = on;
    e->noteHead = on;
    on->linkedNext = e;
    (part ? part : on->part)->addEvent(e, time);
    return e;
  }
  SeqEvent* control(SeqPart* part, int type, int controller, float value, int group, int param, long long time) {
    SeqEvent* e = Sequencer::newEvent();
    e->type = type;
    e->controller = controller;
    e->value = value;
    e->group = group;
    e->param = param;
    e->noteHead = e;
    part->addEvent(e, time);
    return e;
  }

  Sequencer seq;
  PoolUse before{};
};

// Records every call; storage is reserved up front so it can be called on the render thread.
class RecordingMidiOut : public SequencerMidiOut {
 public:
  enum Kind { KeyOn, KeyOff, PitchBend, Controller, AllOff };
  struct Call {
    Kind kind;
    long long time;
    int key;  // key or controller number
    float value;
    bool operator==(const Call&) const = default;
  };
  RecordingMidiOut() { calls.reserve(8192); }
  void keyOn(long long t, unsigned short key, float v) override { add({KeyOn, t, key, v}); }
  void keyOff(long long t, unsigned short key) override { add({KeyOff, t, key, 0.0f}); }
  void pitchBend(long long t, float v) override { add({PitchBend, t, 0, v}); }
  void controller(long long t, int n, float v) override { add({Controller, t, n, v}); }
  void allKeysOff(long long t) override { add({AllOff, t, 0, 0.0f}); }

  std::vector<Call> calls;

 private:
  void add(const Call& c) {
    if (calls.size() < calls.capacity()) calls.push_back(c);
  }
};

inline std::ostream& operator<<(std::ostream& os, const RecordingMidiOut::Call& c) {
  static const char* names[] = {"KeyOn", "KeyOff", "PitchBend", "Controller", "AllOff"};
  return os << names[c.kind] << "(t " << c.time << ", " << c.key << ", " << c.value << ")";
}

inline std::vector<uint8_t> readFixture(const std::string& name) {
  std::ifstream f(std::string(FENZ_FIXTURE_DIR) + "/midifile/" + name, std::ios::binary);
  EXPECT_TRUE(f.good()) << name;
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

}  // namespace fenz::test
