#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/RenderThread.h"
#include "engine/perform/AudioPerformer.h"
#include "engine/perform/PerformTestKit.h"

using fenz::test::EventRecorder;
using fenz::test::PerformInstrument;
using fenz::test::QueuedEvent;
using fenz::test::QueuedNote;

namespace {

constexpr int kOn = AudioEvent::kEventOn;
constexpr int kOff = AudioEvent::kEventOff;
constexpr int kUpdate = AudioEvent::kEventUpdate;

// A raster of 4 keeps the unison delays (multiples of 100 frames) unrounded. Nothing is
// rendered unless a test says so: every queued event stays in the pool for the recorder.
struct Rig {
  Rig() { engine.addInstrument(0, &synth); }
  std::vector<QueuedEvent> events() {
    rec.clear();
    rec.collect(engine);
    return rec.all();
  }
  std::vector<QueuedNote> notes() {
    events();
    return rec.notes();
  }
  AudioEngine engine{44100.0f, 2, 256, 4, 128};
  PerformInstrument synth{&engine};
  AudioPerformer perf{&engine, &synth, 0, 128};
  EventRecorder rec;
};

// The events a test expects, by type, time and key; the note an off or update follows is
// checked through the id of the on event at index `of`.
struct Expect {
  int type;
  long long time;
  int key;      // for on and update events
  int glide;    // for on events
  int of;       // index of the on event this one follows (on events: -1)
};

void check(const std::vector<QueuedEvent>& got, const std::vector<Expect>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const Expect& w = want[i];
    EXPECT_EQ(got[i].type, w.type) << "event " << i;
    EXPECT_EQ(got[i].time, w.time) << "event " << i;
    if (w.type != kOff) {
      EXPECT_EQ(got[i].key, w.key) << "event " << i;
    }
    if (w.type == kOn) {
      EXPECT_EQ(got[i].glideKey, w.glide) << "event " << i;
    }
    if (w.of >= 0) {
      EXPECT_EQ(got[i].id, got[static_cast<size_t>(w.of)].id) << "event " << i;
    }
  }
}

TEST(PerformerPoly, EachKeySoundsAndGlidesFromTheLastOne) {
  Rig r;
  r.perf.keyOn(0, 60, 0.8f);
  r.perf.keyOn(100, 64, 0.8f);
  EXPECT_EQ(r.perf.lastKey, 64);
  r.perf.keyOff(200, 64);  // the last key: the next note starts without glide
  EXPECT_EQ(r.perf.lastKey, -1);
  r.perf.keyOn(300, 67, 0.8f);
  check(r.events(), {{kOn, 0, 60, -1, -1}, {kOn, 100, 64, 60, -1}, {kOff, 200, 0, 0, 1}, {kOn, 300, 67, -1, -1}});
}

TEST(PerformerPoly, ReleasingAnOlderKeyKeepsTheLastKey) {
  Rig r;
  r.perf.keyOn(0, 60, 0.8f);
  r.perf.keyOn(100, 64, 0.8f);
  r.perf.keyOff(200, 60);
  EXPECT_EQ(r.perf.lastKey, 64);
  r.perf.keyOn(300, 67, 0.8f);
  check(r.events(), {{kOn, 0, 60, -1, -1}, {kOn, 100, 64, 60, -1}, {kOff, 200, 0, 0, 0}, {kOn, 300, 67, 64, -1}});
}

TEST(PerformerPoly, WithUnisonOneKeySoundsAtATime) {
  Rig r;
  r.synth.unison = 3;
  r.synth.unisonDelay = 100;
  r.perf.keyOn(0, 60, 0.8f);
  r.perf.keyOn(1000, 64, 0.8f);
  r.perf.keyOff(2000, 64);  // 60 is still held but starts nothing
  check(r.events(), {{kOn, 0, 60, -1, -1},     {kOn, 100, 60, -1, -1},   {kOn, 200, 60, -1, -1},
                     {kOff, 1000, 0, 0, 0},    {kOff, 1100, 0, 0, 1},    {kOff, 1200, 0, 0, 2},
                     {kOn, 1000, 64, 60, -1},  {kOn, 1100, 64, 60, -1},  {kOn, 1200, 64, 60, -1},
                     {kOff, 2000, 0, 0, 6},    {kOff, 2100, 0, 0, 7},    {kOff, 2200, 0, 0, 8}});
  EXPECT_FALSE(r.perf.key(60).on);
  EXPECT_TRUE(r.perf.keyMap.isKeyOn(60));
}

