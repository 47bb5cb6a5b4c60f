#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

#include "engine/core/AudioGenerator.h"
#include "host/MidiOut.h"

namespace {

struct Call {
  char kind;  // 'n' key on, 'f' key off, 'p' pitch bend, 'c' controller
  int64_t time;
  int number;  // key or controller number
  float value;
  bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << c.kind << "(t " << c.time << ", " << c.number << ", " << c.value << ")";
}

class FakeOut : public MidiOutProtocol {
 public:
  void keyOn(int64_t t, uint16_t key, float v) override { calls.push_back({'n', t, key, v}); }
  void keyOff(int64_t t, uint16_t key) override { calls.push_back({'f', t, key, 0.0f}); }
  void pitchBend(int64_t t, float v) override { calls.push_back({'p', t, 0, v}); }
  void controller(int64_t t, int n, float v) override { calls.push_back({'c', t, n, v}); }
  std::vector<Call> calls;
};

TEST(MidiOut, SendsEveryMessageToEveryOutput) {
  MidiOut midi;
  FakeOut a, b;
  EXPECT_TRUE(midi.addOut(&a));
  EXPECT_TRUE(midi.addOut(&b));
  EXPECT_FALSE(midi.addOut(&a));  // already there: no second copy
  EXPECT_EQ(midi.countOuts(), 2);

  midi.keyOn(100, 60, 0.5f);
  midi.controller(110, 7, 0.25f);
  midi.pitchBend(120, -0.5f);
  midi.keyOff(130, 60);
  const std::vector<Call> want = {{'n', 100, 60, 0.5f}, {'c', 110, 7, 0.25f}, {'p', 120, 0, -0.5f}, {'f', 130, 60, 0.0f}};
  EXPECT_EQ(a.calls, want);
  EXPECT_EQ(b.calls, want);

  midi.removeOut(&a);
  midi.keyOn(200, 62, 0.5f);
  EXPECT_EQ(a.calls.size(), want.size());
  EXPECT_EQ(b.calls.back(), (Call{'n', 200, 62, 0.5f}));
}

TEST(MidiOut, AllKeysOffReleasesWhatWasSentOnInAscendingOrder) {
  MidiOut midi;
  FakeOut out;
  midi.addOut(&out);
  midi.keyOn(0, 64, 0.5f);
  midi.keyOn(0, 60, 0.5f);
  midi.keyOn(0, 67, 0.5f);
  midi.keyOff(10, 67);
  out.calls.clear();

  midi.allKeysOff(500);
  EXPECT_EQ(out.calls, (std::vector<Call>{{'f', 500, 60, 0.0f}, {'f', 500, 64, 0.0f}}));
  EXPECT_FALSE(midi.isNoteOn(60));
  EXPECT_FALSE(midi.isNoteOn(64));

  out.calls.clear();
  midi.allKeysOff(600);  // nothing on: nothing sent
  EXPECT_TRUE(out.calls.empty());
}

TEST(MidiOut, WithoutOutputsOnlyTheNoteStatesChange) {
  MidiOut midi;
  FakeOut out;
  midi.addOut(&out);
  midi.removeAllOut();
  EXPECT_EQ(midi.countOuts(), 0);
  midi.keyOn(0, 60, 0.5f);
  midi.keyOn(0, 300, 0.5f);  // beyond the note range: forwarded, no state
  EXPECT_TRUE(midi.isNoteOn(60));
  midi.keyOff(10, 60);
  EXPECT_FALSE(midi.isNoteOn(60));
  midi.keyOn(20, 61, 0.5f);
  EXPECT_TRUE(out.calls.empty());

  midi.addOut(&out);
  midi.allKeysOff(30);
  EXPECT_EQ(out.calls, (std::vector<Call>{{'f', 30, 61, 0.0f}}));
}

// One output family replaces another: the outputs dropped hear the release of every note still
// sounding, the one kept hears nothing extra, and a replacement with the set as it is does nothing.
TEST(MidiOut, ReplacingTheOutputsReleasesTheNotesOfThoseItDrops) {
  MidiOut midi;
  FakeOut a, b, c;
  midi.addOut(&a);
  midi.addOut(&b);
  midi.keyOn(0, 64, 0.5f);
  midi.keyOn(0, 60, 0.5f);
  midi.keyOn(0, 67, 0.5f);
  midi.keyOff(10, 67);
  a.calls.clear();
  b.calls.clear();

  midi.replaceAllOut(&b);
  EXPECT_EQ(a.calls, (std::vector<Call>{{'f', 0, 60, 0.0f}, {'f', 0, 64, 0.0f}}));
  EXPECT_TRUE(b.calls.empty());
  EXPECT_EQ(midi.countOuts(), 1);
  midi.replaceAllOut(&b);
  EXPECT_TRUE(b.calls.empty()) << "already the only output";
  EXPECT_TRUE(midi.isNoteOn(60)) << "the rack still holds the note";

  midi.replaceAllOut(&c);
  EXPECT_EQ(b.calls.size(), 2u);
  midi.keyOff(20, 60);
  EXPECT_EQ(c.calls, (std::vector<Call>{{'f', 20, 60, 0.0f}}));
  EXPECT_EQ(a.calls.size() + b.calls.size(), 4u) << "the dropped outputs hear nothing more";
}

// A key on never goes out with a velocity whose byte is 0, which every receiver takes for a
// key off.
TEST(MidiOut, KeyOnVelocityNeverBecomesANoteOff) {
  MidiOut midi;
  FakeOut out;
  midi.addOut(&out);
  const float asked[] = {0.0f, 0.001f, -1.0f, std::numeric_limits<float>::quiet_NaN(), 0.5f, 2.0f};
  const int bytes[] = {1, 1, 1, 1, 63, 127};
  for (size_t i = 0; i < std::size(asked); ++i) {
    midi.keyOn(0, 60, asked[i]);
    const float sent = out.calls.back().value;
    EXPECT_GE(static_cast<int>(sent * 127.0f), 1) << asked[i];
    EXPECT_LE(sent, 1.0f) << asked[i];
    EXPECT_EQ(MidiOut::noteOnVelocityByte(sent), bytes[i]) << asked[i];
    EXPECT_EQ(MidiOut::noteOnVelocityByte(asked[i]), bytes[i]) << asked[i];
  }
}

TEST(MidiOut, TheBridgeForwardsTheSequencersCalls) {
  MidiOut midi;
  FakeOut out;
  midi.addOut(&out);
  SequencerMidiOut* bridge = midi.getSequencerMidiOut();
  ASSERT_NE(bridge, nullptr);
  bridge->keyOn(1000, 60, 0.75f);
  bridge->controller(1000, 1, 0.5f);
  bridge->pitchBend(1100, 0.25f);
  bridge->keyOff(1200, 60);
  bridge->keyOn(1300, 62, 0.75f);
  bridge->allKeysOff(1400);
  EXPECT_EQ(out.calls, (std::vector<Call>{{'n', 1000, 60, 0.75f},
                                          {'c', 1000, 1, 0.5f},
                                          {'p', 1100, 0, 0.25f},
                                          {'f', 1200, 60, 0.0f},
                                          {'n', 1300, 62, 0.75f},
                                          {'f', 1400, 62, 0.0f}}));
}

// Counts calls from any thread.
class CountingOut : public MidiOutProtocol {
 public:
  void keyOn(int64_t, uint16_t, float) override { calls.fetch_add(1, std::memory_order_relaxed); }
  void keyOff(int64_t, uint16_t) override { calls.fetch_add(1, std::memory_order_relaxed); }
  void pitchBend(int64_t, float) override { calls.fetch_add(1, std::memory_order_relaxed); }
  void controller(int64_t, int, float) override { calls.fetch_add(1, std::memory_order_relaxed); }
  std::atomic<long> calls{0};
};

// Several threads send while the main thread adds and removes outputs and destroys the ones it
// removed. Once removeOut has returned, the output receives nothing more (so destroying it is
// safe; the sanitizers see any late call), and an output that stays registered hears every send.
TEST(MidiOutThreads, SendsWhileOutputsComeAndGo) {
  MidiOut midi;
  CountingOut steady;
  midi.addOut(&steady);

  constexpr int kSenders = 4;
  constexpr int kSendsEach = 20000;
  std::atomic<int> running{kSenders};
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s) {
    senders.emplace_back([&, s] {
      for (int i = 0; i < kSendsEach; ++i) {
        const uint16_t key = static_cast<uint16_t>((s * 31 + i) % 128);
        switch (i % 4) {
          case 0: midi.keyOn(i, key, 0.5f); break;
          case 1: midi.keyOff(i, key); break;
          case 2: midi.controller(i, 7, 0.5f); break;
          default: midi.allKeysOff(i); break;
        }
      }
      running.fetch_sub(1);
    });
  }

