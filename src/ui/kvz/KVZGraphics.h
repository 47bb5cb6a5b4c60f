#pragma once
// The painter of the paintEvent in progress. KVZView's paintEvent opens a KVZPaintScope around
// drawRect, so drawing code that is handed no painter (helpers shared by several views) finds it
// with KVZGraphicsGetCurrentContext(). Scopes nest (a view painting another into an image).

class QPainter;

// The current view's painter, or null outside a paintEvent.
QPainter* KVZGraphicsGetCurrentContext();

// The ratio of device pixels to points of what the painter paints on: 2 on a HiDPI screen or into
// a 2x image, whatever widget the painter was opened on.
double KVZGraphicsDevicePixelRatio(const QPainter& painter);

class KVZPaintScope {
 public:
  explicit KVZPaintScope(QPainter* painter);
  ~KVZPaintScope();
  KVZPaintScope(const KVZPaintScope&) = delete;
  KVZPaintScope& operator=(const KVZPaintScope&) = delete;

 private:
  QPainter* previous_;
};
