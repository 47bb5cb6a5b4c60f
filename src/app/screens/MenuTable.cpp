/*
 * Answers which entry a menu position carries on a device family, and where a role stands, from
 * one constant table. The search by role goes through the lookup by position, so the two cannot
 * disagree.
 */
#include "app/screens/MenuTable.h"

namespace fenz {

namespace {
struct Row {
  std::optional<MenuEntry> phone, tablet;
};
// clang-format off
constexpr Row kMenu[kMenuPositions] = {
    {MenuEntry{MenuRole::kEdit, "  Edit"},     std::nullopt},
    {MenuEntry{MenuRole::kPerform, "  Perf"},  std::nullopt},
    {MenuEntry{MenuRole::kKeys, "  Keyb"},     MenuEntry{MenuRole::kSave, "  Save"}},
    {MenuEntry{MenuRole::kXY, "  XY"},         MenuEntry{MenuRole::kCompare, "  Cmp"}},
    {MenuEntry{MenuRole::kSound, "  Snd"},     MenuEntry{MenuRole::kSound, "  Load"}},
    {MenuEntry{MenuRole::kTape, "  Tape"},     MenuEntry{MenuRole::kTape, "  Tape"}},
    {MenuEntry{MenuRole::kSettings, "  Sys"},  MenuEntry{MenuRole::kSettings, "  Sys"}},
    {MenuEntry{MenuRole::kAbout, "  Info"},    MenuEntry{MenuRole::kAbout, "  Info"}},
};
// clang-format on
}  // namespace

std::optional<MenuEntry> menuEntry(ui::DeviceFamily family, int position) {
  if (position < 0 || position >= kMenuPositions) return std::nullopt;
  return family == ui::DeviceFamily::kPhone ? kMenu[position].phone : kMenu[position].tablet;
}

// Scans from position 0 up, so a role placed twice on a family would answer its first position. On
// the tablet kSave gives 2, while kKeys has no entry there and gives -1.
int menuPosition(ui::DeviceFamily family, MenuRole role) {
  for (int i = 0; i < kMenuPositions; ++i)
    if (auto e = menuEntry(family, i); e && e->role == role) return i;
  return -1;
}

}  // namespace fenz
