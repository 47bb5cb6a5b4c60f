#pragma once
// What the perform and X/Y screen tests share: the family chosen, a fresh install's settings
// shared, the interface clock stepped by hand, and a recording rack that also notes every
// parameter it is asked for.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "app/support/AppTestKit.h"
#include "ui/DeviceFamily.h"
#include "ui/support/FakeParameterRack.h"
#include "ui/support/FakeUiClock.h"
#include "ui/support/Families.h"

namespace fenz::test {

class ReadingRack : public FakeParameterRack {
 public:
  std::vector<Key> reads;
  float getParamIdx(int p, int g, int i) override {
    reads.push_back({p, g, i});
    return FakeParameterRack::getParamIdx(p, g, i);
  }
  bool wasRead(int p, int g, int i = 0) const {
    for (const Key& k : reads)
      if (k == Key{p, g, i}) return true;
    return false;
  }
};

class PerformScreenTest : public testing::TestWithParam<ui::DeviceFamily> {
 protected:
  void SetUp() override {
    ui::setDeviceFamily(GetParam());
    Settings::setShared(&install.settings);
  }
  void TearDown() override {
    Settings::setShared(nullptr);
    ui::setDeviceFamily(ui::DeviceFamily::kTablet);
  }
  bool phone() const { return GetParam() == ui::DeviceFamily::kPhone; }

  FreshInstall install;
  FakeUiClock clock;
  ReadingRack rack;
};

}  // namespace fenz::test
