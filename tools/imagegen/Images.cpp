#include "imagegen/Images.h"

#include <QPainter>

#include "imagegen/Artwork.h"
#include "ui/DeviceFamily.h"
#include "ui/views/PrepareGeometry.h"

namespace imagegen {

namespace {

QSize familySize(fenz::ui::DeviceFamily f) {
  const fenz::ui::FamilySize s = fenz::ui::familyWindowSize(f);
  return {s.width, s.height};
}

}  // namespace

const std::vector<ImageSpec>& imageTable() {
  using fenz::ui::DeviceFamily;
  static const std::vector<ImageSpec> table = {
      {"knob_base", {96, 96}, drawKnobBase},
      {"knob_index", {96, 96}, drawKnobIndex},
      {"value_back", {96, 96}, drawValueBack},
      {"switch_on", {96, 96}, [](QPainter& p, QSizeF s) { drawSwitch(p, s, true); }},
      {"switch_off", {96, 96}, [](QPainter& p, QSizeF s) { drawSwitch(p, s, false); }},
      // The start-up picture of each family, behind the progress bar of that family.
      {"Default-Landscape", familySize(DeviceFamily::kTablet),
       [](QPainter& p, QSizeF s) { drawStartup(p, s, fenz::ui::prepareBarFrame(DeviceFamily::kTablet)); }},
      {"Default-Landscape~phone", familySize(DeviceFamily::kPhone),
       [](QPainter& p, QSizeF s) { drawStartup(p, s, fenz::ui::prepareBarFrame(DeviceFamily::kPhone)); }},
      {"credits", {440, 240}, drawCredits},
      // The keyboard and its lit keys, stretched over the keyboard's widths (tablet 2000 to 3700 points,
      // phone 1150 to 1900) and its key band: 31 white keys of a whole, even number of points, so that
      // every strip of the lit keys, black ones at half a key's offset included, starts on a pixel.
      {"Keys", {31 * 78, 300}, drawKeys},
      {"Keys~phone", {31 * 44, 136}, drawKeys},
      {"Keys2", {31 * 78, 300}, drawKeysDown},
      {"Keys2~phone", {31 * 44, 136}, drawKeysDown},
  };
  return table;
}

}  // namespace imagegen
