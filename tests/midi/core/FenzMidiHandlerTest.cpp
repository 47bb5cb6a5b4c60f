// The controller mapping from the current sound and the settings, against a real rack: the
// registered defaults of the main screen's table, the sound's parameter references, and targets
// that name nothing.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "common/FenzLog.h"
#include "host/rack/RackTestKit.h"
#include "midi/core/FenzMidiHandler.h"
#include "midi/core/RackMidiHost.h"
#include "platform/settings/Settings.h"
#include "support/TempDir.h"

namespace fenz::test {
namespace {

// The main screen's rows that the mapping reads, as the application registers them.
void registerMidiDefaults(Settings& s) {
  s.registerDefaults({{"X Controller v2", std::string("12")},
                      {"Y Controller v2", std::string("13")},
                      {"Perf1 Controller v2", std::string("14")},
                      {"Perf2 Controller v2", std::string("15")},
                      {"Perf3 Controller v2", std::string("16")},
                      {"Perf4 Controller v2", std::string("17")},
                      {"Performance Parameter 1", std::string("15")},
                      {"Performance Parameter 2", std::string("55")},
                      {"Performance Parameter 3", std::string("58")},
                      {"Performance Parameter 4", std::string("7")},
                      {"Performance Group 1", std::string("0")},
                      {"Performance Group 2", std::string("0")},
                      {"Performance Group 3", std::string("0")},
                      {"Performance Group 4", std::string("1")}});
}

struct Mapping {
  int controller, param, group;
  bool operator==(const Mapping&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Mapping& m) {
  return os << "cc " << m.controller << " -> " << m.param << "/" << m.group;
}

std::vector<Mapping> mappings() {
  std::vector<Mapping> v;
  for (int n = 0; n < 128; ++n)
    if (MidiHandler::isMapped(n)) v.push_back({n, MidiHandler::mappedParamIdx(n), MidiHandler::mappedGroupIdx(n)});
  return v;
}

class FenzMidiHandlerTest : public testing::Test {
 protected:
  FenzMidiHandlerTest() : settings(dir.file("FenzSynth.ini")), host(rig.rack, &clockOf, &rig) {
    registerMidiDefaults(settings);
    FenzMidiHandler::setMappingSource(
        &host, [this] { return instrument; }, &settings);
  }
  ~FenzMidiHandlerTest() override {
    FenzMidiHandler::setMappingSource(nullptr, nullptr, nullptr);
    MidiHandler::initializeMappings();
  }
  static int64_t clockOf(void* r) { return static_cast<RackRig*>(r)->clock.load(); }
  void setRef(int param, float value) { rig.rack.setParamIdx(param, 0, value, 0); }

