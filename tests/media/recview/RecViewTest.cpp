// The recording view as a widget: what it shows of an audio and a MIDI take, the progress bar and
// the play line, what its touches report to the listener, and what it draws (no line for a column
// that covers no frame).
#include <gtest/gtest.h>

#include <QImage>
#include <mutex>
#include <vector>

#include "engine/core/AudioEngine.h"
#include "host/sequencer/AudioSequencer.h"
#include "media/recview/RecView.h"
#include "ui/support/Touches.h"

namespace {

using fenz::media::LoopHandle;
using fenz::test::touchAt;
using fenz::ui::TouchPhase;

class RecordingListener final : public RecViewListener {
 public:
  void positionAt(int64_t frame) override { positions.push_back(frame); }
  void loopChangedLeft(int64_t left, int64_t right) override { loops.push_back({left, right}); }
  std::vector<int64_t> positions;
  std::vector<std::pair<int64_t, int64_t>> loops;
};

// A view of the phone's panel: 148 x 84 points, a face of 138 x 74.
struct View {
  View() {
    view.resize(148, 84);
    view.setListener(&listener);
  }
  void touch(TouchPhase phase, double x) {
    const auto e = touchAt(phase, QPointF(x, 30), t += 0.05);
    switch (phase) {
      case TouchPhase::kBegan:
        view.touchesBegan(e);
        break;
      case TouchPhase::kMoved:
        view.touchesMoved(e);
        break;
      case TouchPhase::kEnded:
        view.touchesEnded(e);
        break;
      default:
        view.touchesCancelled(e);
        break;
    }
  }
  // Columns of the face with ink (the LCD foreground) more than two rows from the centre line.
  int inkedColumns() {
    QImage img(view.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    view.render(&img);
    const int centre = 37;  // (84 - 10) / 2
    int columns = 0;
    for (int x = 2; x < 136; ++x) {
      bool ink = false;
      for (int y = 2; y < 72; ++y)
        if (std::abs(y - centre) > 2 && qRed(img.pixel(x, y)) < 110 && qAlpha(img.pixel(x, y)) > 200) ink = true;
      columns += ink;
    }
    return columns;
  }
  RecView view;
  RecordingListener listener;
  double t = 10.0;
};

TEST(RecView, AnAudioTakeAColumnAFrameRange) {
  View v;
  EXPECT_TRUE(v.view.waveMode());
  std::vector<float> data(2 * 13800, 0.5f);
  v.view.setRecordProgress(0.5f);
  EXPECT_TRUE(v.view.progressShown());
  EXPECT_EQ(v.view.progressBarRect(), QRectF(15, 27, 54, 20));
  v.view.setWaveData(data.data(), 2, 13800);
  EXPECT_FALSE(v.view.progressShown()) << "a take's overview ends the progress bar";
  EXPECT_EQ(v.view.overviewDataLength(), 138);
  EXPECT_DOUBLE_EQ(v.view.framesPerOverviewStep(), 100.0);
  EXPECT_EQ(v.view.overview().covered, 138);
  // The play line: the frame's column; -1 hides it, and again does nothing.
  v.view.setLinePos(1050);
  EXPECT_EQ(v.view.linePos(), 10);
  v.view.setLinePos(-1);
  EXPECT_EQ(v.view.linePos(), -1);
  v.view.setLinePos(-1);
  EXPECT_EQ(v.view.linePos(), -1);
  v.view.setLinePos(99999999);
  EXPECT_EQ(v.view.linePos(), 138) << "the line stays on the face";
}

TEST(RecView, ATakeShorterThanItsColumnsDrawsOnlyItsFrames) {
  View v;
  // Three frames, each spanning from -0.9 to 0.9 over its two channels: three lines, in columns
  // 0, 46 and 92 of 138.
  const float three[] = {0.9f, -0.9f, 0.5f, -0.5f, 0.9f, -0.9f};
  v.view.setWaveData(three, 2, 3);
  const int inked = v.inkedColumns();
  EXPECT_GE(inked, 2);
  EXPECT_LE(inked, 6) << "empty columns drew lines";
  // Silence and no take: the centre line alone.
  const std::vector<float> silent(2 * 5000, 0.0f);
  v.view.setWaveData(silent.data(), 2, 5000);
  EXPECT_EQ(v.inkedColumns(), 0);
  v.view.setWaveData(nullptr, 2, 0);
  EXPECT_EQ(v.inkedColumns(), 0);
  EXPECT_DOUBLE_EQ(v.view.framesPerOverviewStep(), 1.0);
}

TEST(RecView, AMidiTakeAsAPianoRoll) {
  AudioEngine engine(44100.0f, 2, 256, 64, 16);
  std::mutex lock;
  AudioSequencer seq(&engine, lock);
  SeqTrack* track = seq.newTrack(nullptr);
  SeqPart* part = seq.newPart(track, 0);
  ASSERT_NE(seq.newKeyOnOffEvents(part, 62, 0.8f, 1000, 4410), nullptr);
  View v;
  v.view.setSeqData(part, 44100.0);
  EXPECT_FALSE(v.view.waveMode());
  const fenz::media::RollData& roll = v.view.roll();
  ASSERT_EQ(roll.notes.size(), 1u);
  EXPECT_EQ(roll.notes[0], (fenz::media::RollNote{1000, 5410, 62}));
  EXPECT_EQ(fenz::media::rollRows(roll.lowestKey, roll.highestKey).top, 71) << "one note: row 9 of 20";
  EXPECT_DOUBLE_EQ(v.view.framesPerOverviewStep(), (4410.0 + 1 + 33075) / 138.0);
  EXPECT_GT(v.inkedColumns(), 0);
  // A part without events (or none) draws nothing and keeps the step size.
  SeqPart* empty = seq.newPart(seq.newTrack(nullptr), 0);
  const double step = v.view.framesPerOverviewStep();
  v.view.setSeqData(empty, 44100.0);
  EXPECT_EQ(v.view.framesPerOverviewStep(), step);
  EXPECT_EQ(v.inkedColumns(), 0);
  v.view.setSeqData(nullptr, 44100.0);
  EXPECT_EQ(v.inkedColumns(), 0);
}

TEST(RecView, TouchesReportTapsAndHandleDragsInFrames) {
  View v;
  const std::vector<float> data(2 * 13800, 0.25f);
  v.view.setWaveData(data.data(), 2, 13800);  // 100 frames a column
  // Without a loop a touch is a tap, reported where it ends, also after moving.
  v.touch(TouchPhase::kBegan, 20);
  v.touch(TouchPhase::kMoved, 40);
  v.touch(TouchPhase::kEnded, 45.5);
  EXPECT_EQ(v.listener.positions, (std::vector<int64_t>{4550}));
  EXPECT_TRUE(v.listener.loops.empty());

  v.view.showLoopMarker(1000, 13800);  // 10 .. 138
  v.touch(TouchPhase::kBegan, 128);    // near the right edge
  EXPECT_EQ(v.view.draggedHandle(), LoopHandle::kRight);
  v.touch(TouchPhase::kMoved, 100);
  v.touch(TouchPhase::kMoved, 300);  // past the face: its inner right border
  v.touch(TouchPhase::kEnded, 300);
  EXPECT_EQ(v.listener.loops, (std::vector<std::pair<int64_t, int64_t>>{{1000, 10000}, {1000, 13800}}));
  EXPECT_EQ(v.listener.positions.size(), 1u) << "a drag is no tap";
  EXPECT_EQ(v.view.draggedHandle(), LoopHandle::kNone);
  // The left handle stops 10 points before the right edge; a cancelled drag is no tap either.
  v.touch(TouchPhase::kBegan, 12);
  v.touch(TouchPhase::kMoved, 200);
  v.touch(TouchPhase::kCancelled, 200);
  EXPECT_EQ(v.listener.loops.back(), (std::pair<int64_t, int64_t>{12800, 13800}));
  EXPECT_EQ(v.listener.positions.size(), 1u);
  // Hidden, the loop's handles take no touch.
  v.view.hideLoopMarker();
  v.touch(TouchPhase::kBegan, 128);
  v.touch(TouchPhase::kEnded, 128);
  EXPECT_EQ(v.listener.positions.back(), 12800);
}

}  // namespace
