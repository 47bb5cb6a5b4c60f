// The recording view's arithmetic: the layers' frames, frames to columns and back with every
// division guarded, the handles' picking and dragging, what the drags report, and the piano roll.
#include <gtest/gtest.h>

#include "media/recview/RecViewGeometry.h"

namespace {

using namespace fenz::media;

// A view of 330 x 60 points: a face of 320 x 50 (the button's inset of 10).
const RecGeometry kView{330, 60, 10};

TEST(RecViewGeometry, TheLayersStandWhereTheFaceSays) {
  EXPECT_EQ(overviewDataLength(kView), 320);
  EXPECT_EQ(playLineFrame(kView, 17), QRectF(17, 0, 2, 50));
  EXPECT_EQ(progressOutline(kView), QRectF(15, 15, 290, 20));
  EXPECT_EQ(progressBar(kView, 0.5), QRectF(15, 15, 145, 20));
  // Progress outside 0..1, or no number, stays inside the outline.
  EXPECT_EQ(progressBar(kView, 2.0), QRectF(15, 15, 290, 20));
  EXPECT_EQ(progressBar(kView, -1.0).width(), 0.0);
  EXPECT_EQ(progressBar(kView, std::nan("")).width(), 0.0);
  // The loop area spans its frames; its handles stand at its left edge and 10 before its right.
  const LoopMarker m = loopMarker(kView, 1000, 3000, 10.0);
  EXPECT_EQ(m.area, QRectF(100, 0, 200, 50));
  EXPECT_EQ(leftHandleFrame(kView, m), QRectF(100, 0, 10, 50));
  EXPECT_EQ(rightHandleFrame(kView, m), QRectF(290, 0, 10, 50));
}

TEST(RecViewGeometry, FramesAndColumnsNeverDivideByZero) {
  struct Case {
    int64_t frames;
    int steps;
    double perStep;
  } cases[] = {
      {32000, 320, 100.0}, {160, 320, 0.5}, {0, 320, 1.0}, {-5, 320, 1.0}, {1000, 0, 1.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(waveFramesPerStep(c.frames, c.steps), c.perStep) << c.frames;
  // A tiny face still has one step.
  EXPECT_EQ(overviewDataLength({8, 8, 10}), 1);
  // A step of no length converts as one frame a column.
  EXPECT_EQ(xOfFrame(250, 0.0), 250.0);
  EXPECT_EQ(frameAtX(250.7, 0.0), 250);
  EXPECT_EQ(frameAtX(12.9, 100.0), 1290);
  // A MIDI take: from its first to its last event with 0.75 s after it.
  EXPECT_DOUBLE_EQ(seqFramesPerStep(1000, 44099, 44100.0, 320), (44100.0 + 33075.0 - 1000.0) / 320.0);
  EXPECT_DOUBLE_EQ(seqFramesPerStep(0, 0, 0.0, 0), 1.0 + 33075.0) << "no rate: 44,100 Hz; no steps: one";
}

TEST(RecViewGeometry, LoopFramesOutsideTheTakeStayOnTheFace) {
  // A cycle read from a file may lie anywhere: the marker stays on the face, right of its left.
  const LoopMarker far = loopMarker(kView, -500, 10000000, 10.0);
  EXPECT_EQ(far.leftX, 0.0);
  EXPECT_EQ(far.rightX, 320.0);
  const LoopMarker reversed = loopMarker(kView, 3000, 1000, 10.0);
  EXPECT_EQ(reversed.area.width(), 0.0);
}

TEST(RecViewGeometry, TheHandleATouchDrags) {
  const LoopMarker m = loopMarker(kView, 1000, 2000, 10.0);  // edges at 100 and 200
  struct Case {
    double x;
    LoopHandle picked;
  } cases[] = {
      {100, LoopHandle::kLeft},  {70, LoopHandle::kLeft},   {69, LoopHandle::kNone},
      {130, LoopHandle::kLeft},  {150, LoopHandle::kNone},  // midway: neither
      {171, LoopHandle::kRight}, {230, LoopHandle::kRight}, {231, LoopHandle::kNone},
  };
  for (const Case& c : cases) EXPECT_EQ(pickLoopHandle(true, m, c.x), c.picked) << c.x;
  EXPECT_EQ(pickLoopHandle(false, m, 100), LoopHandle::kNone) << "no loop shown";
  // Two edges 30 points or less from a touch midway: neither.
  const LoopMarker narrow = loopMarker(kView, 1000, 1400, 10.0);
  EXPECT_EQ(pickLoopHandle(true, narrow, 120), LoopHandle::kNone);
}

TEST(RecViewGeometry, DraggingAHandleKeepsTheOtherEdgeAndTheirDistance) {
  const LoopMarker m = loopMarker(kView, 1000, 2000, 10.0);  // 100 .. 200
  struct Case {
    LoopHandle handle;
    double x;
    double left, right;
  } cases[] = {
      {LoopHandle::kLeft, 150, 150, 200},  {LoopHandle::kLeft, 300, 190, 200},  // stops 10 before the right edge
      {LoopHandle::kLeft, -40, 0, 200},    {LoopHandle::kRight, 250, 100, 250},
      {LoopHandle::kRight, 400, 100, 320},  // the face's inner right border
      {LoopHandle::kRight, 50, 100, 110},   // stops 10 after the left edge
      {LoopHandle::kNone, 250, 100, 200},
  };
  for (const Case& c : cases) {
    const LoopMarker d = dragLoopHandle(kView, m, c.handle, c.x);
    EXPECT_EQ(d.leftX, c.left) << c.x;
    EXPECT_EQ(d.rightX, c.right) << c.x;
    EXPECT_EQ(d.area, QRectF(c.left, 0, c.right - c.left, 50)) << c.x;
  }
  // The report is in frames: the integer parts of the step size times each edge.
  const LoopMarker d = dragLoopHandle(kView, m, LoopHandle::kRight, 400);
  EXPECT_EQ(loopFramesOf(d, 10.25), (LoopFrames{1025, 3280}));
}

TEST(RecViewGeometry, ThePianoRollCentresANarrowRangeInTwentyRows) {
  // One note: row 9 of 20 from the top, the top key 9 above it.
  EXPECT_EQ(rollRows(60, 60), (RollRows{69, 20}));
  EXPECT_EQ(rollRows(60, 64), (RollRows{71, 20}));
  EXPECT_EQ(rollRows(40, 80), (RollRows{80, 41}));
  // A note from 4,410 to 8,820 frames after the take's first event at 1,000, on key 60 of one note:
  // rows of (50 - 2) / 20 points.
  const QRectF r = rollNoteRect(kView, rollRows(60, 60), 1000, 100.0, 5410, 9820, 60);
  EXPECT_DOUBLE_EQ(r.x(), 44.1);
  EXPECT_DOUBLE_EQ(r.y(), 9 * 2.4);
  EXPECT_DOUBLE_EQ(r.width(), 44.11);
  EXPECT_DOUBLE_EQ(r.height(), 2.0);
}

}  // namespace
