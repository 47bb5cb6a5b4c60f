#include "app/screens/ScreenRegistry.h"

namespace fenz {

// One line per screen the program has: registerScreen(ScreenSlot::kPerform, [](MainViewController& m) {...}).
void registerBuiltScreens() {}

}  // namespace fenz
