#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/sequencer/SeqTestKit.h"
#include "engine/sequencer/midifile/MidiFileReader.h"

namespace {

using fenz::test::SeqTest;

class SeqPoolsThreads : public SeqTest {};

// A file is parsed and built into tracks on a worker, outside any engine lock, while the main
// thread edits a sequencer: the two only meet in the pools, which guard themselves.
TEST_F(SeqPoolsThreads, BuildOnAWorkerWhileTheMainThreadEdits) {
  const std::vector<uint8_t> file = fenz::test::readFixture("format1.mid");
  std::atomic<bool> failed{false};
  std::thread worker([&] {
    for (int i = 0; i < 300; ++i) {
      const midifile::ReadResult r = midifile::readMidiFile(file.data(), file.size(), {});
      SeqTrackList list;
      if (!r.ok || !Sequencer::buildTracks(r.song, list)) failed = true;
      Sequencer::releaseTracks(list);
    }
  });
  SeqPart* part = Sequencer::newPart(seq.newTrack(), 0);
  for (int i = 0; i < 300; ++i) {
    for (int k = 0; k < 20; ++k) keyOff(keyOn(part, k, 0.5f, k * 10), k * 10 + 5);
    Sequencer::deletePart(part);
    part = Sequencer::newPart(seq.firstTrack, 0);
  }
  worker.join();
  EXPECT_FALSE(failed);
}

}  // namespace
