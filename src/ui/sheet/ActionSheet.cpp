/*
 * Runs a modal sheet from construction to its single answer. The constructor fixes the button
 * order, showInView lays the sheet over a host and takes the keyboard, and relayout recomputes the
 * geometry whenever the host is resized. Button clicks, Esc and clicks outside the panel all end
 * in dismissWithButtonIndex, where done_ lets just the first one through. Painting and hit tests
 * both read layout_, so they agree on where the panel is.
 */
#include "ui/sheet/ActionSheet.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <cmath>

#include "ui/kvz/KVZGraphics.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiColor.h"
#include "ui/lcd/LcdShadow.h"
#include "ui/paint/Fonts.h"
#include "ui/paint/PixelGrid.h"
#include "ui/sheet/SheetPanel.h"

namespace sheet = fenz::ui::sheet;

namespace {

// Grows outwards to whole coordinates, so a fractional frame is never cut: 24.5 to 34.5 becomes 24
// to 35.
QRect toRect(const fenz::ui::ModelRect& r) {
  return QRectF(r.x, r.y, r.w, r.h).toAlignedRect();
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
  // The cancel title must be appended last, since layoutSheet puts the cancel gap before the last
  // button. With a destructive title and two others, it gets index 3.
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
    // i is captured by value, so each button keeps reporting its own index after the loop.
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
  // A sheet is shown at most once: a second call, or one after dismissal, does nothing.
  if (!host || host_ || done_) return;
  host_ = host;
  // Noted before setFocus below moves the keyboard here, so that dismissal can give it back.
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
  // The title is broken first because its line count sets the panel's height. A phone host 320
  // wide gives a panel of 292 and lines of at most 264.
  const float inner = sheet::panelWidth(fenz::ui::deviceFamily(), static_cast<float>(width())) - 2 * sheet::kPadding;
  titleText_ = sheet::titleLinesFor(title_, inner);
  titleLines_ = static_cast<int>(titleText_.size());
  layout_ = sheet::layoutSheet(fenz::ui::deviceFamily(), static_cast<float>(width()), static_cast<float>(height()),
                               titleLines_, numberOfButtons(), cancelIndex_ >= 0);
  for (int i = 0; i < numberOfButtons(); ++i)
    if (DigiButton* b = button(i)) b->setGeometry(toRect(layout_.buttons[static_cast<size_t>(i)]));
  // The title lines are painted into the cached face, which cannot tell by itself that they
  // changed.
  face_.invalidate();
  update();
}

bool ActionSheet::eventFilter(QObject* watched, QEvent* event) {
  // Qt does not resize a child with its parent, so the sheet follows its host here. The event
  // still goes on to the host.
  if (watched == host_ && event->type() == QEvent::Resize) relayout();
  return KVZView::eventFilter(watched, event);
}

void ActionSheet::dismissWithButtonIndex(int buttonIndex) {
  if (done_) return;
  // Set before anything else runs, so a dismissal made from the delegate's answer returns at once
  // and nobody is told twice.
  done_ = true;
  // Esc passes -1 when there is no cancel button; any other index out of range becomes -1 too, and
  // its title is empty.
  if (buttonIndex < 0 || buttonIndex >= numberOfButtons()) buttonIndex = -1;
  hide();
  if (host_) host_->removeEventFilter(this);
  // Focus goes back before the delegate is called, so a sheet opened by the answer records the
  // right widget to return to.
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
  // Both the press and the release must be outside: a drag that starts in the panel and ends
  // beyond it leaves the sheet open.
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
  const QRectF panel(layout_.panel.x, layout_.panel.y, layout_.panel.w, layout_.panel.h);
  const QRectF title(layout_.title.x, layout_.title.y, layout_.title.w, layout_.title.h);
  sheet::paintSheet(*p, rect(), face_, panel, title, titleText_);
}

bool ActionSheet::event(QEvent* e) {
  // Esc belongs to the sheet while it has the keyboard, before any shortcut of the window.
  if (e->type() == QEvent::ShortcutOverride) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Escape) {
      // Accepting the override makes Qt deliver Esc as an ordinary key press, which keyPressEvent
      // turns into a cancel.
      e->accept();
      return true;
    }
  }
  return KVZView::event(e);
}
