#pragma once
// The pitch and modulation wheels. A vertical drag turns the wheel relative to where the finger
// lands (upwards raises the value); the mark travels with the value and the body alternates
// between two pictures at each step, so the wheel seems to turn. A spring-loaded wheel (the pitch
// wheel) returns to the middle when let go. At most one move per 0.05 s is handled; the release
// always counts. It tells its target the value on every handled move and at the release.
//
// One finger drives it: the touch that began first, until it ends (see FollowedTouch).
//
// Drawing: the body picture shown ("wheel_base.png" or "wheel_base2.png") over the bounds, then
// the mark ("wheel_index.png") in its frame. Travel and frame depend on the family (WheelMath).

#include "ui/controls/FenzControl.h"
#include "ui/controls/MoveThrottle.h"
#include "ui/controls/WheelMath.h"
#include "ui/touch/FollowedTouch.h"

class FenzWheel : public FenzControl {
  Q_OBJECT

 public:
  explicit FenzWheel(QWidget* parent = nullptr);

  // The value, and the mark moves to it.
  void setValue(float v) override;
  bool springBack() const { return springBack_; }
  void setSpringBack(bool on) { springBack_ = on; }

  // The finger is at y: the value follows the drag from the last place, the body steps.
  void updateFromTouches(float y);
  // The mark to the value, the body picture shown.
  void updateLayer();

  int imgIdx() const { return imgIdx_; }
  float minY() const { return travel_.minY; }
  float maxY() const { return travel_.maxY; }
  float lastY() const { return lastY_; }
  double lastTouchTime() const { return throttle_.last(); }
  // Where the mark is drawn now.
  QRectF markFrame() const;

  void touchesBegan(const fenz::ui::TouchEvent& e) override;
  void touchesMoved(const fenz::ui::TouchEvent& e) override;
  void touchesEnded(const fenz::ui::TouchEvent& e) override;
  void touchesCancelled(const fenz::ui::TouchEvent& e) override;

 protected:
  void drawRect(const QRectF& rect) override;

 private:
  void release(const fenz::ui::Touch& t);
  void report();

  fenz::ui::Image wheelImg_[2];
  fenz::ui::Image indexImg_;
  int imgIdx_ = 0;
  bool springBack_ = false;
  fenz::ui::wheel::Travel travel_;
  fenz::ui::wheel::MarkSize mark_;
  float lastY_ = 0.0f;
  fenz::ui::MoveThrottle throttle_{fenz::ui::wheel::kMoveInterval};
  fenz::ui::FollowedTouch touch_;
};
