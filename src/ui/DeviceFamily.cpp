#include "ui/DeviceFamily.h"

#include <atomic>

namespace fenz::ui {

namespace {
// Read by the render thread's loop work too, so the choice is an atomic.
std::atomic<DeviceFamily> gFamily{DeviceFamily::kTablet};
}  // namespace

DeviceFamily deviceFamily() {
  return gFamily.load(std::memory_order_relaxed);
}

void setDeviceFamily(DeviceFamily family) {
  gFamily.store(family, std::memory_order_relaxed);
}

const char* formSuffix() {
  return isTablet() ? "-iPad" : "";
}

}  // namespace fenz::ui
