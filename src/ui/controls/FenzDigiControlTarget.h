#pragma once

// Told when the value of a stepper is touched, with the touch's time in seconds (tap tempo).
class FenzDigiControlTarget {
 public:
  virtual ~FenzDigiControlTarget() = default;
  virtual void tapAt(double timestamp) = 0;
};
