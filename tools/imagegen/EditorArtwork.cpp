// The sound editor's pictures. The pages' backgrounds carry the night ground the knobs' white
// titles need, a panel behind each group of controls with the group's caption, and the captions
// of the steppers (a stepper shows only its value) under an LCD plate that carries the stepper's
// own LCD buttons. The panels follow the pages' forms: five columns (one of them wider where the
// page has steppers) in two rows of 100 points, the tablet's page beside the 60-point button
// column.

#include "imagegen/EditorArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <vector>

#include "imagegen/Artwork.h"
#include "imagegen/MainArtwork.h"

namespace imagegen {

namespace {

QColor between(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// ---- the pages' layout, as the forms have it

struct Group {
  int row0, row1, col0, col1;
  const char* caption;
};
struct StepperCaption {
  int col, row;
  const char* text;
};
struct PageLayout {
  int columns;     // 5, or 4 for a page of four large knobs in one row
  int wideColumn;  // the column of the steppers, wider than the others; -1: all alike
  std::vector<Group> groups;
  std::vector<StepperCaption> steppers;
};

const PageLayout& layoutOf(EditorPageArt page) {
  static const PageLayout kOsc1{
      5, 0, {{0, 0, 0, 2, "OSC 1"}, {1, 1, 0, 2, "OSC 2"}, {0, 1, 3, 4, "MIX"}}, {{0, 0, "Wave"}, {0, 1, "Wave"}}};
  static const PageLayout kFilter1{5, 2, {{0, 0, 0, 4, "FILTER"}, {1, 1, 0, 4, "FILTER ENVELOPE"}}, {{2, 0, "Type"}}};
  static const PageLayout kAmp{5, -1, {{0, 0, 0, 2, "AMP"}, {1, 1, 0, 4, "AMP ENVELOPE"}}, {}};
  static const PageLayout kEnv{5, -1, {{0, 0, 0, 4, "AMP ENVELOPE"}, {1, 1, 0, 4, "FILTER ENVELOPE"}}, {}};
  static const PageLayout kMod1{5, 1, {{0, 1, 0, 1, "LFO 1"}, {0, 1, 2, 4, "LFO 1 DEPTH"}}, {{1, 0, "Wave"}}};
  static const PageLayout kMod2{5, 1, {{0, 1, 0, 1, "LFO 2"}, {0, 1, 2, 4, "LFO 2 DEPTH"}}, {{1, 0, "Wave"}}};
  static const PageLayout kMod3{5, -1, {{0, 0, 0, 4, "ENV 3 DEPTH"}, {1, 1, 0, 4, "ENV 3"}}, {}};
  static const PageLayout kEffect1{5, -1, {{0, 0, 0, 4, "DELAY"}, {1, 1, 0, 1, "DELAY TIME"}, {1, 1, 2, 2, "MIX"}}, {}};
  static const PageLayout kEffect2{4, -1, {{0, 1, 0, 1, "CHORUS"}, {0, 1, 2, 3, "DISTORTION"}}, {}};
  switch (page) {
    case EditorPageArt::kOsc1:
      return kOsc1;
    case EditorPageArt::kFilter1:
      return kFilter1;
    case EditorPageArt::kAmp:
      return kAmp;
    case EditorPageArt::kEnv:
      return kEnv;
    case EditorPageArt::kMod1:
      return kMod1;
    case EditorPageArt::kMod2:
      return kMod2;
    case EditorPageArt::kMod3:
      return kMod3;
    case EditorPageArt::kEffect1:
      return kEffect1;
    case EditorPageArt::kEffect2:
      return kEffect2;
  }
  return kOsc1;
}

constexpr double kTabletButtonColumn = 60;

// Where a page's columns stand in its background: the phone's page at y 40 over the full width,
// the tablet's beside the button column in both editors (the first, 32 points wider, keeps them as
// a margin). A stepper's column is wider than the others.
class PageFrame {
 public:
  PageFrame(bool tablet, const PageLayout& layout)
      : tablet_(tablet),
        x_(tablet ? kTabletButtonColumn + 3 : 0),
        y_(tablet ? 0 : 40),
        usable_(tablet ? 430 : 480),
        wide_(tablet ? 110 : 120),
        layout_(layout) {}

  double y() const { return y_; }
  double knob() const { return tablet_ ? 80 : 88; }
  double stepperHeight() const { return tablet_ ? 26 : 28; }
  // The left edge and the width of a column.
  double left(int col) const {
    double x = x_;
    for (int k = 0; k < col; ++k) x += width(k);
    return x;
  }
  double width(int col) const {
    if (layout_.wideColumn < 0) return usable_ / layout_.columns;
    return col == layout_.wideColumn ? wide_ : (usable_ - wide_) / (layout_.columns - 1);
  }

 private:
  bool tablet_;
  double x_, y_, usable_, wide_;
  const PageLayout& layout_;
};

void nightGround(QPainter& p, QRectF r) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0.0, between(night(), foreground(), 0.28));
  g.setColorAt(1.0, between(night(), Qt::black, 0.1));
  p.fillRect(r, g);
}

// A group's panel: a shade lighter than the ground, a fine pale edge, the caption at its top left.
void groupPanel(QPainter& p, QRectF r, const char* caption) {
  QLinearGradient face(r.topLeft(), r.bottomLeft());
  face.setColorAt(0.0, between(night(), foreground(), 0.42));
  face.setColorAt(1.0, between(night(), foreground(), 0.22));
  p.setPen(QPen(background(0.32), 1.0));
  p.setBrush(face);
  p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
  p.setFont(font(9, true));
  p.setPen(background(0.8));
  p.drawText(QPointF(r.left() + 8, r.top() + 10), QString::fromLatin1(caption));
}

// The LCD plate behind a stepper (the stepper stands 7 points in from its column's sides), with
// the LCD shadow.
void stepperPlate(QPainter& p, QSizeF canvas, const PageFrame& f, const StepperCaption& c) {
  const double x = f.left(c.col) + 7, w = f.width(c.col) - 14, h = f.stepperHeight();
  const double y = f.y() + c.row * 100 + (100 - f.knob()) + (f.knob() - h) / 2 - 4;
  withShadow(p, canvas, [&](QPainter& q) {
    q.setPen(QPen(foreground(), 1.0));
    q.setBrush(background());
    q.drawRoundedRect(QRectF(x - 3.5, y - 3.5, w + 7, h + 7), 4, 4);
  });
}

void stepperCaption(QPainter& p, const PageFrame& f, const StepperCaption& c) {
  const QString text = QString::fromLatin1(c.text);
  const QFont type = font(13, true);  // the knobs' title size
  p.setFont(type);
  p.setPen(Qt::white);
  const double centre = f.left(c.col) + f.width(c.col) / 2;
  const double baseline = f.y() + c.row * 100 + 100 - 8;
  p.drawText(QPointF(centre - p.fontMetrics().horizontalAdvance(text) / 2.0, baseline), text);
}

}  // namespace

