/*
 * Queues notes on a real AudioEngine, renders blocks and checks what became of them. Rig joins an
 * engine to a stub instrument; its `on` returns an AudioEventRef, through which later slides and
 * releases reach the same note. Results are read from the voices, the call logs of the stub
 * generators, the output buffers and the diagnostic counters. Time moves only when a block is
 * rendered, so the order of puts and renders decides which block an event falls in. A slide or
 * release has to be put on the note's latest event, not its first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/core/AudioEngine.h"
#include "engine/core/EngineTestKit.h"
#include "support/RenderGuard.h"

using fenz::test::GenCall;
using fenz::test::GenLogEntry;
using fenz::test::StubGenerator;
using fenz::test::StubInstrument;

namespace {

// Stereo at 44,100 Hz; no test renders more than 256 frames in one call through it. The defaults
// give 128 voices and 128 generators, so tests that overflow the voices or want no generators pass
// their own counts.
struct Rig {
  explicit Rig(int raster = 64, int maxVoices = 128, int generators = 128, float load = 1.0f)
      : engine(44100.0f, 2, 256, raster, maxVoices), synth(generators, 256, load) {
    engine.addInstrument(0, &synth);
  }
  // Both buffers are refilled with zeros first, so no sample of an earlier block can satisfy a
  // check. The result is calc's own, which is 1 for a block in which a recorded note starts.
  int render(unsigned long N = 64) {
    out.assign(N * 2, 0);
    rec.assign(N * 2, 0.0f);
    return engine.calc(out.data(), N, rec.data(), 10);
  }
  // A null `inst` means the rig's synth. The -1 is accepted as "none" for the third argument,
  // while 300 in that place is refused.
  AudioEventRef on(long long t, short key, AudioInstrument* inst = nullptr) {
    return engine.putOnEvent(t, key, -1, 0.8f, 1.0f, 0.5f, inst ? inst : &synth);
  }
  AudioEngine engine;
  StubInstrument synth;
  std::vector<short> out;
  std::vector<float> rec;
};

// Rounding goes up to the next multiple and leaves exact multiples alone: with raster 64, time 100
// becomes 128, 128 stays 128, and 1 becomes 64.
TEST(EventTiming, TimesRoundUpToTheRaster) {
  struct Case { int raster; long long asked; long long stored; };
  const Case cases[] = {{64, 100, 128}, {64, 128, 128}, {64, 0, 0}, {64, 1, 64}, {256, 257, 512}, {256, 512, 512}};
  for (const Case& c : cases) {
    Rig rig(c.raster);
    AudioEventRef r = rig.on(c.asked, 60);
    ASSERT_TRUE(r);
    EXPECT_EQ(r.event->time, c.stored) << "raster " << c.raster << " time " << c.asked;
  }
}

// A block covers its start but not its end: the render from 256 to 512 leaves an event at 512
// merely initialized, and the following block gives it a voice.
TEST(EventTiming, EventAtBlockEndWaitsForTheNextBlock) {
  Rig rig(256);
  rig.render(256);  // clock at 256
  AudioEventRef r = rig.on(512, 60);
  rig.render(256);  // renders 256..512
  EXPECT_EQ(r.event->getStatus(), AudioEvent::kEventInitialized);
  EXPECT_EQ(rig.engine.countActiveVoices(), 0);
  rig.render(256);
  EXPECT_EQ(rig.engine.countActiveVoices(), 1);
}

// A late event is neither dropped nor backdated. Its time is rewritten from 64 to the clock, 512,
// and the generator then renders all 64 frames. Entry 0 of the log is the Init, so entry 1 is the
// first Calc.
TEST(EventTiming, LateEventPlaysAtTheStartOfTheNextBlock) {
  Rig rig(64);
  rig.render(256);
  rig.render(256);  // clock at 512
  AudioEventRef r = rig.on(64, 60);
  rig.render(64);
  EXPECT_EQ(r.event->time, 512);
  EXPECT_EQ(r.event->getStatus(), AudioEvent::kEventPlayed);
  EXPECT_EQ(rig.synth.stub(0)->entries[1].frames, 64u);  // rendered the whole block
}

// The off at 64 splits the block of 256 into 64 frames of Calc and 192 of CalcOff. The release
// needs 64 frames, fewer than 192, so the Reset comes in the same block.
TEST(NoteLifecycle, OnAndOffInsideOneBlockRenderAttackThenRelease) {
  Rig rig(64);
  rig.synth.releaseFrames = 64;
  AudioEventRef on = rig.on(0, 60);
  AudioEventRef off = rig.engine.putOffEvent(64, on, 0.0f);
  ASSERT_TRUE(off);
  rig.render(256);
  const auto& g = *rig.synth.stub(0);
  ASSERT_EQ(g.logCount, 5);
  EXPECT_EQ(g.entries[0].call, GenCall::Init);
  EXPECT_EQ(g.entries[1].call, GenCall::Calc);
  EXPECT_EQ(g.entries[1].frames, 64u);
  EXPECT_EQ(g.entries[2].call, GenCall::StartOff);
  EXPECT_EQ(g.entries[3].call, GenCall::CalcOff);
  EXPECT_EQ(g.entries[3].frames, 192u);
  EXPECT_EQ(g.entries[4].call, GenCall::Reset);
  // The release ended in this block: every event of the note is back in the pool.
  EXPECT_EQ(rig.engine.eventsInUse(), 0);
  EXPECT_EQ(rig.engine.countActiveVoices(), 0);
}

// The log runs Init, Calc for the frames before 128, then Update, hence index 2. The slide keeps
// the generator and changes its key from 60 to 64.
TEST(NoteLifecycle, UpdateChangesPitchOfTheSoundingNote) {
  Rig rig(64);
  AudioEventRef on = rig.on(0, 60);
  AudioEventRef up = rig.engine.putUpdateEvent(128, on, 64, 0.5f, 1.0f, 0.5f);
  rig.render(256);
  EXPECT_EQ(rig.synth.stub(0)->key, 64);
  EXPECT_EQ(rig.synth.stub(0)->entries[2].call, GenCall::Update);
  // The off must follow the update, the note's latest event.
  rig.engine.putOffEvent(256, up, 0.0f);
  rig.render(64);
  EXPECT_EQ(rig.engine.eventsInUse(), 0);
}

// Voices go by the order of the puts, not by time: key 61 is due at 192 but was queued first, so
// it gets voice 0.
TEST(NoteLifecycle, TwoNoteOnsInOneBlockTakeVoicesInQueueOrder) {
  Rig rig(64);
  rig.on(192, 61);
  rig.on(0, 62);
  rig.render(256);
  EXPECT_EQ(rig.engine.getVoice(0)->getOnEvent()->key, 61);
  EXPECT_EQ(rig.engine.getVoice(1)->getOnEvent()->key, 62);
}

// The scale table doubles every 12 keys around key 69, so key 81 is 880 Hz, and the note's own
// factor of 1.5 makes 1,320 Hz.
TEST(NoteLifecycle, FrequencyFollowsScaleAndMasterTuning) {
  Rig rig(64);
  rig.engine.putOnEvent(0, 81, -1, 1.0f, 1.5f, 0.5f, &rig.synth);
  rig.render(64);
  EXPECT_FLOAT_EQ(rig.synth.stub(0)->freq, 880.0f * 1.5f);
  EXPECT_FLOAT_EQ(AudioEvent::scale[69], 1.0f);
  EXPECT_FLOAT_EQ(AudioEvent::scale[57], 0.5f);
}

// Voice limits: keys 60.. pressed in order; `released` of the oldest are released before the
// last render; the keys listed are those still sounding afterwards.
struct LimitCase {
  const char* name;
  int maxActive;
  // Zero and negative values both mean no limit on releasing voices.
  int maxInRelease;
  int pressed;
  // Released in the order listed, one per block, so the order sets which release was touched last.
  std::vector<int> releasedKeys;
  // Has to be listed in ascending order, since the test sorts the keys it finds before comparing.
  std::vector<int> sounding;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LimitCase; failures then show the case name instead of raw bytes.
void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

// The parameterised cases run as suite Table/VoiceLimit. The plain TESTs named VoiceLimit further
// down form a suite of their own and do not use this class.
class VoiceLimit : public ::testing::TestWithParam<LimitCase> {};

TEST_P(VoiceLimit, CancelsLeastRecentlyTouchedLoadedVoices) {
  const LimitCase& c = GetParam();
  Rig rig(64);
  // 2^30 frames are more than six hours at 44,100 Hz, so a voice that disappears was cancelled and
  // did not just finish.
  rig.synth.releaseFrames = 1 << 30;  // releases never end by themselves
  // The limits stay wide open while the notes are set up, so the case's own limits, set before the
  // last render, are what cancels voices.
  rig.engine.setMaxVoicesActive(64);
  rig.engine.setMaxVoicesInRelease(-1);
  std::vector<AudioEventRef> notes;
  for (int i = 0; i < c.pressed; ++i) {
    // One note per block gives the voices distinct ages. Note i has key 60 + i, which is why key k
    // is found at index k - 60 below.
    notes.push_back(rig.on(rig.engine.getTime(), static_cast<short>(60 + i)));
    rig.render(64);
  }
  for (int k : c.releasedKeys) {
    rig.engine.putOffEvent(rig.engine.getTime(), notes[static_cast<size_t>(k - 60)], 0.0f);
    rig.render(64);
  }
  rig.engine.setMaxVoicesActive(c.maxActive);
  rig.engine.setMaxVoicesInRelease(c.maxInRelease);
  rig.render(64);
  std::vector<int> sounding;
  for (AudioVoice* v = rig.engine.getFirstVoice(); v; v = v->getNextVoice()) sounding.push_back(v->getOnEvent()->key);
  std::sort(sounding.begin(), sounding.end());
  EXPECT_EQ(sounding, c.sounding) << c.name;
}

// With limit 4 and five keys, key 63 goes because it is releasing, although 60 is older. In the
// last case 62 is released before 60, so with room for one release 62 goes; the held 61 does not
// count. The tests are named by index because GoogleTest allows no spaces or punctuation in these
// names.
INSTANTIATE_TEST_SUITE_P(
    Table, VoiceLimit,
    ::testing::Values(
        LimitCase{"six held, limit 4: the two oldest go", 4, -1, 6, {}, {62, 63, 64, 65}},
        LimitCase{"released voice goes before older held ones", 4, -1, 5, {63}, {60, 61, 62, 64}},
        LimitCase{"release limit 2 of five released", 64, 2, 5, {60, 61, 62, 63, 64}, {63, 64}},
        LimitCase{"release limit 0 cancels none", 64, 0, 5, {60, 61, 62, 63, 64}, {60, 61, 62, 63, 64}},
        LimitCase{"release limit -1 cancels none", 64, -1, 5, {60, 61, 62, 63, 64}, {60, 61, 62, 63, 64}},
        LimitCase{"release order is by last touch", 64, 1, 3, {62, 60}, {60, 61}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// Half of the 256-frame block is 128 frames. Eight frames of two channels fill 16 floats of the
// mix, so frame 64 begins at 8 * 16 and frame 128 at 16 * 16.
TEST(VoiceLimit, CancelledVoiceFadesOverHalfABlockOfFrames) {
  Rig rig(256);
  rig.synth.level = 0.5f;
  rig.engine.setMaxVoicesActive(1);
  rig.on(0, 60);
  rig.render(256);
  rig.on(rig.engine.getTime(), 61);
  rig.render(256);
  // The new note sounds at 0.5 throughout; the cancelled one adds a fade from 0.5 to 0 over 128 frames.
  const float* mix = rig.engine.getMixBuffer();
  // Frame 0 carries both notes at full level, 0.5 + 0.5, since the fade has only begun.
  EXPECT_NEAR(mix[0], 1.0f, 1e-6);
  // Frame f of channel 0 sits at (f / 8) * 16 + f % 8 in the block layout.
  EXPECT_NEAR(mix[8 * 16], 0.5f + 0.5f * (1.0f - 64.0f / 128.0f), 1e-6);  // halfway through the fade
  EXPECT_NEAR(mix[16 * 16], 0.5f, 1e-6);                         // frame 128: only the new note
  EXPECT_EQ(rig.engine.countActiveVoices(), 1);
}

// The player has load 0, so its six notes neither count towards the limit of 1 nor fall to it. Of
// the two synth notes one is left.
TEST(VoiceLimit, UnloadedInstrumentsAreNeverCancelled) {
  Rig rig(64);
  StubInstrument player(16, 256, 0.0f);
  rig.engine.addInstrument(2, &player);
  rig.engine.setMaxVoicesActive(1);
  rig.engine.setMaxVoicesInRelease(1);
  for (int i = 0; i < 6; ++i) rig.on(0, static_cast<short>(40 + i), &player);
  rig.on(0, 60);
  rig.on(0, 61);
  rig.render(64);
  int players = 0, synths = 0;
  for (AudioVoice* v = rig.engine.getFirstVoice(); v; v = v->getNextVoice())
    (v->getInstrument() == &player ? players : synths)++;
  EXPECT_EQ(players, 6);
  EXPECT_EQ(synths, 1);
}

TEST(VoiceLimit, OverflowTakesTheVoiceAtTheCursor) {
  // 256 generators for 128 voices, so the voices run out first. The active limit of 1,000 is above
  // the voice count and never cancels anything here.
  Rig rig(64, 128, 256);
  rig.engine.setMaxVoicesActive(1000);
  for (int i = 0; i < 128; ++i) rig.on(0, static_cast<short>(i));
  rig.render(64);
  EXPECT_EQ(rig.engine.countActiveVoices(), 128);
  EXPECT_EQ(rig.engine.diagnostics().voiceOverflows.load(), 0u);
  rig.on(rig.engine.getTime(), 100);
  rig.render(64);
  EXPECT_EQ(rig.engine.diagnostics().voiceOverflows.load(), 1u);
  EXPECT_EQ(rig.engine.countActiveVoices(), 128);
  // After 128 notes the cursor is back at voice 0, so note 129 cuts key 0 there.
  EXPECT_EQ(rig.engine.getVoice(0)->getOnEvent()->key, 100);
  EXPECT_EQ(rig.engine.eventsInUse(), 128);  // the cut note's event went back to the pool
  char* text = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&text, &len);
  rig.engine.reportDiagnostics(f);
  rig.engine.reportDiagnostics(f);  // reported once only
  // The stream has to be closed before `text` is read: open_memstream sets the pointer and length
  // on a flush or close. The buffer then belongs to the caller, hence the free.
  std::fclose(f);
  EXPECT_STREQ(text, "Voice overflow!\n");
  std::free(text);
}

// A burst of overflows (a loop replaying its first notes, say) is one line per report with
// its count, never one line per note; the next report tells only what came after.
TEST(VoiceLimit, OverflowsAreReportedAsOneCountedLinePerReport) {
  Rig rig(64, 16, 256);
  rig.engine.setMaxVoicesActive(1000);
  for (int i = 0; i < 1500; ++i) rig.on(0, static_cast<short>(i % 128));
  rig.render(64);
  // All 1,500 notes are due in one block; 16 find a free voice and 1,484 overflow.
  EXPECT_EQ(rig.engine.diagnostics().voiceOverflows.load(), 1500u - 16u);
  std::vector<std::string> lines;
  const fenz::DiagnosticSink sink = [&](const std::string& line) { lines.push_back(line); };
  rig.engine.reportDiagnostics(sink);
  rig.engine.reportDiagnostics(sink);
  // The 16 voices are still taken, so both new notes overflow. The report between the two bursts
  // had nothing new and adds no line; a single overflow is printed without a count.
  for (int i = 0; i < 2; ++i) rig.on(rig.engine.getTime(), 60);
  rig.render(64);
  rig.engine.reportDiagnostics(sink);
  EXPECT_EQ(lines, (std::vector<std::string>{"Voice overflow! (1,484 times)", "Voice overflow! (2 times)"}));
}

// Ending an instrument's notes takes its sounding, releasing and queued notes out at once and
// leaves every other instrument's alone.
TEST(EndNotes, EndsEveryNoteOfOneInstrumentOnly) {
  Rig rig;
  StubInstrument other(8, 256);
  rig.engine.addInstrument(1, &other);
  rig.engine.setMaxVoicesActive(100);
  // One second of release, so the released note still holds its voice when the notes are ended.
  rig.synth.releaseFrames = 44100;
  AudioEventRef held = rig.on(0, 60);
  AudioEventRef released = rig.on(0, 62);
  rig.on(0, 64, &other);
  rig.render(64);
  rig.engine.putOffEvent(rig.engine.getTime(), released, 0.0f);
  rig.render(64);
  rig.engine.putOffEvent(rig.engine.getTime() + 640, held, 0.0f);  // a release not yet due
  rig.on(rig.engine.getTime() + 1280, 67);                        // a note not yet due
  ASSERT_EQ(rig.engine.countActiveVoices(), 3);

  rig.engine.endNotesOf(&rig.synth);
  EXPECT_EQ(rig.engine.countActiveVoices(), 1);
  EXPECT_EQ(rig.engine.getFirstVoice()->getInstrument(), &other);
  EXPECT_EQ(rig.engine.eventsInUse(), 1);  // the other instrument's note alone
  EXPECT_FALSE(held.refersToLiveNote());
  // 30 blocks are 1,920 frames, past the release queued 640 ahead and the note queued 1,280 ahead.
  for (int i = 0; i < 30; ++i) rig.render(64);  // nothing queued comes back to life
  EXPECT_EQ(rig.engine.countActiveVoices(), 1);
  EXPECT_EQ(rig.engine.getFirstVoice()->getInstrument(), &other);
}

// Dropping an instrument's queued notes takes out the notes still waiting for a voice, with the
// slides and releases queued after them; a sounding note keeps its queued slide and release, and
// other instruments keep their notes.
TEST(EndNotes, DropsOnlyTheNotesNotYetStarted) {
  Rig rig;
  StubInstrument other(8, 256);
  rig.engine.addInstrument(1, &other);
  rig.engine.setMaxVoicesActive(100);
  AudioEventRef sounding = rig.on(0, 60);
  rig.render(64);
  // 640 frames ahead, so nothing queued from here on has started when the drop comes.
  const long long t = rig.engine.getTime() + 640;
  AudioEventRef slide = rig.engine.putUpdateEvent(t, sounding, 62, 0.8f, 1.0f, 0.5f);
  rig.engine.putOffEvent(t + 64, slide, 0.0f);
  AudioEventRef waiting = rig.on(t, 64);
  AudioEventRef waitingSlide = rig.engine.putUpdateEvent(t + 64, waiting, 65, 0.8f, 1.0f, 0.5f);
  rig.engine.putOffEvent(t + 128, waitingSlide, 0.0f);
  rig.on(t, 67, &other);
  // Three events for the sounding note, three for the waiting one and one for the other
  // instrument. The drop takes the middle three and leaves 4.
  ASSERT_EQ(rig.engine.eventsInUse(), 7);

  rig.engine.dropQueuedNotesOf(&rig.synth);
  EXPECT_EQ(rig.engine.eventsInUse(), 4);
  EXPECT_FALSE(waiting.refersToLiveNote());
  EXPECT_TRUE(slide.refersToLiveNote());
  for (int i = 0; i < 20; ++i) rig.render(64);
  // The sounding note slid and was released; the dropped note never started.
  int inits = 0, updates = 0, releases = 0;
  // Every generator is searched, so a start of the dropped note would show up wherever it landed.
  // The second bound in the inner loop keeps the index inside the log if the count is larger.
  for (int g = 0; g < rig.synth.getNumGenerators(); ++g) {
    const StubGenerator& gen = *rig.synth.stub(g);
    for (int i = 0; i < gen.logCount && i < StubGenerator::kLogLen; ++i) {
      const GenLogEntry& e = gen.entries[static_cast<size_t>(i)];
      inits += e.call == GenCall::Init;
      updates += e.call == GenCall::Update;
      releases += e.call == GenCall::StartOff;
    }
  }
  EXPECT_EQ(inits, 1);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(releases, 1);
  EXPECT_EQ(rig.engine.countActiveVoices(), 1);
  EXPECT_EQ(rig.engine.getFirstVoice()->getInstrument(), &other);
  EXPECT_EQ(rig.engine.diagnostics().chainMismatches.load(), 0u);
}

// A reference holds a slot and the id of its note. Once the slot carries a new note the pointer
// still matches but the id does not, and both the release and the slide are refused. Such refusals
// are counted apart from drops for lack of room.
TEST(StaleReferences, ReleaseAfterCancelDoesNotStopAnotherNote) {
  Rig rig(64);
  rig.engine.setMaxVoicesActive(1);
  AudioEventRef first = rig.on(0, 60);
  rig.render(64);
  rig.on(rig.engine.getTime(), 61);
  rig.render(64);  // the first note is cancelled; its slot is free again
  ASSERT_EQ(first.event->getStatus(), AudioEvent::kEventIdle);
  // Take slots until the first note's old slot holds a new note.
  AudioEventRef reused;
  for (int i = 0; i < AudioEngine::kNumEvents && !reused; ++i) {
    AudioEventRef r = rig.on(rig.engine.getTime(), 70);
    if (r.event == first.event) reused = r;
  }
  ASSERT_TRUE(reused);
  // The pool is full now, so a refusal here is the stale check, not a lack of room.
  EXPECT_FALSE(rig.engine.putOffEvent(rig.engine.getTime(), first, 0.0f));
  EXPECT_FALSE(rig.engine.putUpdateEvent(rig.engine.getTime(), first, 62, 1.0f, 1.0f, 0.5f));
  EXPECT_EQ(rig.engine.diagnostics().refusedEvents.load(), 2u);
  EXPECT_EQ(rig.engine.diagnostics().eventPoolDrops.load(), 0u);
  EXPECT_TRUE(reused.refersToLiveNote());
}

TEST(StaleReferences, KeysOutsideTheMidiRangeAreRefused) {
  Rig rig(64);
  EXPECT_FALSE(rig.on(0, -1));
  EXPECT_FALSE(rig.on(0, 128));
  AudioEventRef ok = rig.on(0, 127);
  EXPECT_TRUE(ok);
  EXPECT_FALSE(rig.engine.putUpdateEvent(0, ok, 200, 1.0f, 1.0f, 0.5f));
  EXPECT_FALSE(rig.engine.putOnEvent(0, 60, 300, 1.0f, 1.0f, 0.5f, &rig.synth));
  // The four are the notes -1 and 128, the slide to 200 and the third argument of 300. None of
  // them takes a slot, so just key 127 is in use.
  EXPECT_EQ(rig.engine.diagnostics().refusedEvents.load(), 4u);
  EXPECT_EQ(rig.engine.eventsInUse(), 1);
}

TEST(EventPool, FullPoolDropsAreCounted) {
  Rig rig(64);
  // Nothing is rendered here, so no slot is given back while the pool fills.
  for (int i = 0; i < AudioEngine::kNumEvents; ++i) ASSERT_TRUE(rig.on(1 << 20, 60));
  EXPECT_FALSE(rig.on(1 << 20, 60));
  EXPECT_EQ(rig.engine.diagnostics().eventPoolDrops.load(), 1u);
}

TEST(EventIds, IdsAreUnsigned64AndOnlyGrow) {
  Rig rig(64);
  // The counter is static, so the jump lasts for tests that run later in the process. The second
  // id, 2^32, would be 0 in 32 bits.
  AudioEvent::nextId = 0xFFFFFFFFull;  // past the range of a 32-bit int
  AudioEventRef a = rig.on(0, 60);
  AudioEventRef b = rig.on(0, 61);
  EXPECT_EQ(a.id, 0xFFFFFFFFull);
  EXPECT_EQ(b.id, 0x100000000ull);
  EXPECT_TRUE(rig.engine.putOffEvent(64, b, 0.0f));
}

TEST(Output, SixteenBitConversionClampsAndTruncates) {
  struct Case { float level; short expected; };
  // The scale is 32,767 and the fraction is cut towards zero: 0.99999 gives 32,766.67 and so
  // 32766, and 0.5 gives 16,383.5 and so 16383. The clamp is symmetric, so -32768 does not occur.
  const Case cases[] = {{1.5f, 32767}, {-1.5f, -32767}, {0.99999f, 32766}, {-0.99999f, -32766}, {0.0f, 0}, {0.5f, 16383}};
  for (const Case& c : cases) {
    Rig rig(64);
    rig.synth.level = c.level;
    rig.synth.record = true;
    rig.on(0, 60);
    rig.render(64);
    EXPECT_EQ(rig.out[0], c.expected) << c.level;
    EXPECT_EQ(rig.out[1], c.expected) << c.level;
  }
  Rig rig(64);
  rig.synth.level = 2.0f;
  rig.synth.record = true;
  rig.on(0, 60);
  rig.render(64);
  // The float mix for recording is clamped as well: level 2.0 arrives as 1.0.
  EXPECT_EQ(rig.rec[0], 1.0f);
}

TEST(Output, RecordMixHoldsOnlyRecordingInstruments) {
  Rig rig(64);
  StubInstrument click(4, 256, 0.0f);
  rig.engine.addInstrument(1, &click);
  click.level = 0.25f;
  rig.synth.level = 0.5f;
  rig.synth.record = true;
  rig.on(0, 60);
  rig.on(0, 60, &click);
  rig.render(64);
  // The output has both instruments, 0.5 + 0.25, while the record mix below has the synth's 0.5
  // alone.
  EXPECT_EQ(rig.out[0], static_cast<short>(0.75f * 32767.0f));
  EXPECT_FLOAT_EQ(rig.rec[0], 0.5f);
}

TEST(Output, RecordFlagMarksTheBlockOfARecordedNoteOn) {
  Rig rig(64, 128, 0);  // no generators: the note finds none and still counts
  StubInstrument click(4, 256, 0.0f);
  rig.engine.addInstrument(1, &click);
  rig.synth.record = true;
  // Frame 128 opens the third block of 64, so the third render returns 1. The click starts in the
  // first block without raising the flag, because it does not record.
  rig.on(128, 60);
  rig.on(0, 60, &click);
  EXPECT_EQ(rig.render(64), 0);
  EXPECT_EQ(rig.render(64), 0);
  EXPECT_EQ(rig.render(64), 1);
  EXPECT_EQ(rig.render(64), 0);
  EXPECT_EQ(rig.engine.eventsInUse(), 1);  // only the click note still sounds
}

TEST(ChangedFlags, AreClearedAfterEveryBlock) {
  Rig rig(64);
  AudioParam& p = rig.synth.program->group(0).param(0);
  p.set(0.3f);
  // The second set moves 0.3 into previousValue, so both the old value and the flag can be read
  // until the block ends.
  p.set(0.7f);
  EXPECT_FLOAT_EQ(p.previousValue, 0.3f);
  EXPECT_TRUE(p.changed);
  rig.render(64);
  for (int i = 0; i < rig.synth.program->group(0).getNumParams(); ++i)
    EXPECT_FALSE(rig.synth.program->group(0).param(i).changed);
}

// The fade lasts 128 frames and the release 64. For one event to remain, the on and off of `a` and
// the on of one new note must all have gone back to the pool.
TEST(CancelledVoice, FadeThatEndsTheNoteStillReturnsItsChain) {
  Rig rig(256);
  rig.synth.releaseFrames = 64;  // the release ends inside the fade
  rig.engine.setMaxVoicesActive(1);
  AudioEventRef a = rig.on(0, 60);
  rig.render(256);
  rig.engine.putOffEvent(rig.engine.getTime(), a, 0.0f);
  rig.on(rig.engine.getTime(), 61);
  rig.on(rig.engine.getTime(), 62);
  rig.render(256);
  EXPECT_EQ(rig.engine.countActiveVoices(), 1);
  EXPECT_EQ(rig.engine.eventsInUse(), 1);
}

TEST(Soak, RandomKeysForAHundredThousandBlocksLeaveThePoolEmpty) {
  Rig rig(64, 128, 128);
  rig.synth.releaseFrames = 256;
  rig.engine.setMaxVoicesActive(8);
  rig.engine.setMaxVoicesInRelease(4);
  // A fixed seed gives the same keys and times on each run, so a failure can be repeated.
  std::mt19937 rng(1234);
  std::vector<AudioEventRef> held(128);
  for (int block = 0; block < 100000; ++block) {
    const int key = static_cast<int>(rng() % 128);
    // Up to 199 frames ahead, so events fall in the coming block or a few blocks later, and a note
    // may still be waiting when its release is queued.
    const long long at = rig.engine.getTime() + static_cast<long long>(rng() % 200);
    AudioEventRef& h = held[static_cast<size_t>(key)];
    if (h) {
      if (rng() % 3 == 0) {
        AudioEventRef up = rig.engine.putUpdateEvent(at, h, static_cast<short>(key), 0.5f, 1.0f, 0.5f);
        // The slide becomes the note's latest event, and the next put must follow it. If the note
        // was cancelled meanwhile the put is refused, and the old reference stays until a release
        // clears it.
        if (up) h = up;
      } else {
        rig.engine.putOffEvent(at, h, 0.0f);
        h = {};
      }
    } else {
      h = rig.on(at, static_cast<short>(key));
    }
    rig.render(64);
  }
  for (AudioEventRef& h : held)
    if (h) rig.engine.putOffEvent(rig.engine.getTime(), h, 0.0f);
  // 8,192 frames, enough for the last events, at most 199 frames ahead, and for releases of 256
  // frames.
  for (int i = 0; i < 32; ++i) rig.render(256);
  EXPECT_EQ(rig.engine.countActiveVoices(), 0);
  EXPECT_EQ(rig.engine.eventsInUse(), 0);
}

// A generator that allocates while it renders: the guard must see it.
class AllocatingGenerator : public fenz::test::StubGenerator {
 public:
  using StubGenerator::StubGenerator;
  void calc(float* buffer, unsigned long N, int quality) override {
    // Each call overwrites the pointer, so the test renders a single block and frees the one int
    // itself.
    planted = new int(7);
    StubGenerator::calc(buffer, N, quality);
  }
  int* planted = nullptr;
};

TEST(RenderGuard, CatchesAnAllocationPlantedInAGenerator) {
  AudioEngine engine(44100.0f, 2, 256, 64, 8);
  StubInstrument inst(1, 256);
  auto* gen = new AllocatingGenerator(2, &inst.program->group(0), &inst.level, &inst.releaseFrames);
  inst.replaceGenerator(0, gen);
  engine.addInstrument(0, &inst);
  engine.putOnEvent(0, 60, -1, 1.0f, 1.0f, 0.5f, &inst);
  std::vector<short> out(512);
  const uint64_t before = fenz::test::RenderGuard::violations();
  {
    // The inner scope ends the counting right after calc. The comparison with `before` leaves out
    // violations counted earlier in the process.
    fenz::test::RenderGuard::Counting counting;
    engine.calc(out.data(), 64, nullptr, 10);
  }
  EXPECT_GT(fenz::test::RenderGuard::violations(), before);
  // Shows that the render reached this generator, so the violation has its planted allocation to
  // come from.
  ASSERT_NE(gen->planted, nullptr);
  delete gen->planted;
}

}  // namespace
