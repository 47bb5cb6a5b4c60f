#include "media/sonoma/HideView.h"

#include <QPainter>

#include "ui/kvz/KVZGraphics.h"

namespace fenz::media {

namespace {
// The night ground of the program's pictures, so the screen behind stays in sight.
const QColor kVeil(33, 36, 70, 170);
}  // namespace

HideView::HideView(const QRect& frame, Cancel cancel, QWidget* parent) : KVZView(parent), cancel_(std::move(cancel)) {
  setObjectName(QStringLiteral("hideView"));
  setGeometry(frame);
}

void HideView::touchesBegan(const fenz::ui::TouchEvent&) {
  if (cancel_) cancel_();
}

void HideView::drawRect(const QRectF&) {
  KVZGraphicsGetCurrentContext()->fillRect(rect(), kVeil);
}

}  // namespace fenz::media
