#pragma once
// A bar slider bound to a parameter: its DigiSlider fills it and reports to it, and it reports to
// its target. It shows no display text.

#include "ui/controls/FenzControl.h"
#include "ui/lcd/DigiSliderTarget.h"

class DigiSlider;

class FenzDigiSlider : public FenzControl, public DigiSliderTarget {
  Q_OBJECT

 public:
  explicit FenzDigiSlider(QWidget* parent = nullptr);
  ~FenzDigiSlider() override;

  void setValue(float v) override;
  // From its own slider only.
  void setValue(float v, DigiSlider* sender) override;
  void setVertical(bool on);
  void setCentered(bool on);
  DigiSlider* slider() const { return slider_; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  DigiSlider* slider_;
};
