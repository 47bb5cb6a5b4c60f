#pragma once
// What a keyboard asks its owner (the main screen controller): the instrument to address
// (InstrumentDelegate), the performer this keyboard plays and whether it is the transposing
// keyboard. Asked on the main thread, the instrument at every press and move, the performer at
// every press.

#include "ui/page/InstrumentDelegate.h"

class KeyboardView;

class KeyboardDelegate : public InstrumentDelegate {
 public:
  virtual int getPerformerIdxForKeyboardView(KeyboardView* view) = 0;
  virtual bool isTransPerformer(KeyboardView* view) = 0;
};
