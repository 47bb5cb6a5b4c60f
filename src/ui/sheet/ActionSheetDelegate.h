#pragma once
// What an action sheet tells its owner when it goes: the index of the button chosen and its title.
// Esc and a click outside the panel count as the cancel button (index -1 and an empty title when
// the sheet has none).

#include <QString>

class ActionSheet;

class ActionSheetDelegate {
 public:
  virtual ~ActionSheetDelegate() = default;
  // The sheet is off the screen already and is deleted once this returns.
  virtual void actionSheet(ActionSheet* sheet, int buttonIndex, const QString& buttonTitle) = 0;
};
