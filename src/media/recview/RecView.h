#pragma once
// The tape panel's overview strip: an audio take as a min/max waveform, or a MIDI take as a small
// piano roll; a record progress bar while a take records; a play line during playback; the loop
// area with a draggable handle at each end. It is an LCD button (its face and frame), drawn on
// inside the face.
//
// A tap reports its position and a handle drag the loop's new bounds to the listener, in frames
// from the start of the data shown (RecViewListener). The take is read once when it is handed
// over (setWaveData, setSeqData): the view keeps a reduction of it and no pointer into the tape
// or the sequencer. The waveform or the piano roll is drawn once per take, with the LCD shadow;
// the play line, the progress bar and the loop area are drawn over it at each paint, so the tape
// panel's timers repaint only the columns the line leaves and enters. Main thread only.

#include <cstdint>

#include "media/recview/PianoRoll.h"
#include "media/recview/RecViewGeometry.h"
#include "media/recview/RecViewListener.h"
#include "media/recview/WaveOverview.h"
#include "ui/lcd/DigiButton.h"
#include "ui/paint/DropShadow.h"
#include "ui/paint/Image.h"

struct SeqPart;

class RecView : public DigiButton {
  Q_OBJECT

 public:
  explicit RecView(QWidget* parent = nullptr);

  // Not owned; the owner clears it before it goes.
  RecViewListener* listener() const { return listener_; }
  void setListener(RecViewListener* listener) { listener_ = listener; }

  // ---- what it shows
  // An audio take: frames of interleaved samples of `channels` channels (null or no frames: only
  // the centre line). Wave mode; the progress bar goes.
  void setWaveData(const float* data, int channels, int64_t frames);
  // A MIDI take: the part's notes, with 0.75 s of room after the last event at sampleRate. A part
  // without events (or none) draws nothing and keeps the step size. MIDI mode; the progress bar
  // goes.
  void setSeqData(SeqPart* part, double sampleRate);
  // The record progress 0..1; shows the bar (and, while it shows, only its outline is drawn).
  void setRecordProgress(float progress);
  // The play line at a frame, or hidden with -1.
  void setLinePos(int64_t frame);
  // The loop area between two frame offsets, kept on the face.
  void showLoopMarker(int64_t left, int64_t right);
  void hideLoopMarker();

  // ---- its state (tests and the tape panel)
  fenz::media::RecGeometry geometry() const;
  bool waveMode() const { return waveMode_; }
  double framesPerOverviewStep() const { return framesPerOverviewStep_; }
  // One overview step per point column of the face, as the last take was reduced.
  int overviewDataLength() const { return overviewDataLength_; }
  const fenz::media::WaveOverview& overview() const { return overview_; }
  const fenz::media::RollData& roll() const { return roll_; }
  bool progressShown() const { return progressShown_; }
  QRectF progressBarRect() const;
  int linePos() const { return linePos_; }
  bool loopShown() const { return loopShown_; }
  const fenz::media::LoopMarker& loopMarker() const { return loop_; }
  fenz::media::LoopHandle draggedHandle() const { return dragged_; }

  // ---- touches: a tap reports its position; a touch near a handle drags it
  void touchesBegan(const fenz::ui::TouchEvent& e) override;
  void touchesMoved(const fenz::ui::TouchEvent& e) override;
  void touchesEnded(const fenz::ui::TouchEvent& e) override;
  void touchesCancelled(const fenz::ui::TouchEvent& e) override;

 protected:
  void drawRect(const QRectF& rect) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void startInteractionAt(double x);
  void continueInteractionAt(double x);
  void endInteractionAt(double x);
  void drawContent(QPainter& p) const;
  void drawLoop(QPainter& p) const;
  void contentChanged();
  void updateLayer(const QRectF& r);

  RecViewListener* listener_ = nullptr;
  int overviewDataLength_ = 1;
  double framesPerOverviewStep_ = 1.0;
  bool waveMode_ = true;
  fenz::media::WaveOverview overview_;
  fenz::media::RollData roll_;
  bool progressShown_ = false;
  double progress_ = 0.0;
  int linePos_ = -1;
  bool loopShown_ = false;
  fenz::media::LoopMarker loop_;
  fenz::media::LoopHandle dragged_ = fenz::media::LoopHandle::kNone;
  fenz::ui::ShadowedFace content_;
  fenz::ui::Image handleImage_;
};
