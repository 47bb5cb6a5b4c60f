#pragma once

#include <string>

class DigiSelect;

// What a DigiSelect shows and does: it never changes a value itself, it asks its target.
class DigiSelectTarget {
 public:
  virtual ~DigiSelectTarget() = default;
  virtual std::string getValueString(DigiSelect* sender) = 0;
  virtual void incValue(DigiSelect* sender) = 0;
  virtual void decValue(DigiSelect* sender) = 0;
  virtual void didSelect(DigiSelect* sender) = 0;
};
