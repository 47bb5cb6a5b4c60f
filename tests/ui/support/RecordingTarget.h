#pragma once
// A FenzTarget that writes down what its controls report.

#include <string>
#include <vector>

#include "ui/controls/FenzTarget.h"

namespace fenz::test {

struct Report {
  std::string what;  // "set", "inc", "dec", "toggle"
  float value;
  FenzControl* sender;
};

class RecordingTarget : public FenzTarget {
 public:
  std::vector<Report> reports;
  void setValue(float v, FenzControl* s) override { reports.push_back({"set", v, s}); }
  void incValueFrom(FenzControl* s) override { reports.push_back({"inc", 0.0f, s}); }
  void decValueFrom(FenzControl* s) override { reports.push_back({"dec", 0.0f, s}); }
  void toggleValueFrom(FenzControl* s) override { reports.push_back({"toggle", 0.0f, s}); }
};

}  // namespace fenz::test
