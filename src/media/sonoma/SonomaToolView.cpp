/*
 * Computes the panel's rectangles from its size and number of buttons, then uses them both to
 * place the child widgets and to paint. The constructor makes the labels and buttons first, and
 * layOut fills layout_ from sonomaToolLayout then and on every resize. Titles, frame, rule and
 * progress bar are painted in drawRect from that same layout_, while the body, status and buttons
 * are widgets that draw themselves.
 */
#include "media/sonoma/SonomaToolView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "media/sonoma/SonomaKit.h"
#include "ui/kvz/KVZGraphics.h"
#include "ui/lcd/DigiColor.h"
#include "ui/paint/Fonts.h"
#include "ui/paint/PixelGrid.h"

namespace fenz::media {

namespace {

constexpr double kPadding = 16.0;
constexpr double kTitleHeight = 26.0;
constexpr double kSubtitleHeight = 20.0;
constexpr double kButtonHeight = 34.0;
constexpr double kButtonGap = 10.0;
constexpr double kStatusHeight = 36.0;
constexpr double kProgressHeight = 10.0;
constexpr double kGap = 8.0;

QString labelStyle(bool bold, int size) {
  const QColor fg = DigiColor::foregroundColor();
  return QStringLiteral(
             "QLabel { color: %1; background: transparent; font-family: \"Liberation Sans\"; "
             "font-size: %2px; font-weight: %3; }")
      .arg(fg.name())
      .arg(size)
      .arg(bold ? QStringLiteral("bold") : QStringLiteral("normal"));
}

}  // namespace

// Title and subtitle are stacked from the top, buttons, progress and status from the bottom, and
// the body gets what is left. For 480 x 320 the subtitle ends at 58, the buttons start at 270, the
// progress bar at 252 and the status at 212, so the body runs from 66 to 204.
ToolLayout sonomaToolLayout(QSizeF size, int buttonCount) {
  ToolLayout l;
  l.panel = QRectF(QPointF(0, 0), size);
  const double inner = size.width() - 2 * kPadding;
  l.title = QRectF(kPadding, kPadding - 4, inner, kTitleHeight);
  l.subtitle = QRectF(kPadding, l.title.bottom(), inner, kSubtitleHeight);
  const double buttonsTop = size.height() - kPadding - kButtonHeight;
  l.progress = QRectF(kPadding, buttonsTop - kGap - kProgressHeight, inner, kProgressHeight);
  l.status = QRectF(kPadding, l.progress.top() - kGap / 2 - kStatusHeight, inner, kStatusHeight);
  // In a panel too low for all the parts the body shrinks to height 0 rather than going negative.
  l.body = QRectF(kPadding, l.subtitle.bottom() + kGap, inner,
                  std::max(0.0, l.status.top() - kGap - (l.subtitle.bottom() + kGap)));
  // At least 1, so that no buttons does not divide by zero. Two buttons in the inner width of 448
  // get floor((448 - 10) / 2) = 219 each, at x 16 and 245, ending at 464, one padding from the
  // edge.
  const int n = std::max(buttonCount, 1);
  const double width = std::floor((inner - (n - 1) * kButtonGap) / n);
  for (int i = 0; i < buttonCount; ++i)
    l.buttons.emplace_back(kPadding + i * (width + kButtonGap), buttonsTop, width, kButtonHeight);
  return l;
}

SonomaToolView::SonomaToolView(const QString& subtitle, const QStringList& buttons, QWidget* parent)
    : KVZView(parent), subtitle_(subtitle) {
  setObjectName(QStringLiteral("sonomaTool"));
  body_ = new QLabel(this);
  body_->setObjectName(QStringLiteral("sonomaBody"));
  body_->setWordWrap(true);
  body_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  body_->setTextFormat(Qt::PlainText);  // names from other programs stay text
  body_->setStyleSheet(labelStyle(false, 14));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("sonomaStatus"));
  status_->setWordWrap(true);
  status_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // The status can show error text and, like the body, must not have it read as markup.
  status_->setTextFormat(Qt::PlainText);
  status_->setStyleSheet(labelStyle(true, 13));
  for (int i = 0; i < buttons.size(); ++i) {
    auto* b = new DigiButton(this);
    b->setObjectName(QStringLiteral("sonomaButton%1").arg(i));
    b->setDigiTitleFromString(buttons[i]);
    b->setCentered(true);
    b->setInset(3.0);
    buttons_.emplace_back(b);
  }
  resize(kSonomaToolWidth, kSonomaToolHeight);
  // Qt holds back the resize event of a hidden widget until it is shown, so the layout is made
  // here; callers can then use layout() before the panel appears. The buttons must exist by now,
  // as their count shapes the row.
  layOut();
}

