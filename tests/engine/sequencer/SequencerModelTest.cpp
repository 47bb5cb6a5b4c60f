/*
 * Checks how events, parts and tracks are linked, taken and given back. A Sequencer holds tracks,
 * a track its parts and a part its events, in doubly linked lists whose elements come from shared
 * pools of fixed size. The fixture's closing count of pool use tests the deletions too, since an
 * element left behind fails it.
 */
#include <gtest/gtest.h>

#include "engine/sequencer/SeqTestKit.h"

namespace {

using fenz::test::SeqTest;

class SequencerModel : public SeqTest {};

// Keys serve as labels here, so the result shows the order of the list along its next links.
std::vector<int> keysOf(SeqPart* part) {
  std::vector<int> keys;
  for (SeqEvent* e = part->firstEvent; e; e = e->next) keys.push_back(e->key);
  return keys;
}

TEST_F(SequencerModel, EventsKeepTimeOrderAndEqualTimesKeepInsertionOrder) {
  SeqPart* part = Sequencer::newPart(seq.newTrack(), 0);
  keyOn(part, 1, 1.0f, 500);
  keyOn(part, 2, 1.0f, 100);
  keyOn(part, 3, 1.0f, 500);
  keyOn(part, 4, 1.0f, 100);
  keyOn(part, 5, 1.0f, 0);
  EXPECT_EQ(keysOf(part), (std::vector<int>{5, 2, 4, 1, 3}));
  std::vector<int> backwards;
  for (SeqEvent* e = part->lastEvent; e; e = e->previous) backwards.push_back(e->key);
  EXPECT_EQ(backwards, (std::vector<int>{3, 1, 4, 2, 5}));
}

TEST_F(SequencerModel, PartsLieInStartOrderNewBeforeEqual) {
  SeqTrack* t = seq.newTrack();
  SeqPart* b = Sequencer::newPart(t, 1000);
  SeqPart* a = Sequencer::newPart(t, 0);
  // Starting at 1,000 like b, c goes ahead of it, the reverse of how events with equal times are
  // placed.
  SeqPart* c = Sequencer::newPart(t, 1000);
  EXPECT_EQ(t->firstPart, a);
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->next, b);
  EXPECT_EQ(t->lastPart, b);
  EXPECT_EQ(b->previous, c);
}

// A note split over two parts: deleting the key on's part leaves the key off without a link
// into the pool, and it can still be deleted on its own.
TEST_F(SequencerModel, DeletingAPartCutsLinksFromOtherParts) {
  SeqTrack* t = seq.newTrack();
  SeqPart* a = Sequencer::newPart(t, 0);
  SeqPart* b = Sequencer::newPart(t, 1000);
  SeqEvent* on = keyOn(a, 60, 0.5f, 10);
  SeqEvent* off = keyOff(on, 20, b);
  Sequencer::deletePart(a);
  EXPECT_EQ(t->firstPart, b);
  EXPECT_EQ(off->linkedPrevious, nullptr);
  EXPECT_EQ(off->noteHead, off);
  Sequencer::deleteEventAndLinks(off);
  EXPECT_EQ(b->firstEvent, nullptr);
}

TEST_F(SequencerModel, DeletingEitherHalfOfANoteDeletesTheNote) {
  SeqPart* part = Sequencer::newPart(seq.newTrack(), 0);
  for (bool fromOff : {false, true}) {
    SeqEvent* on = keyOn(part, 60, 0.5f, 0);
    SeqEvent* off = keyOff(on, 10);
    // Lies in time between the two halves, so each must be unlinked around a neighbour that stays.
    keyOn(part, 61, 0.5f, 5);
    Sequencer::deleteEventAndLinks(fromOff ? off : on);
    EXPECT_EQ(keysOf(part), (std::vector<int>{61})) << fromOff;
    Sequencer::deleteEventAndLinks(part->firstEvent);
  }
}

TEST_F(SequencerModel, ReusedEventsStartFresh) {
  SeqPart* part = Sequencer::newPart(seq.newTrack(), 0);
  SeqEvent* on = keyOn(part, 60, 0.5f, 0);
  keyOff(on, 10);
  // Gives back two events that were linked to each other, so stale links would show if one is
  // handed out again.
  Sequencer::deletePart(part);
  for (int i = 0; i < 4; ++i) {
    SeqEvent* e = Sequencer::newEvent();
    EXPECT_EQ(e->type, 0);
    EXPECT_EQ(e->part, nullptr);
    EXPECT_EQ(e->linkedNext, nullptr);
    EXPECT_EQ(e->linkedPrevious, nullptr);
    SeqPools::put(e);
  }
}

TEST_F(SequencerModel, FullPoolsRefuse) {
  std::vector<SeqEvent*> held;
  while (SeqPools::eventsInUse() < SeqPools::eventCapacity()) held.push_back(Sequencer::newEvent());
  EXPECT_EQ(SeqPools::eventCapacity(), fenz::test::kTestEventPool);
  // Capture starts once the pool is full, so the text comes from this one refused call.
  testing::internal::CaptureStderr();
  EXPECT_EQ(Sequencer::newEvent(), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "Event Pool empty\n");
  // These events belong to no part, so TearDown cannot reach them.
  for (SeqEvent* e : held) SeqPools::put(e);

  int tracks = 0;
  while (seq.newTrack()) ++tracks;
  EXPECT_EQ(tracks, SeqPools::trackCapacity() - before.tracks);
  SeqTrack* t = seq.firstTrack;
  int parts = 0;
  while (Sequencer::newPart(t, 0)) ++parts;
  EXPECT_EQ(parts, SeqPools::partCapacity() - before.parts);
}

TEST_F(SequencerModel, DeletingATrackUnlinksItAnywhereInTheList) {
  SeqTrack* a = seq.newTrack();
  SeqTrack* b = seq.newTrack();
  SeqTrack* c = seq.newTrack();
  // Gives deleteTrack a part to free along with the track.
  Sequencer::newPart(b, 0);
  seq.deleteTrack(b);
  EXPECT_EQ(a->next, c);
  EXPECT_EQ(c->previous, a);
  seq.deleteTrack(c);
  EXPECT_EQ(seq.lastTrack, a);
  EXPECT_EQ(a->next, nullptr);
  seq.deleteTrack(a);
  EXPECT_EQ(seq.firstTrack, nullptr);
  EXPECT_EQ(seq.lastTrack, nullptr);
}

TEST(SeqPools, OnlyTheFirstCreationCounts) {
  // No fixture has made the pools here; run alone, the test would otherwise create them with the
  // 1, 1, 1 call.
  fenz::test::ensureSeqPools();
  EXPECT_FALSE(Sequencer::initPools(1, 1, 1));
  EXPECT_EQ(SeqPools::eventCapacity(), fenz::test::kTestEventPool);
  EXPECT_EQ(SeqPools::trackCapacity(), 128);
  EXPECT_EQ(SeqPools::partCapacity(), 512);
}

}  // namespace
