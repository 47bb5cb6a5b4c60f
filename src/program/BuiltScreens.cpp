#include "app/main/MainViewController.h"
#include "app/screens/ScreenRegistry.h"
#include "app/screens/editor/EditorScreens.h"
#include "app/screens/keys/KeysViewController.h"
#include "app/screens/perform/PerformViewController.h"
#include "app/screens/perform/XYViewController.h"
#include "app/screens/settings/SettingsViewController.h"
#include "app/screens/sound/ITunesPatchViewController.h"
#include "app/screens/sound/SoundViewController.h"
#include "media/library/MediaViewController.h"
#include "media/soundcloud/SoundCloudPanels.h"
#include "media/tape/TapeViewController.h"

namespace fenz {

// One line per screen the program has: registerScreen(ScreenSlot::kPerform, [](MainViewController& m) {...}).
void registerBuiltScreens() {
  registerScreen(ScreenSlot::kPerform,
                 [](MainViewController&) -> BaseViewController* { return new PerformViewController; });
  registerScreen(ScreenSlot::kXY, [](MainViewController&) -> BaseViewController* { return new XYViewController; });
  registerScreen(ScreenSlot::kKeys, [](MainViewController&) -> BaseViewController* { return new KeysViewController; });
  registerEditorScreens();
  registerScreen(ScreenSlot::kSettings,
                 [](MainViewController&) -> BaseViewController* { return new SettingsViewController; });
  // The sound page and the patch-file list.
  registerScreen(ScreenSlot::kSounds,
                 [](MainViewController&) -> BaseViewController* { return new SoundViewController; });
  registerScreen(ScreenSlot::kPatchFiles, [](MainViewController& m) -> BaseViewController* {
    return new ITunesPatchViewController(m.mediaDir());
  });
  registerScreen(ScreenSlot::kTape, [](MainViewController&) -> BaseViewController* { return new TapeViewController; });
  registerScreen(ScreenSlot::kMedia,
                 [](MainViewController& m) -> BaseViewController* { return new MediaViewController(m); });
  // The sound-sharing service: its client, which the delegate makes from the settings when first
  // asked, and the media screen's upload and import panels behind the login gate.
  media::registerSoundCloud();
}

}  // namespace fenz