void drawEditButton(QPainter& p, QSizeF s, bool lit) {
  // A bluer face than the main menu's when unlit: the editor's buttons choose pages, not screens.
  const QColor blue = between(foreground(), QColor(70, 110, 190), 0.5);
  drawMenuButton(p, s, lit, &blue);
}

void drawEditorBackground(QPainter& p, QSizeF s, EditorPageArt page, bool tablet) {
  nightGround(p, QRectF(QPointF(0, 0), s));
  if (tablet) {
    // The button column, set off from the page by a fine line.
    p.fillRect(QRectF(0, 0, kTabletButtonColumn, s.height()), between(night(), Qt::black, 0.25));
    p.setPen(QPen(background(0.2), 1.0));
    p.drawLine(QPointF(kTabletButtonColumn - 0.5, 0), QPointF(kTabletButtonColumn - 0.5, s.height()));
  } else {
    // The button row at the top, and the keyboard's band (under the keyboard) at the bottom.
    p.fillRect(QRectF(0, 0, s.width(), 40), between(night(), Qt::black, 0.3));
    p.setPen(QPen(background(0.25), 1.0));
    p.drawLine(QPointF(0, 39.5), QPointF(s.width(), 39.5));
  }
  const PageLayout& layout = layoutOf(page);
  const PageFrame f(tablet, layout);
  for (const Group& g : layout.groups) {
    const double left = f.left(g.col0);
    const QRectF r(left + 2, f.y() + g.row0 * 100 + 2, f.left(g.col1) + f.width(g.col1) - left - 4,
                   (g.row1 - g.row0 + 1) * 100 - 4);
    groupPanel(p, r, g.caption);
  }
  for (const StepperCaption& c : layout.steppers) {
    stepperPlate(p, s, f, c);
    stepperCaption(p, f, c);
  }
}

}  // namespace imagegen
