#pragma once
// The knob. It turns with a finger around its centre (or, in vertical mode, with a drag up or
// down: "Knob Vertical Mode"), within a sweep that depends on its step count, snapping a discrete
// knob to its steps; a double tap sets the default. It handles at most one move per 0.05 s and
// tells the target the value on every handled move, at the end of a touch and after a double tap.
//
// Drawing, bottom to top: the knob body and the value plate, the title, the index turned to the
// shown angle about the centre (0 straight up), the value text. Without a title it draws nothing.

#include "ui/controls/FenzButtonVal.h"
#include "ui/controls/FenzControl.h"
#include "ui/controls/KnobMath.h"
#include "ui/controls/MoveThrottle.h"

namespace fenz {
class Settings;
}

class FenzButton : public FenzControl {
  Q_OBJECT

 public:
  static constexpr char kVerticalModeKey[] = "Knob Vertical Mode";
  static constexpr double kMoveInterval = 0.05;
  static void registerDefaults(fenz::Settings& settings);

  explicit FenzButton(QWidget* parent = nullptr);

  void setValue(float v) override;
  void setDiscreteSteps(int n) override;
  void setContinuous() override;

  // The table's angle of a point around the knob's centre.
  float calcAngle(QPointF p) const;
  void updateAngle(QPointF p);
  void applyConstraintsAndCalcValue();
  void adaptLayer();

  float angle() const { return angle_; }
  float displayAngle() const { return displayAngle_; }
  float minAngle() const { return sweep_.minAngle; }
  float maxAngle() const { return sweep_.maxAngle; }
  bool isVertical() const { return isVertical_; }
  void setVertical(bool on) { isVertical_ = on; }
  bool minMaxConstraint() const { return minMaxConstraint_; }
  void setMinMaxConstraint(bool on) { minMaxConstraint_ = on; }
  double lastTouchTime() const { return throttle_.last(); }

  void touchesBegan(const fenz::ui::TouchEvent& e) override;
  void touchesMoved(const fenz::ui::TouchEvent& e) override;
  void touchesEnded(const fenz::ui::TouchEvent& e) override;
  void touchesCancelled(const fenz::ui::TouchEvent& e) override;

 protected:
  void drawRect(const QRectF& rect) override;

 private:
  void report();

  fenz::ui::Image knob_;         // the turning index
  fenz::ui::Image knobShaddow_;  // the body
  FenzButtonVal valLayer_;
  float angle_ = 0.0f;
  float displayAngle_ = 0.0f;
  float lastTouchAngle_ = 0.0f;
  bool minMaxConstraint_ = true;
  fenz::ui::knob::Sweep sweep_ = fenz::ui::knob::kContinuousSweep;
  fenz::ui::MoveThrottle throttle_{kMoveInterval};
  bool isVertical_ = false;
  float deltaY_ = 0.0f;
  double lastY_ = 0.0;
};
