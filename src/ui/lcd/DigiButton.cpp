/*
 * Paints an LCD-style button and turns touches into button signals. Setters store state and drop
 * the cached face; the next paint runs from paintEvent through drawRect to drawFace, which makes
 * the face anew. Measuring waits too: setters and resizing raise needsRecalcTitleLength_, and
 * drawFace measures just before drawing a title, so titleX() and titleX2() may be stale until
 * then. Touches come in through event(), and tracking_ ties their began, moved and ended steps
 * into a single press.
 */
#include "ui/lcd/DigiButton.h"

#include <QPainter>
#include <QRadialGradient>
#include <QResizeEvent>

#include "ui/kvz/KVZGraphics.h"
#include "ui/lcd/DigiColor.h"
#include "ui/lcd/DigiTitleLayout.h"
#include "ui/lcd/LcdShadow.h"
#include "ui/paint/Fonts.h"
#include "ui/paint/PixelGrid.h"

using fenz::ui::TouchEvent;

DigiButton::DigiButton(QWidget* parent) : QAbstractButton(parent), touchInput_(this) {
  setup();
}

DigiButton::DigiButton(const QRectF& frame, QWidget* parent) : DigiButton(parent) {
  // Rounds outward to whole units: a frame at x 0.5, 10 wide, becomes x 0, 11 wide.
  setGeometry(frame.toAlignedRect());
}

void DigiButton::setup() {
  // Without focus, a tap here does not take the keyboard from a text field and so end its edit.
  setFocusPolicy(Qt::NoFocus);
  setAttribute(Qt::WA_NoSystemBackground);
  setAutoFillBackground(false);
  hasFrame_ = true;
  inset_ = 10.0;
  image_ = {};
  setDigiTitle("Default");
}

// Both calls are needed: update() alone would paint the cached face again, and invalidate() alone
// would not ask for a paint.
void DigiButton::changed() {
  face_.invalidate();
  update();
}

// Null and "" differ: null leaves no title, "" a title with an empty line. "Vol\n+" gives "Vol"
// and "+"; further newlines stay in the second line.
void DigiButton::setDigiTitle(const char* title) {
  hasTitle_ = title != nullptr;
  hasLine2_ = false;
  line1_.clear();
  line2_.clear();
  if (title) {
    const std::string_view text(title);
    const size_t nl = text.find('\n');
    // With no newline nl is npos, and substr(0, npos) takes the whole text.
    line1_ = std::string(text.substr(0, nl));
    if (nl != std::string_view::npos) {
      hasLine2_ = true;
      line2_ = std::string(text.substr(nl + 1));
    }
  }
  needsRecalcTitleLength_ = true;
  image_ = {};
  changed();
}

void DigiButton::setDigiTitleFromString(const QString& title) {
  // The UTF-8 temporary lives until the call returns, long enough because setDigiTitle copies. A
  // null QString arrives as "", so it sets an empty title rather than none.
  setDigiTitle(title.toUtf8().constData());
}

void DigiButton::setDigiTitleFromString(std::string_view title) {
  // A string_view need not end in a zero byte; the std::string copy adds the one setDigiTitle
  // relies on.
  setDigiTitle(std::string(title).c_str());
}

QString DigiButton::digiTitleString() const {
  if (!hasTitle_) return {};
  QString s = QString::fromStdString(line1_);
  if (hasLine2_) s += QLatin1Char('\n') + QString::fromStdString(line2_);
  return s;
}

void DigiButton::setImage(const fenz::ui::Image& image) {
  image_ = image;
  hasTitle_ = hasLine2_ = false;
  line1_.clear();
  line2_.clear();
  changed();
}

void DigiButton::setInverse(bool on) {
  inverse_ = on;
  changed();
}

void DigiButton::setDark(bool on) {
  dark_ = on;
  changed();
}

void DigiButton::setHasFrame(bool on) {
  hasFrame_ = on;
  changed();
}

void DigiButton::setCentered(bool on) {
  centered_ = on;
  // Centring changes both the left x and the way a long line is fitted, so the old measure is no
  // use. The colour setters leave it standing.
  needsRecalcTitleLength_ = true;
  changed();
}

