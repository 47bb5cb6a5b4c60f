#include "ui/sheet/ActionSheet.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

#include "ui/kvz/KVZGraphics.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiColor.h"
#include "ui/lcd/LcdShadow.h"
#include "ui/paint/Fonts.h"
#include "ui/paint/PixelGrid.h"

namespace sheet = fenz::ui::sheet;

namespace {

QRect toRect(const fenz::ui::ModelRect& r) {
  return QRectF(r.x, r.y, r.w, r.h).toAlignedRect();
}

QFont titleFont() {
  return fenz::ui::interfaceFont(14, true);
}

// The title broken into lines of at most width, the last of kMaxTitleLines shortened with "…" when
// more would follow.
QStringList titleLinesFor(const QString& title, double width) {
  QStringList lines;
  if (title.isEmpty() || width <= 0) return lines;
  QTextLayout layout(title, titleFont());
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(width);
    if (lines.size() == sheet::kMaxTitleLines - 1) {
      const QString rest = title.mid(line.textStart()).trimmed();
      lines << QFontMetricsF(titleFont()).elidedText(rest, Qt::ElideRight, width);
      break;
    }
    lines << title.mid(line.textStart(), line.textLength()).trimmed();
  }
  layout.endLayout();
  return lines;
}

}  // namespace

ActionSheet::ActionSheet(const QString& title, ActionSheetDelegate* delegate, const QString& cancelButtonTitle,
                         const QString& destructiveButtonTitle, const QStringList& otherButtonTitles)
    : title_(title), delegate_(delegate) {
  if (!destructiveButtonTitle.isEmpty()) {
    destructiveIndex_ = 0;
    titles_.push_back(destructiveButtonTitle);
  }
  for (const QString& t : otherButtonTitles) titles_.push_back(t);
  if (!cancelButtonTitle.isEmpty()) {
    cancelIndex_ = static_cast<int>(titles_.size());
    titles_.push_back(cancelButtonTitle);
  }
  for (int i = 0; i < numberOfButtons(); ++i) {
    auto* b = new DigiButton(this);
    b->setDigiTitleFromString(titles_[static_cast<size_t>(i)]);
    b->setCentered(true);
    b->setInverse(i == destructiveIndex_);
    b->setDark(i == cancelIndex_);
    b->setShowsTouchWhenHighlighted(true);
    connect(b, &QAbstractButton::clicked, this, [this, i] { dismissWithButtonIndex(i); });
    buttons_.push_back(b);
  }
  setFocusPolicy(Qt::StrongFocus);
  hide();
}

ActionSheet::~ActionSheet() {
  if (host_) host_->removeEventFilter(this);
}

QString ActionSheet::buttonTitleAtIndex(int index) const {
  if (index < 0 || index >= numberOfButtons()) return {};
  return titles_[static_cast<size_t>(index)];
}

DigiButton* ActionSheet::button(int index) const {
  if (index < 0 || index >= numberOfButtons()) return nullptr;
  return buttons_[static_cast<size_t>(index)];
}

void ActionSheet::showInView(QWidget* host) {
  if (!host || host_ || done_) return;
  host_ = host;
  focusBefore_ = QApplication::focusWidget();
  setParent(host);
  host->installEventFilter(this);
  relayout();
  show();
  raise();
  setFocus(Qt::OtherFocusReason);
}

void ActionSheet::relayout() {
  if (!host_) return;
  setGeometry(host_->rect());
  const float inner = sheet::panelWidth(fenz::ui::deviceFamily(), static_cast<float>(width())) - 2 * sheet::kPadding;
  titleText_ = titleLinesFor(title_, inner);
  titleLines_ = static_cast<int>(titleText_.size());
  layout_ = sheet::layoutSheet(fenz::ui::deviceFamily(), static_cast<float>(width()), static_cast<float>(height()),
                               titleLines_, numberOfButtons(), cancelIndex_ >= 0);
  for (int i = 0; i < numberOfButtons(); ++i)
    if (DigiButton* b = button(i)) b->setGeometry(toRect(layout_.buttons[static_cast<size_t>(i)]));
  face_.invalidate();
  update();
}

