#pragma once
// The tablet's second sound editor, in the right-hand panel. It is an editor like the first; being
// another class is what keeps it from pairing itself: only the first shows the related page in
// the second.

#include "app/screens/editor/EditViewController.h"

class EditViewController2 : public EditViewController {
  Q_OBJECT

 public:
  using EditViewController::EditViewController;
};
