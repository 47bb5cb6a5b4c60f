#include "ui/kvz/KVZGraphics.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>

namespace {
// Painting happens on the main thread only.
QPainter* gCurrent = nullptr;
}  // namespace

QPainter* KVZGraphicsGetCurrentContext() {
  return gCurrent;
}

double KVZGraphicsDevicePixelRatio(const QPainter& painter) {
  // QWidget::render redirects a widget's painter into the target, so ask the engine's device.
  const QPaintEngine* engine = painter.paintEngine();
  const QPaintDevice* device = engine && engine->paintDevice() ? engine->paintDevice() : painter.device();
  return device ? device->devicePixelRatio() : 1.0;
}

KVZPaintScope::KVZPaintScope(QPainter* painter) : previous_(gCurrent) {
  gCurrent = painter;
}

KVZPaintScope::~KVZPaintScope() {
  gCurrent = previous_;
}
