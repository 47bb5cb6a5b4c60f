/*
 * Registers the keyboard's default settings and reads them back checked, so that a stored value
 * cannot put the width step or the scroll position out of range. Registration comes before
 * reading, because the two switches are read with no fallback given here.
 */
#include "ui/keyboard/KeyboardSettings.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/settings/Settings.h"
#include "ui/keyboard/KeyboardGeometry.h"

namespace fenz::ui {

namespace {
// These two have to agree with the texts "2" and "3" registered below; they serve only when there
// are no settings.
constexpr float kMainScrollDefault = 2.0f;
constexpr float kDualScrollDefault = 3.0f;
}  // namespace

void registerKeyboardDefaults(Settings& settings) {
  settings.registerDefaults({
      {kKeyboardSizeKey, std::string("1")},
      {kUseVelocityKey, std::string("YES")},
      {kKeyboardLockKey, std::string("NO")},
      {kKeyboardScrollPositionKey, std::string("2")},
      {kDualKeyboardScrollPositionKey, std::string("3")},
  });
}

float storedScrollPosition(float position) {
  // Out of range gives 0, not the nearest end: 10 stays 10, but 10.5 becomes 0.
  return std::isfinite(position) && position >= 0.0f && position <= 10.0f ? position : 0.0f;
}

KeyboardPrefs readKeyboardPrefs(const Settings* settings, KeyboardKind kind) {
  KeyboardPrefs prefs;
  if (!settings) {
    prefs.scrollPosition = kind == KeyboardKind::kDual ? kDualScrollDefault : kMainScrollDefault;
    return prefs;
  }
  constexpr int kAny = std::numeric_limits<int>::max();
  prefs.widthIdx = clampKeyboardWidthIdx(settings->integerForKey(kKeyboardSizeKey, -kAny, kAny));
  prefs.useVelocity = settings->boolForKey(kUseVelocityKey);
  prefs.locked = settings->boolForKey(kKeyboardLockKey);
  // Read as text: the float reader would turn "nan" or "-1" into the registered default, where a
  // position out of range must count as 0.
  const auto stored = Settings::parseFloat(settings->stringForKey(defaultScrollName(kind)));
  prefs.scrollPosition = stored ? storedScrollPosition(*stored) : 0.0f;
  return prefs;
}

}  // namespace fenz::ui