void DigiButton::setInset(double inset) {
  inset_ = inset;
  needsRecalcTitleLength_ = true;
  changed();
}

void DigiButton::setShowsTouchWhenHighlighted(bool on) {
  touchHighlight_ = on;
  // The glow is painted over the cached face, so the cache can stay.
  update();
}

QRectF DigiButton::innerRect() const {
  const QRectF b(rect());
  // With an inset of 10, a 100 by 50 button has a 90 by 40 face at its top left.
  return QRectF(b.x(), b.y(), b.width() - inset_, b.height() - inset_);
}

// Runs from drawFace, when the face has its current size. A cut left-aligned line overwrites the
// stored text, so widening the button later does not bring the lost letters back; the title has to
// be set again.
void DigiButton::measureTitle() {
  std::optional<QString> second;
  if (hasLine2_) second = QString::fromStdString(line2_);
  measure_ = fenz::ui::measureDigiTitle(QString::fromStdString(line1_), second, innerRect(), centered_);
  // A shortened left-aligned title replaces the stored one, so it is shortened once; a centred one
  // is kept whole and only drawn fitted.
  line1_ = measure_.line1.toStdString();
  if (measure_.line2) line2_ = measure_.line2->toStdString();
  titleX_ = measure_.x1;
  titleX2_ = measure_.x2;
  needsRecalcTitleLength_ = false;
}

namespace {

// The two bars of a plus overlap in the middle, so ink should be opaque: a translucent one would
// show a darker square there.
void fillBars(QPainter& p, const fenz::ui::SignBars& bars, const QColor& ink) {
  p.fillRect(bars.horizontal, ink);
  if (bars.vertical) p.fillRect(*bars.vertical, ink);
}

}  // namespace

void DigiButton::drawFace(QPainter& p) {
  const double ratio = KVZGraphicsDevicePixelRatio(p);
  const QRectF inner = innerRect();
  if (hasFrame_) {
    const QRectF face = fenz::ui::snapToPixels(inner, ratio);
    // Inverse wins over dark, and its solid fill needs no outline.
    if (inverse_) {
      p.fillRect(face, DigiColor::foregroundColor());
    } else {
      if (dark_) p.fillRect(face, DigiColor::darkColor());
      // The outline inside the face on whole pixels: one solid line of the same width on each side.
      const fenz::ui::PixelStroke stroke = fenz::ui::insideStroke(inner, 1.0, ratio);
      p.setPen(QPen(DigiColor::foregroundColor(), stroke.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
      p.setBrush(Qt::NoBrush);
      p.drawRect(stroke.path);
    }
  }
  if (hasTitle_) {
    // Must come before the backing, the ink and the text below, which read measure_, titleX_ and
    // line1_.
    if (needsRecalcTitleLength_) measureTitle();
    const bool pale = inverse_ || dark_;
    // Without a face to fill, a title in the ground's colour gets a backing of its own, or it
    // would vanish on the LCD ground.
    if (pale && !hasFrame_) {
      const QRectF chip = fenz::ui::digiTitleChip(measure_, inner, hasLine2_);
      p.fillRect(fenz::ui::snapToPixels(chip, ratio), inverse_ ? DigiColor::foregroundColor() : DigiColor::darkColor());
    }
    const QColor ink = pale ? DigiColor::backgroundColor() : DigiColor::foregroundColor();
    p.setPen(ink);
    const fenz::ui::DigiTitleBaselines base = fenz::ui::digiTitleBaselines(inner, hasLine2_);
    const QString first = QString::fromStdString(line1_);
    // Only a lone "+" or "-" becomes bars here; above a second line the same character is drawn as
    // text.
    if (!hasLine2_ && fenz::ui::isTitleSign(first)) {
      fillBars(p, fenz::ui::digiTitleSign(inner, false, centered_, titleX_, first == QLatin1String("+"), ratio), ink);
    } else {
      // Text on whole pixels: the glyphs stay sharp over their blurred shadow.
      p.setFont(fenz::ui::interfaceFont(measure_.drawn1.pixelSize, true));
      p.drawText(fenz::ui::snapToPixel(QPointF(titleX_, base.line1), ratio), measure_.drawn1.text);
    }
    if (hasLine2_ && measure_.drawn2) {
      const QString second = QString::fromStdString(line2_);
      if (fenz::ui::isTitleSign(second)) {
        fillBars(p, fenz::ui::digiTitleSign(inner, true, centered_, titleX2_, second == QLatin1String("+"), ratio),
                 ink);
      } else {
        p.setFont(fenz::ui::interfaceFont(measure_.drawn2->pixelSize, true));
        p.drawText(fenz::ui::snapToPixel(QPointF(titleX2_, base.line2), ratio), measure_.drawn2->text);
      }
    }
  }
  // Setting a title clears the image and setting an image clears the title, so the two are not
  // drawn over each other.
  image_.draw(p, inner);
}

// Needs the current context that paintEvent sets up, and draws nothing without one. The glow stays
// out of the cached face because it comes and goes with each press.
void DigiButton::drawRect(const QRectF&) {
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p) return;
  face_.paint(*p, size(), fenz::ui::lcdShadow(), [this](QPainter& fp) { drawFace(fp); });
  if (touchHighlight_ && isDown()) {
    const QRectF inner = innerRect();
    // The radius is half the longer side: on a 90 by 40 face the glow fades to nothing 45 from the
    // centre, at the left and right edges.
    QRadialGradient glow(inner.center(), std::max(inner.width(), inner.height()) * 0.5);
    glow.setColorAt(0.0, QColor(255, 255, 255, 150));
    glow.setColorAt(1.0, QColor(255, 255, 255, 0));
    p->fillRect(inner, glow);
  }
}

void DigiButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  KVZPaintScope scope(&painter);
  drawRect(QRectF(rect()));
}

