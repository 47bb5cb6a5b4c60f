#include "imagegen/Images.h"

#include <QPainter>

#include "imagegen/Artwork.h"
#include "imagegen/EditorArtwork.h"
#include "imagegen/KeysArtwork.h"
#include "imagegen/MainArtwork.h"
#include "imagegen/MediaArtwork.h"
#include "imagegen/PerformArtwork.h"
#include "imagegen/SoundArtwork.h"
#include "imagegen/TapeArtwork.h"
#include "ui/DeviceFamily.h"
#include "ui/controls/WheelMath.h"
#include "ui/views/PrepareGeometry.h"

namespace imagegen {

namespace {

QSize familySize(fenz::ui::DeviceFamily f) {
  const fenz::ui::FamilySize s = fenz::ui::familyWindowSize(f);
  return {s.width, s.height};
}

// A background of the sound editor's page.
std::function<void(QPainter&, QSizeF)> editorBack(EditorPageArt page, bool tablet) {
  return [page, tablet](QPainter& p, QSizeF s) { drawEditorBackground(p, s, page, tablet); };
}

// A wheel of the family: its mark's travel and frame, with the mark's margin at either side and
// its travel's margin below as above.
QSize wheelSize(fenz::ui::DeviceFamily f) {
  const fenz::ui::wheel::Travel t = fenz::ui::wheel::travelFor(f);
  const fenz::ui::wheel::MarkSize m = fenz::ui::wheel::markFor(f);
  return {static_cast<int>(2 * m.x + m.w), static_cast<int>(t.maxY + m.h + t.minY)};
}

QSize markSize(fenz::ui::DeviceFamily f) {
  const fenz::ui::wheel::MarkSize m = fenz::ui::wheel::markFor(f);
  return {static_cast<int>(m.w), static_cast<int>(m.h)};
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
      // The main screen: the phone's backgrounds by screen, the tablet's and its panel's, the menu.
      {"back_perf", {480, 320}, [](QPainter& p, QSizeF s) { drawPhoneBackground(p, s, PhoneBackground::kPerform); }},
      {"back_digi_perf",
       {480, 320},
       [](QPainter& p, QSizeF s) { drawPhoneBackground(p, s, PhoneBackground::kDigiPerform); }},
      {"back_xy", {480, 320}, [](QPainter& p, QSizeF s) { drawPhoneBackground(p, s, PhoneBackground::kXY); }},
      {"back_digi", {480, 320}, [](QPainter& p, QSizeF s) { drawPhoneBackground(p, s, PhoneBackground::kDigi); }},
      {"back_media", {480, 320}, [](QPainter& p, QSizeF s) { drawPhoneBackground(p, s, PhoneBackground::kMedia); }},
      {"back_main-iPad", familySize(DeviceFamily::kTablet), drawTabletMain},
      {"back_digi-iPad", {496, 200}, [](QPainter& p, QSizeF s) { drawTabletPanel(p, s, false); }},
      {"back_media-iPad", {496, 200}, [](QPainter& p, QSizeF s) { drawTabletPanel(p, s, true); }},
      {"menu_button_on", {78, 40}, [](QPainter& p, QSizeF s) { drawMenuButton(p, s, true); }},
      {"menu_button_off", {78, 40}, [](QPainter& p, QSizeF s) { drawMenuButton(p, s, false); }},
      {"fenzsynth-icon", {256, 256}, drawIcon},
      // The sound editor: its page buttons (the phone's row, the tablet's column) and the pages'
      // backgrounds, the phone's over its whole screen, the tablet's over the editor the page
      // stands in (the first is 528 wide, the second 496).
      {"edit_on", {68, 40}, [](QPainter& p, QSizeF s) { drawEditButton(p, s, true); }},
      {"edit_off", {68, 40}, [](QPainter& p, QSizeF s) { drawEditButton(p, s, false); }},
      {"menu_button_on_blue", {56, 30}, [](QPainter& p, QSizeF s) { drawEditButton(p, s, true); }},
      {"menu_button_off_blue", {56, 30}, [](QPainter& p, QSizeF s) { drawEditButton(p, s, false); }},
      // The media library's play button: at rest and while a preview plays.
      {"new_on", {48, 27}, [](QPainter& p, QSizeF s) { drawPreviewButton(p, s, false); }},
      {"new_off", {48, 27}, [](QPainter& p, QSizeF s) { drawPreviewButton(p, s, true); }},
      {"back_amp", {480, 320}, editorBack(EditorPageArt::kAmp, false)},
      {"back_env-iPad", {528, 200}, editorBack(EditorPageArt::kEnv, true)},
      {"back_filter1", {480, 320}, editorBack(EditorPageArt::kFilter1, false)},
      {"back_filter1-iPad", {528, 200}, editorBack(EditorPageArt::kFilter1, true)},
      {"back_osc1", {480, 320}, editorBack(EditorPageArt::kOsc1, false)},
      {"back_osc1-iPad", {528, 200}, editorBack(EditorPageArt::kOsc1, true)},
      {"back_mod1", {480, 320}, editorBack(EditorPageArt::kMod1, false)},
      {"back_mod1-iPad", {528, 200}, editorBack(EditorPageArt::kMod1, true)},
      {"back_mod2", {480, 320}, editorBack(EditorPageArt::kMod2, false)},
      {"back_mod2-iPad", {496, 200}, editorBack(EditorPageArt::kMod2, true)},
      {"back_mod3", {480, 320}, editorBack(EditorPageArt::kMod3, false)},
      {"back_mod3-iPad", {496, 200}, editorBack(EditorPageArt::kMod3, true)},
      {"back_effect1", {480, 320}, editorBack(EditorPageArt::kEffect1, false)},
      {"back_effect1-iPad", {528, 200}, editorBack(EditorPageArt::kEffect1, true)},
      {"back_effect2", {496, 200}, editorBack(EditorPageArt::kEffect2, true)},
      {"back_effect2~phone", {480, 320}, editorBack(EditorPageArt::kEffect2, false)},
      // The perform screen: the wheels (a body per family, two pictures each) and their mark, the puck.
      {"wheel_base", wheelSize(DeviceFamily::kTablet), [](QPainter& p, QSizeF s) { drawWheelBase(p, s, false); }},
      {"wheel_base2", wheelSize(DeviceFamily::kTablet), [](QPainter& p, QSizeF s) { drawWheelBase(p, s, true); }},
      {"wheel_base~phone", wheelSize(DeviceFamily::kPhone), [](QPainter& p, QSizeF s) { drawWheelBase(p, s, false); }},
      {"wheel_base2~phone", wheelSize(DeviceFamily::kPhone), [](QPainter& p, QSizeF s) { drawWheelBase(p, s, true); }},
      {"wheel_index", markSize(DeviceFamily::kTablet), drawWheelIndex},
      {"wheel_index~phone", markSize(DeviceFamily::kPhone), drawWheelIndex},
      {"XY", {49, 49}, drawXYPuck},
      // The keyboard and its lit keys, stretched over the keyboard's widths (tablet 2000 to 3700 points,
      // phone 1150 to 1900) and its key band: 31 white keys of a whole, even number of points, so that
      // every strip of the lit keys, black ones at half a key's offset included, starts on a pixel.
      {"Keys", {31 * 78, 300}, drawKeys},
      {"Keys~phone", {31 * 44, 136}, drawKeys},
      {"Keys2", {31 * 78, 300}, drawKeysDown},
      {"Keys2~phone", {31 * 44, 136}, drawKeysDown},
      // The keys panel: the dual-mode and lock buttons' pictures, and the overview strip's keys at
      // the size of the strip's face on each family.
      {"dual_mode_image", {40, 32}, drawDualModeImage},
      {"slide_image", {40, 32}, drawSlideImage},
      {"lock_image", {40, 32}, drawLockImage},
      {"oct_overview_image", {278, 58}, drawOctOverviewImage},
      {"oct_overview_image~phone", {322, 20}, drawOctOverviewImage},
      // The patch-file list: the ground its rows stand on, at the size of the list's place in the
      // tablet's and the phone's form.
      {"patch_list_well", {472, 142}, drawPatchListWell},
      {"patch_list_well~phone", {456, 222}, drawPatchListWell},
      // The tape panel: the corner of the recording view's loop handles (10 points across, 15 down).
      {"loop_handle", {10, 15}, drawLoopHandle},
  };
  return table;
}

}  // namespace imagegen
