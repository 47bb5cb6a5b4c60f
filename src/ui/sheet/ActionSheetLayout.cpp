/*
 * Computes the panel, title and button rectangles from the host's size. The height is summed first
 * so the panel can be centred, then the same gaps are walked downwards to place each part, so the
 * sum and the walk must change together.
 */
#include "ui/sheet/ActionSheetLayout.h"

#include <algorithm>
#include <cmath>

namespace fenz::ui::sheet {

float panelWidth(DeviceFamily family, float hostWidth) {
  const float wanted = family == DeviceFamily::kPhone ? 300.0f : 380.0f;
  // Keeps a margin of kPadding on both sides, and never goes negative on a tiny host.
  return std::max(0.0f, std::min(wanted, hostWidth - 2.0f * kPadding));
}

SheetLayout layoutSheet(DeviceFamily family, float hostWidth, float hostHeight, int titleLines, int buttonCount,
                        bool hasCancel) {
  SheetLayout out;
  titleLines = std::clamp(titleLines, 0, kMaxTitleLines);
  buttonCount = std::max(0, buttonCount);
  hasCancel = hasCancel && buttonCount > 0;
  const float width = panelWidth(family, hostWidth);
  const float titleHeight = static_cast<float>(titleLines) * kTitleLine;
  const float gapAfterTitle = titleLines > 0 && buttonCount > 0 ? kTitleGap : 0.0f;
  const float cancelGap = hasCancel && buttonCount > 1 ? kCancelGap : 0.0f;
  // The last button's inset below its face is part of the bottom padding.
  const float buttons = static_cast<float>(buttonCount) * kButtonPitch - (buttonCount > 0 ? kButtonInset : 0.0f);
  // Two title lines and three buttons with a cancel: 14 + 38 + 10 + 116 + 8 + 14 = 200. In a host
  // 480 high the panel starts at 140 and the buttons at 202, 244 and 294.
  const float height = kPadding + titleHeight + gapAfterTitle + buttons + cancelGap + kPadding;
  // Whole points, so the panel's outline and the faces fall on pixels.
  out.panel = {std::round((hostWidth - width) / 2.0f), std::round(std::max(0.0f, (hostHeight - height) / 2.0f)), width,
               height};
  const float left = out.panel.x + kPadding;
  const float inner = width - 2.0f * kPadding;
  out.title = {left, out.panel.y + kPadding, inner, titleHeight};
  float y = out.title.bottom() + gapAfterTitle;
  for (int i = 0; i < buttonCount; ++i) {
    if (hasCancel && i == buttonCount - 1) y += cancelGap;
    out.buttons.push_back({left, y, inner + kButtonInset, kButtonPitch});
    y += kButtonPitch;
  }
  return out;
}

bool isOutsidePanel(const SheetLayout& layout, ModelPoint p) {
  const ModelRect& r = layout.panel;
  // The right and bottom edges count as outside, as the first points past the panel.
  return p.x < r.x || p.y < r.y || p.x >= r.right() || p.y >= r.bottom();
}

}  // namespace fenz::ui::sheet
