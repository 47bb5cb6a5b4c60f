#pragma once
// The base of the parameter controls (knob, stepper, slider, toggle, switch): a value 0..1 shown
// as text through the parameter's display function, a title, a default, discrete steps, and a
// target told of every user change. A control starts unbound and blank; its page binds it.
//
// The title is not copied: the rack's parameter names live for the process. The display text is
// formatted into the control's own buffer, without allocation. The target is not owned.

#include "engine/core/AudioParam.h"
#include "ui/kvz/KVZView.h"
#include "ui/paint/Image.h"

class FenzTarget;

class FenzControl : public KVZView {
  Q_OBJECT

 public:
  explicit FenzControl(QWidget* parent = nullptr);

  float value() const { return value_; }
  // value := v, the display text follows, and the control redisplays.
  virtual void setValue(float v);
  float defaultValue() const { return defaultValue_; }
  void setDefaultValue(float v) { defaultValue_ = v; }

  bool discreteSteps() const { return discreteSteps_; }
  int numSteps() const { return numSteps_; }
  // Discrete with n positions.
  virtual void setDiscreteSteps(int n);
  // Continuous again (a slot rebound to a continuous parameter).
  virtual void setContinuous();

  const char* title() const { return title_; }
  void setTitle(const char* title);
  AudioParamDisplayFunction displayFunction() const { return displayFunction_; }
  void setDisplayFunction(AudioParamDisplayFunction f) { displayFunction_ = f; }
  const char* valueStr() const { return valueStr_; }

  // ceil(height x 14 / 96) unless set.
  int fontSize() const { return fontSize_; }
  void setFontSize(int size);
  double titleX() const { return titleX_; }

  FenzTarget* target() const { return target_; }
  void setTarget(FenzTarget* target) { target_ = target; }

 protected:
  // The title in white, centred, its baseline 8 points above the bottom edge.
  void drawTitle(const QRectF& rect);
  // The display function's text for the current value into valueStr.
  void formatValue();
  void resizeEvent(QResizeEvent* e) override;

  fenz::ui::Image valueBack_;
  char valueStr_[kDisplayTextLen] = {};

 private:
  float value_ = 0.0f;
  float defaultValue_ = 0.0f;
  bool discreteSteps_ = false;
  int numSteps_ = 5;
  const char* title_ = nullptr;
  bool needsRecalcTitleLength_ = true;
  AudioParamDisplayFunction displayFunction_ = nullptr;
  int fontSize_ = 1;
  bool fontSizeSet_ = false;
  double titleX_ = 0.0;
  FenzTarget* target_ = nullptr;
};
