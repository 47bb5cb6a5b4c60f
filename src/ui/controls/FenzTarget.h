#pragma once

class FenzControl;

// How a parameter control reports each user change to its page (never to the engine itself).
class FenzTarget {
 public:
  virtual ~FenzTarget() = default;
  virtual void setValue(float value, FenzControl* sender) = 0;
  virtual void incValueFrom(FenzControl* sender) = 0;
  virtual void decValueFrom(FenzControl* sender) = 0;
  virtual void toggleValueFrom(FenzControl* sender) = 0;
};
