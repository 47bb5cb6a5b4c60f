#pragma once
// An on/off switch: each touch flips it and tells the target the new value. Drawn only once it
// has a title: its on or off picture, then the title.

#include "ui/controls/FenzControl.h"

class FenzSwitch : public FenzControl {
  Q_OBJECT

 public:
  explicit FenzSwitch(QWidget* parent = nullptr);

  bool inTouch() const { return inTouch_; }

  void touchesBegan(const fenz::ui::TouchEvent& e) override;
  void touchesEnded(const fenz::ui::TouchEvent& e) override;
  void touchesCancelled(const fenz::ui::TouchEvent& e) override;

 protected:
  void drawRect(const QRectF& rect) override;

 private:
  fenz::ui::Image switchOnImg_;
  fenz::ui::Image switchOffImg_;
  bool inTouch_ = false;
};
