#include "midi/core/FenzMidiHandler.h"

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "platform/settings/Settings.h"

namespace {

std::mutex sourceMutex;
MidiHost* mappingHost = nullptr;
std::function<int()> currentInstrumentOf;
fenz::Settings* mappingSettings = nullptr;

constexpr int kModWheelController = 1;
constexpr int kModWheelRefParam = 67;
constexpr int kXRefParam = 68;
constexpr int kYRefParam = 69;
constexpr int kMaxParamIndex = 499;  // the largest a reference can name

// A controller number from the settings; the settings screen keeps them within 0..31, and one
// outside 0..127 (a hand-edited file) reads as the registered default.
int controllerSetting(fenz::Settings& s, const std::string& key) {
  return s.integerForKey(key, 0, 127);
}

void mapReference(MidiHandler::MappingTable& table, MidiHost& host, int instrument, int controller, int refParam) {
  const float r = host.getParamIdx(refParam, 0, instrument);
  if (const std::optional<AudioParamRef> ref = host.decodeParamRef(r, instrument))
    table.enable(static_cast<uint8_t>(controller), ref->param, ref->group);
}

// The table the current sound and the settings ask for; empty without a source.
MidiHandler::MappingTable buildMappings() {
  MidiHandler::MappingTable table;
  std::lock_guard<std::mutex> g(sourceMutex);
  fenz::Settings* settings = mappingSettings ? mappingSettings : fenz::Settings::shared();
  if (!mappingHost || !settings) return table;
  MidiHost& host = *mappingHost;
  const int i = currentInstrumentOf ? currentInstrumentOf() : 0;

  mapReference(table, host, i, kModWheelController, kModWheelRefParam);
  mapReference(table, host, i, controllerSetting(*settings, "X Controller v2"), kXRefParam);
  mapReference(table, host, i, controllerSetting(*settings, "Y Controller v2"), kYRefParam);
  for (int n = 1; n <= 4; ++n) {
    const int controller = controllerSetting(*settings, "Perf" + std::to_string(n) + " Controller v2");
    const int param = settings->integerForKey("Performance Parameter " + std::to_string(n), 0, kMaxParamIndex);
    const int group = settings->integerForKey("Performance Group " + std::to_string(n), 0, kParamRefGroups - 1);
    // The pair must name a parameter of the current sound, as a reference would.
    const std::optional<float> asRef = AudioParamRefEncode(group, param);
    if (!asRef) continue;
    if (const std::optional<AudioParamRef> ref = host.decodeParamRef(*asRef, i);
        ref && *ref == AudioParamRef{group, param})
      table.enable(static_cast<uint8_t>(controller), param, group);
  }
  return table;
}

}  // namespace

void FenzMidiHandler::setMappingSource(MidiHost* host, std::function<int()> currentInstrument,
                                       fenz::Settings* settings) {
  std::lock_guard<std::mutex> g(sourceMutex);
  mappingHost = host;
  currentInstrumentOf = std::move(currentInstrument);
  mappingSettings = settings;
}

void FenzMidiHandler::initializeMappings() {
  refreshMappings();  // it writes every controller's word
}

// The table is built first and published whole: the render thread, applying a controller
// meanwhile, finds its old mapping or its new one, never an empty table half refilled.
void FenzMidiHandler::refreshMappings() {
  MidiHandler::setMappings(buildMappings());
}
