#pragma once
// The name a test case parameterised by the device family takes: "Phone" or "Tablet".

#include <gtest/gtest.h>

#include <string>

#include "ui/DeviceFamily.h"

namespace fenz::test {

inline std::string familyName(const testing::TestParamInfo<ui::DeviceFamily>& info) {
  return info.param == ui::DeviceFamily::kPhone ? "Phone" : "Tablet";
}

}  // namespace fenz::test
