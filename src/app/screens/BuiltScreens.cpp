#include "app/screens/ScreenRegistry.h"
#include "app/screens/keys/KeysViewController.h"

namespace fenz {

// One line per screen the program has: registerScreen(ScreenSlot::kPerform, [](MainViewController& m) {...}).
void registerBuiltScreens() {
  registerScreen(ScreenSlot::kKeys, [](MainViewController&) -> BaseViewController* { return new KeysViewController; });
}

}  // namespace fenz
