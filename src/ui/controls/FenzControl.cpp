/*
 * Holds what the controls share: setValue stores the value, reformats the text and asks for a
 * redisplay, while title, font and size changes mark the title's position stale, and the next
 * drawTitle measures it again.
 */
#include "ui/controls/FenzControl.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "ui/kvz/KVZGraphics.h"
#include "ui/paint/Fonts.h"

FenzControl::FenzControl(QWidget* parent) : KVZView(parent), valueBack_(fenz::ui::Image::named("value_back.png")) {
  fontSize_ = static_cast<int>(std::ceil(height() * 14.0 / 96.0));
}

void FenzControl::setValue(float v) {
  value_ = v;
  formatValue();
  setNeedsDisplay();
}

// With no display function bound the buffer keeps its last text; binding one changes nothing shown
// until the next setValue.
void FenzControl::formatValue() {
  if (displayFunction_) displayFunction_(value_, valueStr_, sizeof valueStr_);
}

void FenzControl::setDiscreteSteps(int n) {
  discreteSteps_ = true;
  numSteps_ = n;
}

void FenzControl::setContinuous() {
  discreteSteps_ = false;
}

void FenzControl::setTitle(const char* title) {
  title_ = title;
  needsRecalcTitleLength_ = true;
  setNeedsDisplay();
}

void FenzControl::setFontSize(int size) {
  fontSize_ = size;
  // From here on resizes leave the font size alone.
  fontSizeSet_ = true;
  needsRecalcTitleLength_ = true;
  setNeedsDisplay();
}

void FenzControl::resizeEvent(QResizeEvent* e) {
  // Forms size a control after making it: the title's size follows the control's height.
  if (!fontSizeSet_) fontSize_ = static_cast<int>(std::ceil(e->size().height() * 14.0 / 96.0));
  // The centred x depends on the width too, so it goes stale even when the font size was fixed by
  // setFontSize.
  needsRecalcTitleLength_ = true;
  KVZView::resizeEvent(e);
}

void FenzControl::drawTitle(const QRectF& rect) {
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p || !title_) return;
  const QString text = QString::fromUtf8(title_);
  const QFont font = fenz::ui::interfaceFont(fontSize_, true);
  if (needsRecalcTitleLength_) {
    titleX_ = rect.x() + (rect.width() - QFontMetricsF(font).horizontalAdvance(text)) / 2.0;
    needsRecalcTitleLength_ = false;
  }
  p->setFont(font);
  p->setPen(Qt::white);
  p->drawText(QPointF(titleX_, rect.height() - 8.0), text);
}
