#pragma once

class DigiSlider;

// Told every value the user drags a DigiSlider to.
class DigiSliderTarget {
 public:
  virtual ~DigiSliderTarget() = default;
  virtual void setValue(float value, DigiSlider* sender) = 0;
};
