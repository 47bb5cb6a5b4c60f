/*
 * Keeps one factory per slot in a shared table that registration fills and makeScreen calls; an
 * empty entry means no screen.
 */
#include "app/screens/ScreenRegistry.h"

#include <array>

namespace fenz {

namespace {
// Built on first use, so registering from another file's static initializer would still find it
// constructed.
std::array<ScreenFactory, kScreenSlots>& factories() {
  static std::array<ScreenFactory, kScreenSlots> f;
  return f;
}
}  // namespace

void registerScreen(ScreenSlot slot, ScreenFactory factory) {
  factories()[static_cast<size_t>(slot)] = std::move(factory);
}

void clearScreenRegistry() {
  for (ScreenFactory& f : factories()) f = nullptr;
}

bool isScreenBuilt(ScreenSlot slot) {
  return static_cast<bool>(factories()[static_cast<size_t>(slot)]);
}

BaseViewController* makeScreen(ScreenSlot slot, MainViewController& main) {
  const ScreenFactory& f = factories()[static_cast<size_t>(slot)];
  return f ? f(main) : nullptr;
}

}  // namespace fenz
