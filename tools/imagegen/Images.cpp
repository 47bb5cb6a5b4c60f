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
  };
  return table;
}

}  // namespace imagegen
