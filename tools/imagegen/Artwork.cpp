#include "imagegen/Artwork.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QStringList>
#include <cmath>

#include "ui/keyboard/KeyboardGeometry.h"
#include "ui/keyboard/KeyboardHitTest.h"
#include "ui/kvz/KVZGraphics.h"
#include "ui/lcd/LcdPalette.h"
#include "ui/paint/DropShadow.h"
#include "ui/paint/PixelGrid.h"

namespace imagegen {

namespace lcd = fenz::ui::lcd;

namespace {

QColor rgb(lcd::Rgb c, double alpha) {
  QColor q(c.r, c.g, c.b);
  q.setAlphaF(static_cast<float>(alpha));
  return q;
}

// A colour part way from a towards b.
QColor mix(const QColor& a, const QColor& b, double t) {
  return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                          static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                          static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                          static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

void centredText(QPainter& p, const QString& text, double centreX, double baseline) {
  const double w = p.fontMetrics().horizontalAdvance(text);
  p.drawText(QPointF(centreX - w / 2.0, baseline), text);
}

// The knob's body around c with radius r, lit from the top left.
void knobBody(QPainter& p, QPointF c, double r) {
  QRadialGradient body(c + QPointF(-r * 0.35, -r * 0.45), r * 1.5);
  body.setColorAt(0.0, mix(background(), Qt::white, 0.55));
  body.setColorAt(0.55, background());
  body.setColorAt(1.0, mix(background(), foreground(), 0.45));
  p.setPen(QPen(foreground(), 1.5));
  p.setBrush(body);
  p.drawEllipse(c, r, r);
  // A shallow dish in the middle catches the light the other way round.
  const double cap = r * 0.68;
  QLinearGradient dish(c - QPointF(cap, cap), c + QPointF(cap, cap));
  dish.setColorAt(0.0, mix(background(), foreground(), 0.25));
  dish.setColorAt(1.0, mix(background(), Qt::white, 0.45));
  p.setPen(QPen(foreground(0.45), 1.0));
  p.setBrush(dish);
  p.drawEllipse(c, cap, cap);
}

// ---- the keyboard, in white-key widths across an octave (C = 0 .. B = 6) and the picture's height

constexpr int kOctaveWhites = 7;
constexpr int kWhiteOfSemitone[12] = {0, -1, 1, -1, 2, 3, -1, 4, -1, 5, -1, 6};

// The dark band along the top of the keys, as a fraction of the height.
constexpr double kFelt = 0.03;
// How far a lit key's colour stays inside its key's outline, in points.
constexpr double kLitInset = 2.0;

struct Span {
  double left;
  double right;
};

// A black key's left and right edge in its octave: where the upper zones of the white keys either
// side of it hand over to it.
Span blackKeySpan(int semitone) {
  const int white = kWhiteOfSemitone[semitone - 1];
  return {white + fenz::ui::kUpperZoneThresholds[white].right,
          white + 1 + fenz::ui::kUpperZoneThresholds[white + 1].left};
}

// The part of a white key's top that the black keys leave it, in its octave.
Span whiteKeyTop(int white) {
  const fenz::ui::UpperZoneThresholds& t = fenz::ui::kUpperZoneThresholds[white];
  return {white + (t.left == fenz::ui::kNoThreshold ? 0.0 : t.left),
          white + (t.right == fenz::ui::kNoThreshold ? 1.0 : t.right)};
}

// The visible face of a white key (narrow between the black keys, full width below them), grown
// by `grow` points on every side (negative: shrunk). s is the white key's width, x0 its octave's.
QPolygonF whiteKeyFace(int white, double x0, double s, double top, double zone, double bottom, double grow) {
  const Span up = whiteKeyTop(white);
  const double l = x0 + up.left * s - grow, r = x0 + up.right * s + grow;
  const double L = x0 + white * s - grow, R = x0 + (white + 1) * s + grow;
  const double z = zone - grow;
  return QPolygonF({QPointF(l, top - grow), QPointF(r, top - grow), QPointF(r, z), QPointF(R, z),
                    QPointF(R, bottom + grow), QPointF(L, bottom + grow), QPointF(L, z), QPointF(l, z)});
}

QPainterPath blackKeyFace(const QRectF& r, double radius) {
  QPainterPath path;
  path.moveTo(r.topLeft());
  path.lineTo(r.topRight());
  path.lineTo(r.right(), r.bottom() - radius);
  path.quadTo(r.bottomRight(), QPointF(r.right() - radius, r.bottom()));
  path.lineTo(r.left() + radius, r.bottom());
  path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - radius));
  path.closeSubpath();
  return path;
}

// A black key over [span] of the octave at x0, lit or not.
void drawBlackKey(QPainter& p, Span span, double x0, double s, double top, double zone, bool lit) {
  const QRectF key(x0 + span.left * s, top, (span.right - span.left) * s, zone - top);
  const double radius = s * 0.07;
  const double lip = (zone - top) * 0.09;  // the key's front, lit from above
  if (!lit) {
    QLinearGradient body(key.topLeft(), key.bottomLeft());
    body.setColorAt(0.0, mix(foreground(), Qt::black, 0.45));
    body.setColorAt(1.0, mix(foreground(), Qt::black, 0.15));
    p.setPen(QPen(mix(foreground(), Qt::black, 0.6), 1.0));
    p.setBrush(body);
    p.drawPath(blackKeyFace(key, radius));
    const QRectF front(key.left() + s * 0.06, key.bottom() - lip, key.width() - s * 0.12, lip - 1.5);
    QLinearGradient shine(front.topLeft(), front.bottomLeft());
    shine.setColorAt(0.0, mix(foreground(), background(), 0.15));
    shine.setColorAt(1.0, mix(foreground(), background(), 0.45));
    p.setPen(Qt::NoPen);
    p.setBrush(shine);
    p.drawRoundedRect(front, radius * 0.6, radius * 0.6);
    return;
  }
  const QRectF face = key.adjusted(kLitInset, kLitInset, -kLitInset, -kLitInset);
  QLinearGradient glow(face.topLeft(), face.bottomLeft());
  glow.setColorAt(0.0, QColor(84, 92, 218));
  glow.setColorAt(1.0, QColor(122, 130, 248));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawPath(blackKeyFace(face, radius * 0.8));
}

// A white key's face lit, kLitInset inside its outline.
void drawLitWhiteKey(QPainter& p, int white, double x0, double s, double top, double zone, double bottom) {
  QLinearGradient glow(0, top, 0, bottom);
  glow.setColorAt(0.0, QColor(164, 172, 252));
  glow.setColorAt(1.0, QColor(126, 134, 240));
  p.setPen(Qt::NoPen);
  p.setBrush(glow);
  p.drawPolygon(whiteKeyFace(white, x0, s, top, zone, bottom, -kLitInset));
}

}  // namespace

