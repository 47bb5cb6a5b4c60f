#pragma once
// The X/Y pad: a puck that a finger moves over the pad's area, its two values driving two
// parameters of the current instrument (x grows to the right, y upwards), each written with
// source 0 and sent as its MIDI controller ("X Controller v2", "Y Controller v2"). A touch that
// begins within 50 points of the area takes the puck; a single tap jumps it there 0.15 s later
// unless a second tap follows, and a double tap puts both parameters back to their values in the
// program as loaded. One finger drives it: the touch that began first, until it ends.
//
// The two targets come from parameter references inside the sound (outside data), decoded by the
// rack: an axis whose reference names nothing is neither read nor written. The area's geometry is
// in XYPadMath; the ground under it is part of the screen's background.

#include <QPointer>
#include <map>
#include <memory>
#include <optional>

#include "host/rack/AudioParamRef.h"
#include "ui/controls/XYPadMath.h"
#include "ui/kvz/KVZView.h"
#include "ui/paint/Image.h"
#include "ui/time/UiClock.h"
#include "ui/touch/FollowedTouch.h"

class KVZViewController;

namespace fenz::ui {
class ParameterRack;
}

class XYView : public KVZView {
  Q_OBJECT

 public:
  static constexpr char kXControllerKey[] = "X Controller v2";
  static constexpr char kYControllerKey[] = "Y Controller v2";

  explicit XYView(QWidget* parent = nullptr);
  ~XYView() override;

  // The pad's values, 0..1 (y is 1 at the top).
  float valueX() const { return x_; }
  float valueY() const { return y_; }
  // Stores both and moves the puck; sends nothing.
  void setXY(float x, float y);
  // Both targets back to their values in the program as loaded, shown and sent.
  void restoreDefault();
  // The puck to the point (kept within the area), and both values sent.
  void updateFromPoint(QPointF p);
  // A tap's delayed jump: updateFromPoint, and the touch is no longer followed.
  void updateFromValue(QPointF p);

  std::optional<AudioParamRef> xTarget() const { return xTarget_; }
  std::optional<AudioParamRef> yTarget() const { return yTarget_; }
  void setTargets(std::optional<AudioParamRef> x, std::optional<AudioParamRef> y);

  // The rack it writes to (the shared rack unless given; not owned) and the main screen, which
  // names the current instrument.
  void setRack(fenz::ui::ParameterRack* rack) { rack_ = rack; }
  void setMainViewController(KVZViewController* main) { mainViewController_ = main; }

  // The pad's area in the view now (the tablet's follows the view's size).
  fenz::ui::xypad::Area area() const;
  QPointF puckCentre() const;
  bool active() const { return active_; }
  // Taps whose jump is still to come.
  int pendingJumps() const { return static_cast<int>(jumps_.size()); }

  void touchesBegan(const fenz::ui::TouchEvent& e) override;
  void touchesMoved(const fenz::ui::TouchEvent& e) override;
  void touchesEnded(const fenz::ui::TouchEvent& e) override;
  void touchesCancelled(const fenz::ui::TouchEvent& e) override;

 protected:
  void drawRect(const QRectF& rect) override;

 private:
  int currentInstrument() const;
  void send();
  void cancelJumps();

  float x_ = 0.5f;
  float y_ = 0.5f;
  fenz::ui::Image xyImage_;
  bool active_ = false;
  std::optional<AudioParamRef> xTarget_;
  std::optional<AudioParamRef> yTarget_;
  fenz::ui::ParameterRack* rack_;
  QPointer<KVZViewController> mainViewController_;
  fenz::ui::FollowedTouch touch_;
  std::map<int, std::unique_ptr<fenz::ui::UiTimer>> jumps_;
  int nextJump_ = 0;
};
