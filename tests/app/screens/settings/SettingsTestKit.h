#pragma once
// What the settings pages' tests share: the family chosen, a fresh install's settings shared, the
// interface clock stepped by hand, a recording rack with the default sound's unison and reference
// values, and the MIDI mapping table cleared before and after (it is the process's).

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/support/AppTestKit.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "midi/core/FenzMidiHandler.h"
#include "midi/core/MidiHandler.h"
#include "ui/DeviceFamily.h"
#include "ui/support/FakeParameterRack.h"
#include "ui/support/FakeUiClock.h"
#include "ui/support/Families.h"

namespace fenz::test {

// The controllers the table maps now, as "cc -> param/group".
inline std::vector<std::string> mappedControllers() {
  std::vector<std::string> out;
  for (int n = 0; n < 128; ++n)
    if (MidiHandler::isMapped(n))
      out.push_back(std::to_string(n) + " -> " + std::to_string(MidiHandler::mappedParamIdx(n)) + "/" +
                    std::to_string(MidiHandler::mappedGroupIdx(n)));
  return out;
}

class SettingsPageTest : public testing::TestWithParam<ui::DeviceFamily> {
 protected:
  void SetUp() override {
    ui::setDeviceFamily(GetParam());
    Settings::setShared(&install.settings);
    MidiHandler::initializeMappings();
    // The default sound's values of what the pages read.
    rack.value(fzsynth::kUnisono, 0) = 0.0f;
    rack.value(fzsynth::kUnisonoDetune, 0) = 0.7f;
    rack.value(fzsynth::kUnisonoDelay, 0) = 0.4f;
    rack.value(fzsynth::kUnisonoPan, 0) = 0.8f;
    rack.value(fzsynth::kWheelParam, 0) = 0.015f;
    rack.value(fzsynth::kXParam, 0) = 0.001f;
    rack.value(fzsynth::kYParam, 0) = 0.007f;
    rack.value(fzsynth::kPitchBendInterval, 0) = 1.0f;
    rack.steps[{fzsynth::kPitchBendInterval, 0}] = 12;
  }
  void TearDown() override {
    FenzMidiHandler::setMappingSource(nullptr, nullptr, nullptr);
    MidiHandler::initializeMappings();
    Settings::setShared(nullptr);
    ui::setDeviceFamily(ui::DeviceFamily::kTablet);
  }
  bool phone() const { return GetParam() == ui::DeviceFamily::kPhone; }

  // A page as the settings screen makes it: this rack, its view loaded.
  template <class Page>
  std::unique_ptr<Page> makePage() {
    auto page = std::make_unique<Page>();
    page->setRack(&rack);
    page->view();
    return page;
  }

  FreshInstall install;
  FakeUiClock clock;
  FakeParameterRack rack;
};

}  // namespace fenz::test
