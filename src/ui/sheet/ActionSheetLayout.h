#pragma once
// Where an action sheet's parts stand over the view it is shown in: a panel centred on the view,
// its title on up to three lines at the top, then one button under the other, the cancel button
// last after a small gap. Buttons are LCD buttons, whose face is their frame less the inset at the
// right and the bottom, so a button's frame is an inset wider and higher than its face; faces line
// up with the title's edges. Pure functions of the sizes, so the layout tests without a window.

#include <vector>

#include "ui/DeviceFamily.h"
#include "ui/ModelGeometry.h"

namespace fenz::ui::sheet {

inline constexpr float kPadding = 14.0f;      // between the panel's edge and its contents
inline constexpr float kTitleLine = 19.0f;    // one line of the title
inline constexpr float kTitleGap = 10.0f;     // between the title and the first button
inline constexpr float kButtonInset = 10.0f;  // the LCD button's room for its shadow
inline constexpr float kButtonFace = 32.0f;   // a button's face
inline constexpr float kButtonPitch = kButtonFace + kButtonInset;
inline constexpr float kCancelGap = 8.0f;  // the cancel button stands apart from the others
inline constexpr int kMaxTitleLines = 3;

// The panel's width on a family's main view (narrower when the view is).
float panelWidth(DeviceFamily family, float hostWidth);

struct SheetLayout {
  ModelRect panel;
  ModelRect title;                 // empty height without a title
  std::vector<ModelRect> buttons;  // the buttons' frames, in index order
};

// buttonCount buttons, the last of them the cancel button when hasCancel; titleLines 0 (no title)
// to kMaxTitleLines.
SheetLayout layoutSheet(DeviceFamily family, float hostWidth, float hostHeight, int titleLines, int buttonCount,
                        bool hasCancel);

// Whether a point of the host view lies outside the panel (a click there dismisses the sheet).
bool isOutsidePanel(const SheetLayout& layout, ModelPoint p);

}  // namespace fenz::ui::sheet