bool DigiButton::event(QEvent* e) {
  // A disabled button (a stepper's value label) lets touches through to the view under it, where
  // a plain disabled button would swallow them.
  if (!isEnabled()) {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        // Ignoring the event and returning false lets Qt offer it to the parent widget.
        e->ignore();
        return false;
      default:
        break;
    }
  } else if (touchInput_.handle(e, *this)) {
    // Events taken here stop short of QAbstractButton, whose own mouse handling would send the
    // press and click signals a second time.
    return true;
  }
  // A button hidden or moved to another parent in mid-press may not see the touch end, so the
  // touch is given up now.
  if (e->type() == QEvent::Hide || e->type() == QEvent::ParentChange) touchInput_.cancelAll(*this);
  return QAbstractButton::event(e);
}

void DigiButton::resizeEvent(QResizeEvent* e) {
  // Forms give a button its size after it was made; the title is laid out for the face it has.
  if (e->size().width() != e->oldSize().width()) needsRecalcTitleLength_ = true;
  // Height does not enter the measuring, but either dimension changes the picture, so the face is
  // dropped on every resize.
  face_.invalidate();
  QAbstractButton::resizeEvent(e);
}

void DigiButton::touchesBegan(const TouchEvent&) {
  // While a press is tracked, a further touch-down is ignored, so pressed() is sent once per
  // press.
  if (tracking_ || !isEnabled()) return;
  tracking_ = true;
  setDown(true);
  emit pressed();
}

void DigiButton::touchesMoved(const TouchEvent& e) {
  if (!tracking_ || e.touches.isEmpty()) return;
  // Tests the whole bounds, so the shadow margin outside the face counts as inside. Sliding out
  // and back changes just the down state and sends no signal.
  const bool inside = rect().contains(e.touches.front().location.toPoint());
  if (inside != isDown()) setDown(inside);
}

void DigiButton::touchesEnded(const TouchEvent& e) {
  if (!tracking_) return;
  // State is reset before the signals go out, so a slot sees the button up and the press finished.
  // released() comes before clicked().
  tracking_ = false;
  const bool inside = !e.touches.isEmpty() && rect().contains(e.touches.front().location.toPoint());
  setDown(false);
  emit released();
  if (inside) emit clicked(false);
}

// Ends the press like touchesEnded, but without clicked(), wherever the touch was.
void DigiButton::touchesCancelled(const TouchEvent&) {
  if (!tracking_) return;
  tracking_ = false;
  setDown(false);
  emit released();
}