  int rounds = 0;
  while (running.load() > 0 || rounds < 50) {
    auto out = std::make_unique<CountingOut>();
    midi.addOut(out.get());
    std::this_thread::yield();
    midi.removeOut(out.get());
    const long after = out->calls.load();
    std::this_thread::yield();
    EXPECT_EQ(out->calls.load(), after) << "a send reached an output after its removal";
    out.reset();  // destroyed while the senders go on
    if (++rounds % 16 == 0) {
      CountingOut spare;
      midi.addOut(&spare);
      midi.removeAllOut();
      midi.addOut(&steady);
    }
  }
  for (std::thread& t : senders) t.join();

  // steady was out of the set only between a removeAllOut and the addOut after it; everything
  // sent to it got there, and the sends that found no output changed only the note states.
  EXPECT_GT(steady.calls.load(), 0);
  midi.allKeysOff(0);
  for (int k = 0; k < MidiOut::kNumNotes; ++k) EXPECT_FALSE(midi.isNoteOn(k)) << k;
}

// An output kept through replacements hears every send: the set is changed in one step, never
// emptied on the way.
TEST(MidiOutThreads, AnOutputKeptThroughReplacementsHearsEverySend) {
  MidiOut midi;
  CountingOut kept;
  midi.addOut(&kept);
  std::atomic<bool> replacing{true};
  std::atomic<long> sent{0};
  std::thread sender([&] {
    while (replacing.load()) {
      midi.controller(0, 7, 0.5f);
      sent.fetch_add(1);
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (sent.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  for (int round = 0; round < 10000; ++round) {
    CountingOut other;
    midi.addOut(&other);
    midi.replaceAllOut(&kept);
  }
  replacing.store(false);
  sender.join();
  EXPECT_EQ(kept.calls.load(), sent.load());
}

}  // namespace