TEST(PerformerMono, ANewAttackPerNoteAndHandBackOnRelease) {
  Rig r;
  r.perf.mode = AudioPerformer::kLegato;
  r.perf.keyOn(0, 60, 0.8f);
  r.perf.keyOn(100, 64, 0.5f);
  r.perf.keyOff(200, 64);  // 60 is held: it sounds again, gliding from 64 at 64's velocity
  EXPECT_EQ(r.perf.lastKey, 60);
  r.perf.keyOff(300, 60);
  const std::vector<QueuedEvent> ev = r.events();
  check(ev, {{kOn, 0, 60, -1, -1}, {kOff, 100, 0, 0, 0}, {kOn, 100, 64, 60, -1}, {kOff, 200, 0, 0, 2},
             {kOn, 200, 60, 64, -1}, {kOff, 300, 0, 0, 4}});
  EXPECT_FLOAT_EQ(ev[4].velocity, 0.5f);
  EXPECT_EQ(r.perf.lastKey, -1);
}

TEST(PerformerMono, AllKeysOffHandsOverOnTheWay) {
  Rig r;
  r.perf.mode = AudioPerformer::kLegato;
  r.perf.keyOn(0, 64, 0.8f);
  r.perf.keyOn(100, 60, 0.8f);  // 60 sounds, pressed last
  r.perf.allKeysOff(500);
  check(r.events(), {{kOn, 0, 64, -1, -1}, {kOff, 100, 0, 0, 0}, {kOn, 100, 60, 64, -1}, {kOff, 500, 0, 0, 2},
                     {kOn, 500, 64, 60, -1}, {kOff, 500, 0, 0, 4}});
  EXPECT_EQ(r.perf.keyMap.keysOn(), 0);
}

TEST(PerformerLegato, OneNoteSlidesFromKeyToKey) {
  Rig r;
  r.perf.mode = AudioPerformer::kLegatoSlide;
  r.perf.keyOn(0, 60, 0.8f);
  r.perf.keyOn(100, 64, 0.6f);   // update only
  r.perf.keyOff(200, 64);        // back to 60
  r.perf.keyOff(300, 60);
  const std::vector<QueuedEvent> ev = r.events();
  check(ev, {{kOn, 0, 60, -1, -1}, {kUpdate, 100, 64, 0, 0}, {kUpdate, 200, 60, 0, 0}, {kOff, 300, 0, 0, 0}});
  EXPECT_FLOAT_EQ(ev[1].velocity, 0.6f);
  EXPECT_FLOAT_EQ(ev[2].velocity, 0.6f);  // the velocity of the released key's event
}

TEST(PerformerLegato, ReleasingASilentKeyQueuesNothing) {
  Rig r;
  r.perf.mode = AudioPerformer::kLegatoSlide;
  r.perf.keyOn(0, 60, 0.8f);
  r.perf.keyOn(100, 64, 0.8f);
  r.perf.keyOff(200, 60);
  EXPECT_EQ(r.perf.lastKey, 64);
  EXPECT_TRUE(r.perf.key(64).on);
  check(r.events(), {{kOn, 0, 60, -1, -1}, {kUpdate, 100, 64, 0, 0}});
}

// Notes started in poly mode still sound when the mode becomes legato slide; whatever order the
// keys are released in, every note must end.
TEST(PerformerLegato, SwitchingToLegatoWithSoundingKeysLeavesNoNoteBehind) {
  struct Case { std::vector<short> pressed; std::vector<short> released; };
  const Case cases[] = {{{60, 64}, {64, 60}}, {{60, 64}, {60, 64}}, {{60, 64, 67}, {67, 64, 60}},
                        {{60, 64, 67}, {60, 67, 64}}, {{60, 64, 67}, {64, 60, 67}}};
  for (const Case& c : cases) {
    Rig r;
    long long t = 0;
    for (short k : c.pressed) r.perf.keyOn(t += 100, k, 0.8f);
    r.perf.mode = AudioPerformer::kLegatoSlide;
    r.perf.keyOn(t += 100, 72, 0.8f);  // slides the last note; the others keep sounding
    r.perf.keyOff(t += 100, 72);
    for (short k : c.released) r.perf.keyOff(t += 100, k);
    for (const QueuedNote& n : r.notes()) EXPECT_GE(n.off, 0) << "note on key " << n.key << " never ends";
  }
}

