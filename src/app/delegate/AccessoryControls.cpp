/*
 * Looks up accessory controllers in a fixed table with one action column per device family, and
 * does the wrap-around arithmetic for stepping through programs.
 */
#include "app/delegate/AccessoryControls.h"

#include "app/device/MainDefaults.h"

namespace fenz {

namespace {
struct Row {
  int controller;
  AccessoryAction phone, tablet;
};
constexpr Row kControls[] = {
    {80, AccessoryAction::kShowPerform, AccessoryAction::kShowAmp},
    {81, AccessoryAction::kTapeRecord, AccessoryAction::kTapeRecord},
    {82, AccessoryAction::kTapePlay, AccessoryAction::kTapePlay},
    {83, AccessoryAction::kShowEdit, AccessoryAction::kShowFilter},
    {84, AccessoryAction::kNextProgram, AccessoryAction::kNextProgram},
    {85, AccessoryAction::kPreviousProgram, AccessoryAction::kPreviousProgram},
};
}  // namespace

std::optional<AccessoryAction> accessoryActionFor(int controller, ui::DeviceFamily family) {
  // Any family other than kPhone takes the tablet column.
  for (const Row& r : kControls)
    if (r.controller == controller) return family == ui::DeviceFamily::kPhone ? r.phone : r.tablet;
  return std::nullopt;
}

int steppedProgram(int current, int delta) {
  constexpr int n = kMaxProgramIndex + 1;
  // The remainder of a negative number is negative in C++, hence the added n and second remainder:
  // from 0 with delta -1, -1 becomes 223; from 223 with delta 1, 224 becomes 0.
  return ((current + delta) % n + n) % n;
}

}  // namespace fenz
