#pragma once
// A progress bar in the LCD look: an outlined face in the LCD background with its filled part in
// the foreground colour. The fill's width is a plain function of the width and the progress.

#include <QWidget>

namespace fenz::media {

// The filled width of a bar width wide at progress (clamped to 0..1; anything not a number is 0).
double progressFillWidth(double width, double progress);

class LcdProgressView : public QWidget {
  Q_OBJECT

 public:
  explicit LcdProgressView(QWidget* parent = nullptr);

  double progress() const { return progress_; }
  void setProgress(double progress);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  double progress_ = 0.0;
};

}  // namespace fenz::media

using LcdProgressView = fenz::media::LcdProgressView;