// Gives null for an index outside the row, and also for a button that has since been deleted.
DigiButton* SonomaToolView::button(int index) const {
  return index >= 0 && static_cast<size_t>(index) < buttons_.size() ? buttons_[static_cast<size_t>(index)].data()
                                                                    : nullptr;
}

// The value is kept as given; drawRect limits it to 1 and leaves the bar out when it is negative.
void SonomaToolView::setProgress(double progress) {
  progress_ = progress;
  update();
}

void SonomaToolView::layOut() {
  layout_ = sonomaToolLayout(QSizeF(size()), static_cast<int>(buttons_.size()));
  body_->setGeometry(layout_.body.toRect());
  status_->setGeometry(layout_.status.toRect());
  // The layout was just made for buttons_.size() buttons, so both lists have the same length.
  for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i]->setGeometry(layout_.buttons[i].toRect());
  update();
}

void SonomaToolView::resizeEvent(QResizeEvent* e) {
  KVZView::resizeEvent(e);
  layOut();
}

void SonomaToolView::mousePressEvent(QMouseEvent* e) {
  e->accept();  // a press on the panel is the panel's, never the overlay's behind it
}

void SonomaToolView::drawRect(const QRectF&) {
  QPainter& p = *KVZGraphicsGetCurrentContext();
  const double ratio = devicePixelRatioF();
  // The stroke lies inside the panel's bounds; one centred on the edge would lose its outer half
  // to clipping.
  const fenz::ui::PixelStroke frame = fenz::ui::insideStroke(layout_.panel, 2.0, ratio);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(DigiColor::foregroundColor(), frame.width));
  p.setBrush(DigiColor::backgroundColor());
  p.drawRoundedRect(frame.path, 8, 8);

  p.setPen(DigiColor::foregroundColor());
  p.setFont(fenz::ui::interfaceFont(20, true));
  p.drawText(layout_.title, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Sonoma Pasteboard"));
  p.setFont(fenz::ui::interfaceFont(14, false));
  p.drawText(layout_.subtitle, Qt::AlignLeft | Qt::AlignVCenter, subtitle_);
  // A rule under the titles.
  const double y = std::round((layout_.subtitle.bottom() + 3) * ratio) / ratio;
  // The rule and the bar are snapped to whole device pixels, so antialiasing is turned off to keep
  // their edges sharp. At a ratio of 1.5 the rule's y of 61 is 91.5 pixels, rounds to 92 and is
  // drawn at 61.33.
  p.setRenderHint(QPainter::Antialiasing, false);
  p.fillRect(QRectF(layout_.subtitle.left(), y, layout_.subtitle.width(), 1.0), DigiColor::darkColor());

  if (progress_ >= 0) {
    const QRectF bar = layout_.progress;
    const fenz::ui::PixelStroke outline = fenz::ui::insideStroke(bar, 1.0, ratio);
    p.setPen(QPen(DigiColor::foregroundColor(), outline.width));
    p.setBrush(Qt::NoBrush);
    p.drawRect(outline.path);
    // Half progress on a bar 448 wide fills 224; progress 0 shows the empty outline.
    const double w = std::round(bar.width() * std::clamp(progress_, 0.0, 1.0) * ratio) / ratio;
    p.fillRect(QRectF(bar.left(), bar.top(), w, bar.height()), DigiColor::foregroundColor());
  }
}

}  // namespace fenz::media
