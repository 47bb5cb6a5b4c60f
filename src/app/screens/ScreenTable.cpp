/*
 * Holds the fixed description of each switchable screen and the background images those
 * descriptions point to by index. A caller takes a screen's row by its id, then passes the row's
 * backgroundIdx with the device family to get the image name. Everything is constant data, so the
 * references and pointers handed out stay valid.
 */
#include "app/screens/ScreenTable.h"

namespace fenz {

namespace {
// clang-format off
constexpr ScreenSpec kScreens[kScreenCount] = {
    {ScreenId::kPerform, "showPerformView", "PerformViewController", "PerformView", nullptr,
     MenuRole::kPerform, 156, 0, false, false, true, false},
    {ScreenId::kKeys, "showKeysView", "KeysViewController", "KeysView", nullptr,
     MenuRole::kKeys, 156, 1, true, false, true, false},
    {ScreenId::kXY, "showXYView", "XYViewController", "XYView", nullptr,
     MenuRole::kXY, 156, 2, false, false, true, false},
    {ScreenId::kTape, "showTapeView", "TapeViewController", "TapeView", "TapeView-iPad",
     MenuRole::kTape, 156, 3, false, true, true, false},
    {ScreenId::kSounds, "showSoundView", "SoundViewController", "SoundsView", "SoundsView",
     MenuRole::kSound, 80, 4, false, false, false, false},
    {ScreenId::kSettings, "showSettingsView", "SettingsViewController", "SettingsView", "SettingsView",
     MenuRole::kSettings, 80, 5, false, false, false, false},
    {ScreenId::kMedia, "showMediaView", "MediaViewController", "MediaView", "MediaView-iPad",
     MenuRole::kTape, 0, 6, false, false, false, true},
    {ScreenId::kPatchFiles, "showITunesView", "ITunesPatchViewController", "iTunesPatchView", "iTunesPatchView-iPad",
     MenuRole::kSound, 0, 6, false, false, false, true},
};
// Both background arrays are indexed by backgroundIdx and need kBackgrounds entries each. Eight
// screens share seven indexes: the media and patch file screens both use 6.
constexpr const char* kPhoneBackgrounds[] = {"back_perf.png", "back_digi_perf.png", "back_xy.png",
                                             "back_digi_perf.png", "back_digi.png", "back_digi.png",
                                             "back_media.png"};
constexpr const char* kTabletBackgrounds[] = {nullptr, nullptr, nullptr, "back_digi-iPad.png",
                                              "back_digi-iPad.png", "back_digi-iPad.png", "back_media-iPad.png"};
// clang-format on
constexpr int kBackgrounds = 7;
}  // namespace

// The id is used directly as the row number, so the rows must stand in ScreenId's order; a row's
// own id field is not checked.
const ScreenSpec& screenSpec(ScreenId id) {
  return kScreens[static_cast<int>(id)];
}

const char* backgroundImageName(ui::DeviceFamily family, int index) {
  if (index < 0 || index >= kBackgrounds) return nullptr;
  return family == ui::DeviceFamily::kPhone ? kPhoneBackgrounds[index] : kTabletBackgrounds[index];
}

}  // namespace fenz
