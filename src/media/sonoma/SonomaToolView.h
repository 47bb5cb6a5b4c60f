#pragma once
// The panel of the copy/paste kit's tools: 480 x 320 points, an LCD panel with the kit's name and
// the tool's, its lines of text, a progress bar and a row of buttons at the bottom. Touches on it
// stay on it (the overlay behind closes the tool when touched). The layout is a plain function, so
// it is tested without a window.

#include <QLabel>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <vector>

#include "ui/kvz/KVZView.h"
#include "ui/lcd/DigiButton.h"

namespace fenz::media {

struct ToolLayout {
  QRectF panel;                 // the whole tool
  QRectF title;                 // "Sonoma Pasteboard"
  QRectF subtitle;              // "Copy Audio", "Paste Audio"
  QRectF body;                  // the tool's own lines (or its list)
  QRectF status;                // one or two lines of what happens
  QRectF progress;              // the bar
  std::vector<QRectF> buttons;  // the bottom row, left to right
};
// The layout of a tool of that size with buttonCount buttons in its bottom row.
ToolLayout sonomaToolLayout(QSizeF size, int buttonCount);

class SonomaToolView : public KVZView {
  Q_OBJECT

 public:
  SonomaToolView(const QString& subtitle, const QStringList& buttons, QWidget* parent = nullptr);

  DigiButton* button(int index) const;
  QLabel* bodyLabel() const { return body_; }
  QLabel* statusLabel() const { return status_; }
  // 0..1; below 0 hides the bar.
  void setProgress(double progress);
  double progress() const { return progress_; }
  const ToolLayout& layout() const { return layout_; }

  void touchesBegan(const fenz::ui::TouchEvent&) override {}

 protected:
  void drawRect(const QRectF& rect) override;
  void resizeEvent(QResizeEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void layOut();

  QString subtitle_;
  ToolLayout layout_;
  QPointer<QLabel> body_;
  QPointer<QLabel> status_;
  std::vector<QPointer<DigiButton>> buttons_;
  double progress_ = -1;
};

}  // namespace fenz::media
