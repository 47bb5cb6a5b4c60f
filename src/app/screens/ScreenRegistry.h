#pragma once
// The screens the main screen can show, by slot, each made by a factory that its own part of the
// program registers at start-up (registerBuiltScreens). A slot without a factory is a screen not
// built yet: the main screen's call to show it does nothing and logs once, and its menu button is
// disabled.

#include <functional>

class BaseViewController;
class MainViewController;

namespace fenz {

enum class ScreenSlot {
  kPerform,
  kKeys,
  kXY,
  kTape,
  kSounds,
  kSettings,
  kMedia,
  kPatchFiles,
  kEdit,   // the sound editor (the phone's, and the tablet's first)
  kEdit2,  // the tablet's second editor, in the right-hand panel
};
inline constexpr int kScreenSlots = 10;

// Makes the screen's controller for the main screen; the main screen owns what it answers.
using ScreenFactory = std::function<BaseViewController*(MainViewController& main)>;

void registerScreen(ScreenSlot slot, ScreenFactory factory);
// Forgets every factory (tests).
void clearScreenRegistry();
bool isScreenBuilt(ScreenSlot slot);
// The new controller, or null when the slot has no factory.
BaseViewController* makeScreen(ScreenSlot slot, MainViewController& main);

// Registers the factory of every screen the program has. Each screen's part adds its line.
void registerBuiltScreens();

}  // namespace fenz