TEST(PerformerUnison, VoicesSpreadInTimeTuneAndPan) {
  struct Case { int unison; std::vector<float> pans; };
  const Case cases[] = {{1, {0.5f}}, {2, {0.1f, 0.9f}}, {3, {0.1f, 0.5f, 0.9f}}, {4, {0.1f, 0.36666667f, 0.6333333f, 0.9f}}};
  for (const Case& c : cases) {
    Rig r;
    r.synth.unison = c.unison;
    r.synth.unisonDelay = 300;
    r.synth.unisonDetune = 0.002f;
    r.synth.unisonPan = 0.8f;
    r.perf.keyOn(1000, 60, 0.8f);
    const std::vector<QueuedNote> n = r.notes();
    ASSERT_EQ(n.size(), static_cast<size_t>(c.unison));
    for (int i = 0; i < c.unison; ++i) {
      const float detune = c.unison == 1 ? 1.0f : 1.0f + 0.002f * static_cast<float>(i);
      const long long at = c.unison == 1 ? 1000 : 1000 + 300 * i;
      EXPECT_EQ(n[static_cast<size_t>(i)].on, at) << c.unison << " voices, voice " << i;
      EXPECT_FLOAT_EQ(n[static_cast<size_t>(i)].detune, detune) << c.unison << " voices, voice " << i;
      EXPECT_NEAR(n[static_cast<size_t>(i)].pan, c.pans[static_cast<size_t>(i)], 1e-6) << c.unison << " voices";
    }
    r.perf.keyOff(5000, 60);
    for (const QueuedNote& v : r.notes()) EXPECT_EQ(v.off - v.on, 4000) << "each voice ends one delay later";
  }
}

TEST(PerformerUnison, CountIsKeptToOneToFour) {
  struct Case { int asked; int voices; };
  const Case cases[] = {{-3, 1}, {0, 1}, {4, 4}, {5, 4}, {40, 4}};
  for (const Case& c : cases) {
    Rig r;
    r.synth.unison = c.asked;
    r.synth.unisonDelay = 100;
    r.perf.keyOn(0, 60, 0.8f);
    EXPECT_EQ(r.perf.key(60).numEvents, c.voices);
    r.perf.keyOff(1000, 60);
    const std::vector<QueuedNote> n = r.notes();
    ASSERT_EQ(n.size(), static_cast<size_t>(c.voices)) << "unison " << c.asked;
    for (const QueuedNote& v : n) EXPECT_GE(v.off, 0);
    // Sliding a full unison note keeps to the same four voices.
    r.perf.mode = AudioPerformer::kLegatoSlide;
    r.perf.keyOn(2000, 62, 0.8f);
    r.perf.keyOn(2100, 64, 0.8f);
    EXPECT_EQ(r.perf.key(64).numEvents, c.voices);
  }
}

TEST(PerformerAutoPlay, KeysAreOnlyNoted) {
  Rig r;
  r.synth.arp(kArpOn).set(1.0f);
  r.perf.keyOn(0, 60, 0.8f);
  r.perf.keyOn(100, 64, 0.7f);
  EXPECT_EQ(r.perf.lastKey, 64);
  EXPECT_EQ(r.perf.keyMap.keysOn(), 2);
  EXPECT_FALSE(r.perf.key(64).on);
  EXPECT_FLOAT_EQ(r.perf.getKeyVelocity(64), 0.7f);
  r.perf.keyOff(200, 64);
  r.perf.keyOff(300, 60);
  EXPECT_TRUE(r.events().empty());
  EXPECT_EQ(r.perf.lastKey, -1);
}

TEST(PerformerKeys, FinishEventsEndsTheNoteButKeepsTheKeyHeld) {
  Rig r;
  r.perf.keyOn(0, 60, 0.8f);
  r.perf.finishEventsForKey(100, 60);
  EXPECT_TRUE(r.perf.keyMap.isKeyOn(60));
  EXPECT_FALSE(r.perf.key(60).on);
  EXPECT_EQ(r.perf.lastKey, 60);
  r.perf.keyOff(200, 60);  // nothing left to end
  check(r.events(), {{kOn, 0, 60, -1, -1}, {kOff, 100, 0, 0, 0}});
}