bool ActionSheet::eventFilter(QObject* watched, QEvent* event) {
  if (watched == host_ && event->type() == QEvent::Resize) relayout();
  return KVZView::eventFilter(watched, event);
}

void ActionSheet::dismissWithButtonIndex(int buttonIndex) {
  if (done_) return;
  done_ = true;
  if (buttonIndex < 0 || buttonIndex >= numberOfButtons()) buttonIndex = -1;
  hide();
  if (host_) host_->removeEventFilter(this);
  if (focusBefore_) focusBefore_->setFocus(Qt::OtherFocusReason);
  // Gone before the answer runs: the answer may show another sheet over the same view.
  deleteLater();
  if (delegate_) delegate_->actionSheet(this, buttonIndex, buttonTitleAtIndex(buttonIndex));
  emit dismissed(buttonIndex);
}

void ActionSheet::touchesBegan(const fenz::ui::TouchEvent& e) {
  if (e.touches.isEmpty()) return;
  const QPointF at = e.touches.front().location;
  pressedOutside_ = sheet::isOutsidePanel(layout_, {static_cast<float>(at.x()), static_cast<float>(at.y())});
}

void ActionSheet::touchesEnded(const fenz::ui::TouchEvent& e) {
  if (!pressedOutside_ || e.touches.isEmpty()) return;
  pressedOutside_ = false;
  const QPointF at = e.touches.front().location;
  if (sheet::isOutsidePanel(layout_, {static_cast<float>(at.x()), static_cast<float>(at.y())}))
    dismissWithButtonIndex(cancelIndex_);
}

void ActionSheet::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    dismissWithButtonIndex(cancelIndex_);
    return;
  }
  // The sheet is modal: no other key reaches the view under it.
  e->accept();
}

void ActionSheet::drawRect(const QRectF&) {
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p) return;
  // The view under the sheet dimmed in the LCD ink.
  QColor dim = DigiColor::foregroundColor();
  dim.setAlphaF(0.35f);
  p->fillRect(rect(), dim);

  const QRectF panel(layout_.panel.x, layout_.panel.y, layout_.panel.w, layout_.panel.h);
  const QRectF title(layout_.title.x - panel.x(), layout_.title.y - panel.y(), layout_.title.w, layout_.title.h);
  const QStringList& lines = titleText_;
  // The panel's face and shadow, drawn once per change (the shadow is a blur).
  p->save();
  p->translate(panel.topLeft());
  face_.paint(*p, panel.size().toSize(), fenz::ui::lcdShadow(), [&](QPainter& fp) {
    const double ratio = fp.device() ? fp.device()->devicePixelRatioF() : 1.0;
    const QRectF r(QPointF(0, 0), panel.size());
    fp.fillRect(r, DigiColor::backgroundColor());
    const fenz::ui::PixelStroke stroke = fenz::ui::insideStroke(r, 1.0, ratio);
    fp.setPen(QPen(DigiColor::foregroundColor(), stroke.width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    fp.setBrush(Qt::NoBrush);
    fp.drawRect(stroke.path);
    fp.setFont(titleFont());
    fp.setPen(DigiColor::foregroundColor());
    const QFontMetricsF fm(titleFont());
    for (int i = 0; i < lines.size(); ++i) {
      const QString& line = lines[i];
      const double x = title.x() + (title.width() - fm.horizontalAdvance(line)) / 2.0;
      // Each line's baseline a little below the middle of its row.
      const double y = title.y() + sheet::kTitleLine * (i + 0.5) + fm.ascent() / 2.0 - 1.0;
      fp.drawText(fenz::ui::snapToPixel(QPointF(x, y), ratio), line);
    }
  });
  p->restore();
}

bool ActionSheet::event(QEvent* e) {
  // Esc belongs to the sheet while it has the keyboard, before any shortcut of the window.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Escape) {
      e->accept();
      return true;
    }
  }
  return KVZView::event(e);
}
