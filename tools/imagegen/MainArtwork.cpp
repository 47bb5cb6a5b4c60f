// The main screen's pictures: the backgrounds behind the screens of both families, the menu
// buttons lit and unlit, and the program's icon. Same look as the start-up picture: the night
// ground, LCD panels with the controls' drop shadow, Liberation Sans.

#include "imagegen/MainArtwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

#include "imagegen/Artwork.h"
#include "ui/controls/XYPadMath.h"

namespace imagegen {

namespace {

QColor mixed(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                          static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

// The night ground, a little lighter at the top.
void ground(QPainter& p, QRectF r) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0.0, mixed(night(), foreground(), 0.35));
  g.setColorAt(1.0, night());
  p.fillRect(r, g);
}

// The menu's strip: a darker band with a fine light edge under it.
void menuStrip(QPainter& p, double width, double height) {
  QLinearGradient g(0, 0, 0, height);
  g.setColorAt(0.0, mixed(night(), Qt::black, 0.15));
  g.setColorAt(1.0, mixed(night(), Qt::black, 0.35));
  p.fillRect(QRectF(0, 0, width, height), g);
  p.setPen(QPen(background(0.25), 1.0));
  p.drawLine(QPointF(0, height - 0.5), QPointF(width, height - 0.5));
}

// An LCD panel with its shadow.
void lcdPanel(QPainter& p, QSizeF canvas, QRectF r) {
  withShadow(p, canvas, [&](QPainter& q) {
    q.setBrush(background());
    drawFrame(q, r, foreground(), 1.5, 6);
  });
}

// A recessed well for wheels, knobs and pads: darker than the ground, lit along its lower edge.
void well(QPainter& p, QRectF r) {
  QLinearGradient g(r.topLeft(), r.bottomLeft());
  g.setColorAt(0.0, mixed(night(), Qt::black, 0.45));
  g.setColorAt(1.0, mixed(night(), foreground(), 0.2));
  p.setBrush(g);
  drawFrame(p, r, mixed(night(), Qt::black, 0.6), 1.0, 8);
  p.setPen(QPen(background(0.18), 1.0));
  p.drawLine(QPointF(r.left() + 8, r.bottom() - 0.5), QPointF(r.right() - 8, r.bottom() - 0.5));
}

// The X/Y pad's ground: a field a little larger than the pad's area (view coordinates, offset
// by where the view stands), so the puck never leaves it, with grid lines at the area's quarters,
// inside a well. Nothing leaves limit.
void padField(QPainter& p, QPointF viewOrigin, const fenz::ui::xypad::Area& a, QRectF limit) {
  const QRectF area(viewOrigin.x() + a.minX, viewOrigin.y() + a.minY, a.width, a.height);
  const QRectF f = area.adjusted(-8, -8, 8, 8).intersected(limit);
  well(p, f.adjusted(-4, -4, 4, 4).intersected(limit));
  p.setPen(Qt::NoPen);
  p.setBrush(mixed(night(), foreground(), 0.45));
  p.drawRoundedRect(f, 4, 4);
  for (int k = 1; k < 4; ++k) {
    // The middle lines a little brighter: they mark the value 0.5 of each axis.
    p.setPen(QPen(background(k == 2 ? 0.32 : 0.2), 1.0));
    const double x = std::round(area.left() + area.width() * k / 4.0) + 0.5;
    const double y = std::round(area.top() + area.height() * k / 4.0) + 0.5;
    p.drawLine(QPointF(x, f.top() + 2), QPointF(x, f.bottom() - 2));
    p.drawLine(QPointF(f.left() + 2, y), QPointF(f.right() - 2, y));
  }
}

void phoneBase(QPainter& p, QSizeF s) {
  ground(p, QRectF(QPointF(0, 0), s));
  menuStrip(p, s.width(), 40);
}

// The phone's screen area stands between the menu (40 points) and the keyboard.
QRectF phoneScreen(double keysHeight) {
  return QRectF(6, 46, 468, 320 - keysHeight - 52);
}

void drawText(QPainter& p, const QString& text, QPointF at, int size, const QColor& c) {
  p.setFont(font(size, true));
  p.setPen(c);
  p.drawText(at, text);
}

}  // namespace

void drawPhoneBackground(QPainter& p, QSizeF s, PhoneBackground kind) {
  phoneBase(p, s);
  switch (kind) {
    case PhoneBackground::kPerform: {
      const QRectF r = phoneScreen(156);
      well(p, QRectF(r.left(), r.top(), 96, r.height()));
      well(p, QRectF(r.left() + 104, r.top(), r.width() - 104, r.height()));
      break;
    }
    case PhoneBackground::kDigiPerform: {
      // The keys and tape screens: the wheels at the left, their panel from x 140.
      const QRectF r = phoneScreen(156);
      well(p, QRectF(r.left(), r.top(), 96, r.height()));
      lcdPanel(p, s, QRectF(140, 44, 334, 116));
      break;
    }
    case PhoneBackground::kXY: {
      // The X/Y screen stands under the menu (y 40), 124 points high above the keyboard.
      const QRectF r = phoneScreen(156);
      well(p, QRectF(r.left(), r.top(), 96, r.height()));
      padField(p, QPointF(0, 40), fenz::ui::xypad::areaFor(fenz::ui::DeviceFamily::kPhone, 480, 124),
               QRectF(0, 42, 480, 122));
      break;
    }
    case PhoneBackground::kDigi:
      lcdPanel(p, s, phoneScreen(80).adjusted(0, 0, -4, -4));
      break;
    case PhoneBackground::kMedia: {
      const QRectF r = phoneScreen(0).adjusted(0, 0, -4, -4);
      lcdPanel(p, s, r);
      // The list's header band.
      p.setPen(QPen(foreground(0.5), 1.0));
      p.drawLine(QPointF(r.left() + 8, r.top() + 30.5), QPointF(r.right() - 8, r.top() + 30.5));
      break;
    }
  }
}

