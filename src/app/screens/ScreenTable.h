#pragma once
// The switchable screens of the main screen: how each is made (its class and forms), which menu
// button it lights, how high the phone's keyboard stands under it, its background, and what runs
// after the switch. On the tablet the perform, keys and X/Y screens are fixed parts of the layout
// and the rest show in the right-hand panel; on the phone one screen at a time stands above the
// keyboard.

#include "app/screens/MenuTable.h"
#include "ui/DeviceFamily.h"

namespace fenz {

enum class ScreenId { kPerform, kKeys, kXY, kTape, kSounds, kSettings, kMedia, kPatchFiles };
inline constexpr int kScreenCount = 8;

struct ScreenSpec {
  ScreenId id;
  const char* operation;   // the main screen's operation that shows it
  const char* className;   // the controller class
  const char* phoneForm;   // the interface form on the phone
  const char* tabletForm;  // on the tablet; null where the screen is part of the layout
  MenuRole litButton;
  int phoneKeysHeight;  // the keyboard's height under it on the phone; 0: no keyboard
  int backgroundIdx;
  bool showsKeysSubview;  // after the switch: the keys panel
  bool showsTapeSubview;  // after the switch: the tape panel
  bool updatesGui;        // after the switch: updateGuiFromParams too
  bool redrawsView;       // after the switch: the view is redrawn
};

const ScreenSpec& screenSpec(ScreenId id);

// The background of an index (0..6): on the phone the main view's, on the tablet the panel's own;
// null where the family has none (the tablet's 0 to 2).
const char* backgroundImageName(ui::DeviceFamily family, int index);
inline constexpr const char kTabletMainBackground[] = "back_main-iPad.png";

// Where a screen stands: the tablet's right-hand panel, and the phone's screen area under the
// menu. The sound editor's keyboard band on the phone and on a tablet.
inline constexpr int kTabletPanelX = 528;
inline constexpr int kTabletPanelY = 50;
inline constexpr int kTabletPanelHeight = 200;
inline constexpr int kPhoneScreenY = 40;
inline constexpr int kEditorKeysHeightPhone = 80;
inline constexpr int kEditorKeysHeightTablet = 375;
// The phone's keyboard while no screen stands above it.
inline constexpr int kPhoneDefaultKeysHeight = 156;

}  // namespace fenz