  TempDir dir;
  Settings settings;
  RackRig rig;
  RackMidiHost host;
  int instrument = 0;
};

TEST_F(FenzMidiHandlerTest, TheRegisteredDefaultsAndTheSoundsReferences) {
  setRef(67, *AudioParamRefEncode(1, 7));   // the wheel drives DelayMix (0.507)
  setRef(68, *AudioParamRefEncode(0, 15));  // X: VcfCutOff
  setRef(69, *AudioParamRefEncode(0, 16));  // Y: VcfResonance
  FenzMidiHandler::initializeMappings();
  EXPECT_EQ(mappings(), (std::vector<Mapping>{
                            {1, 7, 1},    // modulation wheel
                            {12, 15, 0},  // X
                            {13, 16, 0},  // Y
                            {14, 15, 0},  // knob 1 VcfCutOff
                            {15, 55, 0},  // knob 2 Env1Attack
                            {16, 58, 0},  // knob 3 Env1Release
                            {17, 7, 1},   // knob 4 DelayMix
                        }));
}

TEST_F(FenzMidiHandlerTest, StoredNumbersReplaceTheDefaultsAndALaterMappingWins) {
  settings.setInteger("X Controller v2", 1);  // the same number as the wheel: X is mapped later
  settings.setInteger("Perf2 Controller v2", 30);
  settings.setInteger("Performance Parameter 2", 2);
  settings.setInteger("Performance Group 2", 1);
  setRef(67, *AudioParamRefEncode(0, 71));
  setRef(68, *AudioParamRefEncode(0, 72));
  setRef(69, *AudioParamRefEncode(0, 60));
  FenzMidiHandler::refreshMappings();
  const std::vector<Mapping> m = mappings();
  EXPECT_EQ(m[0], (Mapping{1, 72, 0}));
  EXPECT_NE(std::find(m.begin(), m.end(), Mapping{30, 2, 1}), m.end());
  EXPECT_FALSE(MidiHandler::isMapped(15)) << "the knob's old number is free again";
}

// Targets come from outside (a sound from a patch file, a hand-edited settings file): one that
// names no parameter leaves its controller unmapped instead of becoming a write on the render
// thread.
TEST_F(FenzMidiHandlerTest, TargetsThatNameNothingLeaveTheirControllerUnmapped) {
  setRef(67, 0.9f);                                     // group 1, parameter 400: none
  setRef(68, *AudioParamRefEncode(0, 72));              // fine
  setRef(69, 0.0999f);                                  // group 0, parameter 100: none
  settings.setInteger("Performance Parameter 1", 300);  // group 0 has 73
  settings.setInteger("Performance Group 3", 2);        // a group a reference cannot name
  settings.setInteger("Perf4 Controller v2", 500);      // not a controller: reads as the default 17
  FenzMidiHandler::refreshMappings();
  EXPECT_EQ(mappings(), (std::vector<Mapping>{{12, 72, 0}, {15, 55, 0}, {16, 58, 0}, {17, 7, 1}}));
}

TEST_F(FenzMidiHandlerTest, TheCurrentInstrumentIsAsked) {
  instrument = 2;  // no instrument there: its references name nothing
  FenzMidiHandler::refreshMappings();
  EXPECT_TRUE(mappings().empty());
}

// The render thread applies a controller while the main thread rebuilds the table (every program
// selection): a wheel mapped before and after is mapped at every moment in between.
TEST_F(FenzMidiHandlerTest, MidiThreadsNeverSeeTheWheelUnmappedDuringARefresh) {
  setRef(67, *AudioParamRefEncode(1, 7));
  FenzMidiHandler::initializeMappings();
  ASSERT_TRUE(MidiHandler::isMapped(1));
  std::atomic<bool> stop{false};
  std::atomic<int> reads{0}, unmapped{0};
  std::thread reader([&] {
    while (!stop.load(std::memory_order_acquire)) {
      if (!MidiHandler::isMapped(1)) unmapped.fetch_add(1, std::memory_order_relaxed);
      reads.fetch_add(1, std::memory_order_relaxed);
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (reads.load() == 0 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  for (int n = 0; n < 2000 && unmapped.load() == 0; ++n) FenzMidiHandler::refreshMappings();
  stop.store(true, std::memory_order_release);
  reader.join();
  EXPECT_GT(reads.load(), 0) << "the reader ran";
  EXPECT_EQ(unmapped.load(), 0);
  EXPECT_EQ(MidiHandler::mappedParamIdx(1), 7);
  EXPECT_EQ(MidiHandler::mappedGroupIdx(1), 1);
}

TEST_F(FenzMidiHandlerTest, DebugMappingsLogsEveryMappedController) {
  FenzLogStart(dir.path().c_str(), false);
  MidiHandler::initializeMappings();
  MidiHandler::enableMapping(14, 15, 0);
  MidiHandler::enableMapping(17, 7, 1);
  MidiHandler::debugMappings();
  const std::string log = FenzLogReadTail().value_or("");
  FenzLogShutdown();
  EXPECT_NE(log.find("cc 14 mapped YES param 15 group 0"), std::string::npos) << log;
  EXPECT_NE(log.find("cc 17 mapped YES param 7 group 1"), std::string::npos) << log;
}

}  // namespace
}  // namespace fenz::test