TEST(PerformerKeys, DoublePressAndGhostReleaseAreReportedAndIgnored) {
  Rig r;
  testing::internal::CaptureStderr();
  r.perf.keyOff(0, 60);
  r.perf.keyOn(0, 60, 0.8f);
  r.perf.keyOn(100, 60, 0.8f);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Ghost KeyOff\nDouble KeyOn for key number 60\n");
  r.perf.keyOff(200, 61);  // not held while another is: nothing
  EXPECT_EQ(r.events().size(), 1u);

  // On the render thread nothing prints; the counts are written later.
  {
    fenz::RenderScope scope;
    r.perf.keyOn(300, 60, 0.8f);
  }
  testing::internal::CaptureStderr();
  r.perf.reportDiagnostics(stderr);
  r.perf.reportDiagnostics(stderr);  // each condition once
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Double KeyOn for key number 60\n");
}

// Many of one condition on the render thread give one counted line when reported.
TEST(PerformerKeys, ConditionsOnTheRenderThreadAreReportedWithTheirCounts) {
  Rig r;
  r.perf.keyOn(0, 60, 0.8f);
  {
    fenz::RenderScope scope;
    for (int i = 0; i < 1200; ++i) r.perf.keyOn(100, 60, 0.8f);
    r.perf.keyOff(200, 60);
    for (int i = 0; i < 3; ++i) r.perf.keyOff(300, 61);
  }
  std::vector<std::string> lines;
  r.perf.reportDiagnostics([&](const std::string& line) { lines.push_back(line); });
  EXPECT_EQ(lines, (std::vector<std::string>{"Double KeyOn for key number 60 (1,200 times)", "Ghost KeyOff (3 times)"}));
}

TEST(PerformerKeys, KeysOutsideTheKeyboardAreIgnored) {
  Rig r;
  AudioPerformer small(&r.engine, &r.synth, 48, 24);
  small.keyOn(0, 24, 0.8f);
  small.keyOn(0, -1, 0.8f);
  small.keyOff(0, 30);
  EXPECT_EQ(small.keyMap.keysOn(), 0);
  small.keyOn(0, 23, 0.8f);
  check(r.events(), {{kOn, 0, 71, -1, -1}});  // key 23 is note 48 + 23
}

TEST(PerformerKeys, UserDataStaysWithTheKey) {
  Rig r;
  int marker = 0;
  r.perf.setUserData(60, &marker);
  r.perf.keyOn(0, 60, 0.8f);
  r.perf.keyOff(100, 60);
  EXPECT_EQ(r.perf.getUserData(60), &marker);
  EXPECT_EQ(r.perf.getUserData(61), nullptr);
}

// The performer keeps (event, id) pairs: a release after the engine cut the note (voice limit)
// is refused and cannot stop the note that took the voice.
TEST(PerformerKeys, ReleaseAfterTheNoteWasCutStopsNothingElse) {
  AudioEngine engine(44100.0f, 2, 256, 64, 128);
  PerformInstrument synth(&engine);
  engine.addInstrument(0, &synth);
  engine.setMaxVoicesActive(1);
  AudioPerformer a(&engine, &synth, 0, 128), b(&engine, &synth, 0, 128);
  short out[512];
  a.keyOn(0, 60, 0.8f);
  engine.calc(out, 256, nullptr, 10);
  b.keyOn(256, 62, 0.8f);
  engine.calc(out, 256, nullptr, 10);  // 60 is cut to make room for 62
  ASSERT_EQ(engine.countActiveVoices(), 1);
  ASSERT_EQ(engine.getFirstVoice()->getOnEvent()->key, 62);
  const uint64_t refused = engine.diagnostics().refusedEvents.load();
  a.keyOff(512, 60);
  EXPECT_EQ(engine.diagnostics().refusedEvents.load(), refused + 1);
  engine.calc(out, 256, nullptr, 10);
  ASSERT_EQ(engine.countActiveVoices(), 1);
  EXPECT_EQ(engine.getFirstVoice()->getOffEvent(), nullptr);
}

}  // namespace