void drawTabletMain(QPainter& p, QSizeF s) {
  ground(p, QRectF(QPointF(0, 0), s));
  menuStrip(p, s.width(), 50);
  drawText(p, QStringLiteral("FenzSynth"), QPointF(16, 34), 26, background(0.9));
  p.setFont(font(12, false));
  p.setPen(background(0.55));
  p.drawText(QPointF(160, 33), QStringLiteral("Polyphonic synthesizer"));
  // The first editor and the right-hand panel.
  lcdPanel(p, s, QRectF(6, 56, 516, 188));
  lcdPanel(p, s, QRectF(534, 56, 484, 188));
  // The perform, keys and X/Y screens; their tops line up with the X/Y pad's, which needs the
  // height for its puck.
  well(p, QRectF(6, 251, 408, 261));
  lcdPanel(p, s, QRectF(426, 251, 290, 261));  // the keys screen's panels stand on it
  // The X/Y screen fills the layout's xyArea (722, 250, 302 x 268).
  const QRectF xyArea(722, 250, 302, 268);
  padField(p, xyArea.topLeft(),
           fenz::ui::xypad::areaFor(fenz::ui::DeviceFamily::kTablet, static_cast<float>(xyArea.width()),
                                    static_cast<float>(xyArea.height())),
           xyArea.adjusted(1, 1, -1, -6));
}

void drawTabletPanel(QPainter& p, QSizeF s, bool media) {
  p.fillRect(QRectF(QPointF(0, 0), s), mixed(night(), foreground(), 0.3));
  const QRectF r(6, 6, s.width() - 16, s.height() - 16);
  lcdPanel(p, s, r);
  if (media) {
    p.setPen(QPen(foreground(0.5), 1.0));
    p.drawLine(QPointF(r.left() + 8, r.top() + 30.5), QPointF(r.right() - 8, r.top() + 30.5));
  }
}

void drawMenuButton(QPainter& p, QSizeF s, bool lit, const QColor* tint) {
  const QRectF r(1, 2, s.width() - 2, s.height() - 4);
  if (lit) {
    QRadialGradient glow(r.center(), r.width() * 0.7);
    glow.setColorAt(0.0, mixed(background(), Qt::white, 0.45));
    glow.setColorAt(1.0, background());
    p.setBrush(glow);
    drawFrame(p, r, foreground(), 1.0, 3);
  } else {
    QLinearGradient face(r.topLeft(), r.bottomLeft());
    const QColor towards = tint ? *tint : foreground();
    face.setColorAt(0.0, mixed(night(), towards, 0.55));
    face.setColorAt(1.0, mixed(night(), towards, 0.2));
    p.setBrush(face);
    drawFrame(p, r, mixed(night(), Qt::black, 0.5), 1.0, 3);
  }
  // A lamp at the left end shows which screen is in front.
  const QPointF lamp(r.left() + 7.5, r.center().y());
  p.setPen(Qt::NoPen);
  p.setBrush(lit ? foreground() : background(0.25));
  p.drawEllipse(lamp, 2.2, 2.2);
}

void drawIcon(QPainter& p, QSizeF s) {
  const double u = s.width() / 256.0;
  const QRectF body(8 * u, 8 * u, 240 * u, 240 * u);
  QLinearGradient g(body.topLeft(), body.bottomLeft());
  g.setColorAt(0.0, mixed(night(), foreground(), 0.45));
  g.setColorAt(1.0, night());
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(body, 44 * u, 44 * u);
  // The LCD panel with a wave.
  const QRectF lcd(34 * u, 36 * u, 188 * u, 92 * u);
  p.setBrush(background());
  p.setPen(QPen(foreground(), 3 * u));
  p.drawRoundedRect(lcd, 12 * u, 12 * u);
  QPainterPath wave;
  for (int k = 0; k <= 80; ++k) {
    const double t = k / 80.0;
    const double x = lcd.left() + 16 * u + t * (lcd.width() - 32 * u);
    const double y = lcd.center().y() - 26 * u * std::sin(t * 2 * M_PI) * (1 - 0.35 * t);
    k == 0 ? wave.moveTo(x, y) : wave.lineTo(x, y);
  }
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(foreground(), 7 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(wave);
  // Seven white keys and five black ones.
  const QRectF keys(34 * u, 146 * u, 188 * u, 78 * u);
  const double w = keys.width() / 7.0;
  p.setPen(QPen(night(), 3 * u));
  p.setBrush(QColor(244, 246, 250));
  for (int k = 0; k < 7; ++k)
    p.drawRoundedRect(QRectF(keys.left() + k * w, keys.top(), w, keys.height()), 5 * u, 5 * u);
  p.setPen(Qt::NoPen);
  p.setBrush(night());
  for (int k : {1, 2, 4, 5, 6}) {
    const double x = keys.left() + k * w - w * 0.3;
    p.drawRoundedRect(QRectF(x, keys.top(), w * 0.6, keys.height() * 0.58), 3 * u, 3 * u);
  }
}

}  // namespace imagegen
