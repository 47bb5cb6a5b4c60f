/*
 * Registers a maker for each of the two editor slots; a maker ignores its argument and returns a
 * new controller without parent.
 */
#include "app/screens/editor/EditorScreens.h"

#include "app/screens/ScreenRegistry.h"
#include "app/screens/editor/EditViewController2.h"

namespace fenz {

void registerEditorScreens() {
  registerScreen(ScreenSlot::kEdit, [](MainViewController&) -> BaseViewController* { return new EditViewController; });
  registerScreen(ScreenSlot::kEdit2,
                 [](MainViewController&) -> BaseViewController* { return new EditViewController2; });
}

}  // namespace fenz
