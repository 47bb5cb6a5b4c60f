#pragma once
// The main screen's menu: eight positions, each given a role by device family. The phone's menu
// switches every screen; the tablet keeps perform, keys and X/Y in view and has save and compare
// in their place, and its first two positions carry nothing.

#include <optional>

#include "ui/DeviceFamily.h"

namespace fenz {

enum class MenuRole { kEdit, kPerform, kKeys, kXY, kSound, kSave, kCompare, kTape, kSettings, kAbout };
inline constexpr int kMenuRoleCount = 10;
inline constexpr int kMenuPositions = 8;

struct MenuEntry {
  MenuRole role;
  const char* title;  // as shown, two blanks first
};

// The role at position 0..7 (button1 to button8), or none.
std::optional<MenuEntry> menuEntry(ui::DeviceFamily family, int position);

// The position that carries a role on the family, or -1.
int menuPosition(ui::DeviceFamily family, MenuRole role);

}  // namespace fenz