QColor foreground(double alpha) {
  return rgb(lcd::kForeground, alpha);
}
QColor background(double alpha) {
  return rgb(lcd::kBackground, alpha);
}
QColor night(double alpha) {
  return rgb({33, 36, 70}, alpha);
}

QFont font(int pixelSize, bool bold) {
  QFont f;
  f.setFamilies(QStringList{QStringLiteral("Liberation Sans")});
  f.setStyleHint(QFont::SansSerif);
  f.setPixelSize(pixelSize);
  f.setBold(bold);
  f.setHintingPreference(QFont::PreferVerticalHinting);  // as the interface's own fonts
  return f;
}

void withShadow(QPainter& p, QSizeF size, const std::function<void(QPainter&)>& draw) {
  fenz::ui::ShadowedFace face;
  face.paint(p, size.toSize(), {QPointF(1.0, 1.0), 3.0, foreground(lcd::kShadowAlpha)}, draw);
}

void drawFrame(QPainter& p, const QRectF& outer, const QColor& colour, double width, double radius) {
  const fenz::ui::PixelStroke stroke = fenz::ui::insideStroke(outer, width, KVZGraphicsDevicePixelRatio(p));
  p.setPen(QPen(colour, stroke.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  if (radius > 0.0)
    p.drawRoundedRect(stroke.path, radius, radius);
  else
    p.drawRect(stroke.path);
}

void drawKnobBase(QPainter& p, QSizeF size) {
  // The body sits in the middle, between the value plate at the top and the title at the bottom.
  const double s = size.width() / 96.0;
  withShadow(p, size, [&](QPainter& q) { knobBody(q, QPointF(48 * s, 48 * s), 25 * s); });
}

void drawKnobIndex(QPainter& p, QSizeF size) {
  // Straight up from the centre: the knob turns this picture about its middle.
  const double s = size.width() / 96.0;
  const QPointF c(48 * s, 48 * s);
  p.setPen(QPen(foreground(), 3.5 * s, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(c - QPointF(0, 9 * s), c - QPointF(0, 22 * s));
  p.setPen(Qt::NoPen);
  p.setBrush(foreground());
  p.drawEllipse(c - QPointF(0, 26.5 * s), 1.6 * s, 1.6 * s);
}

void drawValueBack(QPainter& p, QSizeF size) {
  // The plate behind the knob's value text (violet bold, baseline 17.5 points down on a 96-point
  // knob), 68 points wide.
  const double s = size.width() / 96.0;
  withShadow(p, size, [&](QPainter& q) {
    q.setBrush(mix(background(), Qt::white, 0.35));
    drawFrame(q, QRectF(14 * s, 3 * s, 68 * s, 20 * s), foreground(), 1.0, 4 * s);
  });
}

void drawSwitch(QPainter& p, QSizeF size, bool on) {
  const double s = size.width() / 96.0;
  const QRectF track(24 * s, 28 * s, 48 * s, 26 * s);
  withShadow(p, size, [&](QPainter& q) {
    q.setPen(QPen(foreground(), 1.5));
    q.setBrush(on ? foreground() : mix(background(), foreground(), 0.2));
    q.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    const double r = 10 * s;
    const QPointF c(on ? track.right() - 13 * s : track.left() + 13 * s, track.center().y());
    knobBody(q, c, r);
  });
  // The lamp above the switch: lit in the ground's colour when on, an empty ring when off.
  const QPointF lamp(48 * s, 16 * s);
  if (on) {
    QRadialGradient glow(lamp, 8 * s);
    glow.setColorAt(0.0, mix(background(), Qt::white, 0.6));
    glow.setColorAt(0.45, background(0.9));
    glow.setColorAt(1.0, background(0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(lamp, 8 * s, 8 * s);
  } else {
    p.setPen(QPen(background(0.6), 1.2 * s));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(lamp, 3.5 * s, 3.5 * s);
  }
}

void drawStartup(QPainter& p, QSizeF size, QRectF bar) {
  QLinearGradient ground(0, 0, 0, size.height());
  ground.setColorAt(0.0, mix(night(), foreground(), 0.45));
  ground.setColorAt(1.0, night());
  p.fillRect(QRectF(QPointF(0, 0), size), ground);
  const bool phone = size.width() < 700;
  // A faint waveform runs across the picture below the bar.
  QPainterPath wave;
  const double mid = bar.bottom() + (size.height() - bar.bottom()) * 0.5;
  const double amp = (size.height() - bar.bottom()) * 0.18;
  for (int x = 0; x <= static_cast<int>(size.width()); x += 2) {
    const double t = x / size.width();
    const double y = mid - amp * (std::sin(t * 6 * M_PI) + 0.35 * std::sin(t * 18 * M_PI));
    x == 0 ? wave.moveTo(x, y) : wave.lineTo(x, y);
  }
  p.setPen(QPen(background(0.18), phone ? 1.5 : 2.5));
  p.drawPath(wave);
  // The LCD panel with the name, centred over the progress bar.
  const double pw = phone ? 250 : 560;
  const double ph = phone ? 120 : 230;
  const QRectF panel(bar.center().x() - pw / 2, bar.top() - ph - (phone ? 42 : 80), pw, ph);
  withShadow(p, size, [&](QPainter& q) {
    q.setBrush(background());
    drawFrame(q, panel, foreground(), 1.5, 8);
  });
  p.setPen(foreground());
  p.setFont(font(phone ? 44 : 96, true));
  centredText(p, QStringLiteral("FenzSynth"), panel.center().x(), panel.top() + ph * 0.58);
  p.setFont(font(phone ? 14 : 28, true));
  centredText(p, QStringLiteral("Polyphonic synthesizer"), panel.center().x(), panel.top() + ph * 0.83);
  // On the phone the panel sits left of centre above its bar; a knob balances the right side.
  if (phone) {
    const QPointF c(bar.right() + (size.width() - bar.right()) / 2.0, panel.center().y() + 30);
    withShadow(p, size, [&](QPainter& q) { knobBody(q, c, 44); });
    p.setPen(QPen(foreground(), 5, Qt::SolidLine, Qt::RoundCap));
    const double a = 0.9;  // turned a little past the middle
    p.drawLine(c + QPointF(std::sin(a) * 14, -std::cos(a) * 14), c + QPointF(std::sin(a) * 36, -std::cos(a) * 36));
  }
}

void drawCredits(QPainter& p, QSizeF size) {
  withShadow(p, size, [&](QPainter& q) {
    q.setBrush(background());
    drawFrame(q, QRectF(0, 0, size.width() - 9, size.height() - 9), foreground(), 1.5, 8);
  });
  p.setPen(foreground());
  p.setFont(font(36, true));
  p.drawText(QPointF(24, 56), QStringLiteral("FenzSynth"));
  p.setFont(font(16, true));
  p.drawText(QPointF(24, 84), QStringLiteral("Polyphonic synthesizer for Linux"));
  p.setFont(font(14, false));
  p.drawText(QPointF(24, 118), QStringLiteral("Made by the FenzSynth developers"));
  p.setFont(font(12, false));
  p.drawText(QPointF(24, 140), QStringLiteral("Free software under the GNU General Public License, version 3"));
  // The captions of the three web links; the About page lays its link buttons over these faces.
  const char* captions[] = {"Project page", "Sounds", "Help"};
  for (int k = 0; k < 3; ++k) {
    const QRectF face(16 + 140 * k, 180, 118, 30);
    withShadow(p, size, [&](QPainter& q) {
      q.setBrush(Qt::NoBrush);
      drawFrame(q, face, foreground(), 1.0, 0);
    });
    p.setPen(foreground());
    p.setFont(font(14, true));
    centredText(p, QString::fromLatin1(captions[k]), face.center().x(), face.center().y() + 4);
  }
}

}  // namespace imagegen

namespace imagegen {

void drawKeys(QPainter& p, QSizeF size) {
  const double s = size.width() / fenz::ui::kKeyboardWhiteKeys;
  const double h = size.height();
  const double top = h * kFelt;
  const double zone = h * fenz::ui::kLowerZone;
  // The white keys: pale, a little brighter towards the front, with a darker lip at the front edge.
  QLinearGradient ivory(0, top, 0, h);
  ivory.setColorAt(0.0, mix(background(), Qt::white, 0.45));
  ivory.setColorAt(0.9, mix(background(), Qt::white, 0.75));
  ivory.setColorAt(0.95, mix(background(), Qt::white, 0.6));
  ivory.setColorAt(1.0, mix(background(), foreground(), 0.25));
  p.fillRect(QRectF(0, 0, size.width(), h), ivory);
  // The joins between white keys, the picture's ends included: the view's ends are not the
  // keyboard's (it re-centres by octaves), so they must look like any other join. A dark edge
  // along the front.
  p.setPen(QPen(foreground(0.9), 1.5));
  for (int n = 0; n <= fenz::ui::kKeyboardWhiteKeys; ++n) p.drawLine(QPointF(n * s, top), QPointF(n * s, h));
  p.setPen(QPen(foreground(), 2.0));
  p.drawLine(QPointF(0, h - 1), QPointF(size.width(), h - 1));
  for (int octave = 0; octave * kOctaveWhites < fenz::ui::kKeyboardWhiteKeys; ++octave) {
    const double x0 = octave * kOctaveWhites * s;
    for (int semitone : {1, 3, 6, 8, 10}) {
      const Span span = blackKeySpan(semitone);
      if (x0 + span.right * s > size.width()) continue;  // the view ends on an E
      drawBlackKey(p, span, x0, s, top, zone, false);
    }
  }
  // The felt the keys disappear under.
  QLinearGradient felt(0, 0, 0, top);
  felt.setColorAt(0.0, mix(foreground(), Qt::black, 0.35));
  felt.setColorAt(1.0, foreground());
  p.fillRect(QRectF(0, 0, size.width(), top), felt);
}

void drawKeysDown(QPainter& p, QSizeF size) {
  const double s = size.width() / fenz::ui::kKeyboardWhiteKeys;
  const double h = size.height();
  const double top = h * kFelt;
  const double zone = h * fenz::ui::kLowerZone;
  // Each semitone's strip shows what lies one white key wide from the key's highlight frame on: the
  // strip at keysDownStripX(semitone) is drawn as the lit key at its place in an octave shifted so
  // that its highlight frame starts there.
  for (int semitone = 0; semitone < 12; ++semitone) {
    const double strip = fenz::ui::keysDownStripX(semitone, static_cast<float>(s));
    const fenz::ui::ModelRect frame = fenz::ui::keyHighlightFrame(12 + semitone, 0, static_cast<float>(s), 1.0f, 1.0f);
    const double x0 = strip - frame.x;
    p.save();
    p.setClipRect(QRectF(strip, 0, s, h));
    if (fenz::ui::isBlackSemitone(semitone))
      drawBlackKey(p, blackKeySpan(semitone), x0, s, top, zone, true);
    else
      drawLitWhiteKey(p, kWhiteOfSemitone[semitone], x0, s, top, zone, h);
    p.restore();
  }
}

}  // namespace imagegen
