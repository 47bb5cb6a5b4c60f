#pragma once
// A processor-load meter: a blue bar rising from the bottom of a black field by the filtered
// load. Nothing refreshes it on its own: start-up shows it and removes it again, and a refresh
// would write a "Load" line into the program log at every tick. updateInfo measures once.

#include <memory>

#include "ui/kvz/KVZView.h"
#include "ui/time/UiClock.h"
#include "ui/views/LoadMeter.h"

class LoadView : public KVZView {
  Q_OBJECT

 public:
  explicit LoadView(QWidget* parent = nullptr);

  void startMonitoring();
  void stopMonitoring();
  // Measures, logs "Load <pct> <filt>" and keeps the filtered load for the next drawing.
  void updateInfo();

  double pct() const { return meter_.pct; }
  double filt() const { return meter_.filt; }
  bool hasInfoTimer() const { return infoTimer_ != nullptr; }

 protected:
  void drawRect(const QRectF& rect) override;

 private:
  fenz::ui::LoadMeter meter_;
  std::unique_ptr<fenz::ui::UiTimer> infoTimer_;
};
