#include "app/screens/ScreenRegistry.h"
#include "app/screens/keys/KeysViewController.h"
#include "app/screens/perform/PerformViewController.h"
#include "app/screens/perform/XYViewController.h"
#include "media/tape/TapeViewController.h"

namespace fenz {

// One line per screen the program has: registerScreen(ScreenSlot::kPerform, [](MainViewController& m) {...}).
void registerBuiltScreens() {
  registerScreen(ScreenSlot::kPerform,
                 [](MainViewController&) -> BaseViewController* { return new PerformViewController; });
  registerScreen(ScreenSlot::kXY, [](MainViewController&) -> BaseViewController* { return new XYViewController; });
  registerScreen(ScreenSlot::kKeys, [](MainViewController&) -> BaseViewController* { return new KeysViewController; });
  registerScreen(ScreenSlot::kTape, [](MainViewController&) -> BaseViewController* { return new TapeViewController; });
}

}  // namespace fenz
