#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

#include "host/sequencer/FrontEndTestKit.h"
#include "host/sequencer/MidiFileLoad.h"
#include "support/TempDir.h"

// The front end on several threads: these run under ThreadSanitizer too.

namespace {

using fenz::test::EngineRig;
using fenz::test::PoolUse;
using fenz::test::TempDir;

class FrontEndThreads : public fenz::test::FrontEndTest {
 protected:
  TempDir dir;
};

size_t countKeyOns(SeqTrack* track) {
  size_t n = 0;
  for (SeqEvent* e = AudioSequencer::getFirstEvent(AudioSequencer::getPart(track, 0)); e;
       e = AudioSequencer::getNextEvent(e))
    n += AudioSequencer::isKeyOnEvent(e) ? 1 : 0;
  return n;
}

// Waits (for a long while at most, so a fault fails instead of hanging) until done says so.
template <class Done>
bool waitFor(Done done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The render thread plays while the main thread edits the sequence and drives the transport;
// under ThreadSanitizer this checks that every change the render thread can see is locked.
TEST_F(FrontEndThreads, EditingWhileTheRenderThreadPlays) {
  seq->setMidiOut(&out);
  std::atomic<bool> stop{false};
  std::atomic<int> blocks{0};
  std::thread render([&] {
    while (!stop.load()) {
      rig.render();
      blocks.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });
  // The render thread plays what was just started for at least one whole block.
  auto playSomeBlocks = [&] {
    const int from = blocks.load();
    EXPECT_TRUE(waitFor([&] { return blocks.load() >= from + 2; })) << "the render thread does not render";
  };
  for (int round = 0; round < 30; ++round) {
    SeqTrack* track = nullptr;
    SeqPart* part = newTrackPart(&track);
    for (int k = 0; k < 20; ++k) seq->newKeyOnOffEvents(part, 40 + k, 0.7f, k * 100, 150);
    seq->newControllerEvent(part, 1, 0.5f, 50, 0, 1);
    seq->seqSetCycle(round % 2 == 0);
    seq->seqSetCycleLeft(0, 1999);
    seq->seqStart();
    playSomeBlocks();
    seq->seqSetNewPos(seq->seqGetPos() / 2);
    seq->setTrack(track, round % 3 == 0);
    seq->seqStop();
    seq->seqRewind();
    // A file read and linked in while the render thread plays.
    SeqTrack* loaded = seq->loadMidiFile(fenz::test::fixturePath("foreign_sound.mid"), nullptr, nullptr, nullptr);
    EXPECT_NE(loaded, nullptr);
    seq->setTrack(loaded, &rig.performer);
    seq->seqStart();
    playSomeBlocks();
    seq->seqStop();
    seq->deleteAllTracks();
  }
  stop = true;
  render.join();
  EXPECT_GT(rig.engine.getTime(), 0);
  EXPECT_EQ(seq->getCountTracks(), 0);
}

// A file of 5,000 notes, written by a front end, for the threaded tests.
std::string writeLargeFile(const TempDir& dir, EngineRig& rig) {
  AudioSequencer writer(&rig.engine, rig.lock);
  SeqPart* part = writer.newPart(writer.newTrack(&rig.performer), 0);
  for (int i = 0; i < 5000; ++i) writer.newKeyOnOffEvents(part, 36 + i % 48, 0.6f, i * 441, 300);
  const std::string path = dir.file("large.mid");
  EXPECT_TRUE(writer.saveMidiFile(path, "Large", "sound", 120.0f));
  return path;
}

// While another thread holds the engine lock (as the render thread does), a load parses the
// whole file and takes all its events from the pools; only linking the tracks in waits for the
// lock.
TEST_F(FrontEndThreads, LoadParsesWithoutTheEngineLock) {
  const std::string path = writeLargeFile(dir, rig);
  const int eventsBefore = PoolUse::now().events;
  SeqTrack* first = nullptr;
  std::string text;
  std::thread loader;
  {
    std::unique_lock<std::mutex> held(rig.lock);
    loader = std::thread([&] { first = seq->loadMidiFile(path, nullptr, &text, nullptr); });
    EXPECT_TRUE(waitFor([&] { return PoolUse::now().events == eventsBefore + 10000; }))
        << "the file was not built while the lock was held";
    EXPECT_EQ(seq->getCountTracks(), 0);
  }
  loader.join();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(seq->getTrack(0), first);
  EXPECT_EQ(countKeyOns(first), 5000u);
  EXPECT_EQ(text, "sound");
}

// The two halves: reading on a worker while the lock is held, then linking on the main thread;
// a read that is never linked gives everything back to the pools.
TEST_F(FrontEndThreads, ReadOnAnyThreadThenLink) {
  const std::string path = writeLargeFile(dir, rig);
  MidiFileLoad load;
  std::atomic<bool> read{false};
  std::thread reader;
  {
    std::unique_lock<std::mutex> held(rig.lock);
    reader = std::thread([&] {
      load = seq->readMidiFile(path);
      read = true;
    });
    EXPECT_TRUE(waitFor([&] { return read.load(); })) << "reading waited for the engine lock";
  }
  reader.join();
  ASSERT_TRUE(load.ok());
  EXPECT_EQ(load.soundText, std::string("sound"));
  {
    MidiFileLoad dropped = seq->readMidiFile(path);
    ASSERT_TRUE(dropped.ok());
  }
  EXPECT_EQ(PoolUse::now().events, before.events + 10000);

  float bpm = 0.0f;
  std::string name;
  SeqTrack* first = seq->linkMidiFile(load, &name, nullptr, &bpm);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(load.ok());
  EXPECT_EQ(name, "Large");
  EXPECT_FLOAT_EQ(bpm, 120.0f);
  EXPECT_EQ(seq->linkMidiFile(load, nullptr, nullptr, nullptr), nullptr);  // linked once only
  EXPECT_EQ(seq->getCountTracks(), 1);
}

}  // namespace
