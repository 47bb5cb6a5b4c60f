#pragma once
// The keyboard's settings: their keys, their registered defaults, and the checked readings of what
// the (hand-editable) settings file holds.

#include <string_view>

namespace fenz {
class Settings;
}

namespace fenz::ui {

constexpr std::string_view kKeyboardSizeKey = "Keyboard Size";
constexpr std::string_view kUseVelocityKey = "Use Velocity";
constexpr std::string_view kKeyboardLockKey = "Keyboard Lock";
constexpr std::string_view kKeyboardScrollPositionKey = "Keyboard Scroll Position";
constexpr std::string_view kDualKeyboardScrollPositionKey = "Dual Keyboard Scroll Position";

// The main keyboard and the second (dual) one store their scroll positions apart.
enum class KeyboardKind { kMain, kDual };
constexpr std::string_view defaultScrollName(KeyboardKind kind) {
  return kind == KeyboardKind::kDual ? kDualKeyboardScrollPositionKey : kKeyboardScrollPositionKey;
}

// "Keyboard Size" 1, "Use Velocity" YES, "Keyboard Lock" NO, the scroll positions 2 and 3.
void registerKeyboardDefaults(Settings& settings);

// A stored scroll position, in octaves from the low end: below 0, above 10, not a number or
// infinite counts as 0.
float storedScrollPosition(float position);

// What set-up reads.
struct KeyboardPrefs {
  int widthIdx = 1;
  bool useVelocity = true;
  bool locked = false;
  float scrollPosition = 0.0f;
};
// From the settings: the width step clamped into 0..3, the scroll position checked as above (text
// that is no number counts as 0 too). Without settings, the registered defaults.
KeyboardPrefs readKeyboardPrefs(const Settings* settings, KeyboardKind kind);

}  // namespace fenz::ui
