#pragma once
// Registers the sound editors: the phone's one and the tablet's first (ScreenSlot::kEdit), and
// the tablet's second (kEdit2).

namespace fenz {

void registerEditorScreens();

}  // namespace fenz
