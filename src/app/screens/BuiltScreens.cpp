#include "app/screens/ScreenRegistry.h"
#include "app/screens/editor/EditorScreens.h"

namespace fenz {

// One line per screen the program has: registerScreen(ScreenSlot::kPerform, [](MainViewController& m) {...}).
void registerBuiltScreens() {
  registerEditorScreens();
}

}  // namespace fenz
