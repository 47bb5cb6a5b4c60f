#pragma once
// A bar slider in the LCD look: an outlined track with a translucent bar, vertical or
// horizontal, growing from an end or (centred) from the middle. Dragging moves the value by the
// distance dragged (the bar does not jump to the touch) and tells the target each step.
//
// The target is not owned: whoever sets it clears it before it goes (the owning control does).

#include "ui/kvz/KVZView.h"
#include "ui/lcd/DigiSliderTarget.h"
#include "ui/paint/DropShadow.h"

class DigiSlider : public KVZView {
  Q_OBJECT
  Q_PROPERTY(bool isVertical READ isVertical WRITE setIsVertical)
  Q_PROPERTY(bool isCentered READ isCentered WRITE setIsCentered)

 public:
  explicit DigiSlider(QWidget* parent = nullptr);
  DigiSlider(const QRectF& frame, QWidget* parent);

  float value() const { return value_; }
  // Lays the bar out for v, whatever v is (a drag keeps it within 0..1).
  void setValue(float v);
  bool isVertical() const { return isVertical_; }
  bool isCentered() const { return isCentered_; }
  void setIsVertical(bool on);
  void setIsCentered(bool on);
  DigiSliderTarget* target() const { return target_; }
  void setTarget(DigiSliderTarget* target) { target_ = target; }

  // Where the bar is now.
  QRectF barRect() const;

  void touchesBegan(const fenz::ui::TouchEvent& e) override;
  void touchesMoved(const fenz::ui::TouchEvent& e) override;

 protected:
  void drawRect(const QRectF& rect) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  float value_ = 0.75f;
  bool isVertical_ = true;
  bool isCentered_ = false;
  float lastX_ = 0.0f;
  float lastY_ = 0.0f;
  DigiSliderTarget* target_ = nullptr;
  fenz::ui::ShadowedFace track_;
};
