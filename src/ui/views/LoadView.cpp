/*
 * Feeds the current clock samples to the load meter and paints its filtered result; drawing itself
 * takes no measurement, so the bar shows the last updateInfo.
 */
#include "ui/views/LoadView.h"

#include <QPainter>

#include "common/FenzLog.h"
#include "ui/kvz/KVZGraphics.h"

LoadView::LoadView(QWidget* parent) : KVZView(parent) {}

void LoadView::startMonitoring() {
  fenz::ui::loadMeterStart(meter_, fenz::ui::wallClockNow(), fenz::ui::processCpuTimeNow());
}

void LoadView::stopMonitoring() {
  if (!infoTimer_) return;
  infoTimer_.reset();
  meter_.pct = meter_.filt = 0.0;
}

void LoadView::updateInfo() {
  fenz::ui::loadMeterUpdate(meter_, fenz::ui::wallClockNow(), fenz::ui::processCpuTimeNow());
  FenzLog("Load %.3f %.3f", meter_.pct, meter_.filt);
}

void LoadView::drawRect(const QRectF&) {
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p) return;
  const QRectF b = bounds();
  p->fillRect(b, Qt::black);
  const double h = meter_.filt * b.height();
  // The bar hangs from the bottom edge: a filtered load of 0.25 in a view 200 high fills the
  // lowest 50.
  p->fillRect(QRectF(b.x(), b.bottom() - h, b.width(), h), Qt::blue);
}
