/*
 * Shows a modal column of buttons over another view and reports one answer through a callback. The
 * constructor builds the buttons inside a scroll area and lays them out; a resize lays them out
 * again. Each layout pass takes its rectangles from choiceSheetLayout and keeps them in layout_,
 * which both the painting and the touch test read. Clicks, Escape and touches beside the panel all
 * end in answer, which hides the sheet, schedules its deletion and runs the callback at most once.
 */
#include "media/library/ChoiceSheet.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

#include "ui/kvz/KVZGraphics.h"
#include "ui/lcd/DigiColor.h"
#include "ui/lcd/LcdShadow.h"
#include "ui/paint/Fonts.h"
#include "ui/paint/PixelGrid.h"
#include "ui/sheet/ActionSheetLayout.h"
#include "ui/sheet/SheetPanel.h"

namespace fenz::media {

namespace sheet = fenz::ui::sheet;

ChoiceSheetLayout choiceSheetLayout(ui::DeviceFamily family, QSizeF area, int titleLines, int buttonCount) {
  ChoiceSheetLayout l{};
  const double width = sheet::panelWidth(family, static_cast<float>(area.width()));
  const double titleHeight = titleLines * sheet::kTitleLine;
  const double gap = titleLines > 0 ? sheet::kTitleGap : 0.0;
  // The last button's shadow room is part of the bottom padding, as on the action sheet.
  const double room = area.height() - 2 * sheet::kPadding - titleHeight - gap + sheet::kButtonInset;
  // A column of n buttons needs n * kButtonPitch - kButtonInset, hence the inset added to room. At
  // least one button is kept however low the view is; std::clamp below also needs an upper bound
  // of 1 or more.
  const int fits = std::max(1, static_cast<int>(std::floor(room / sheet::kButtonPitch)));
  l.visibleButtons = std::clamp(buttonCount, 1, fits);
  const double buttons = l.visibleButtons * sheet::kButtonPitch - sheet::kButtonInset;
  const double height = 2 * sheet::kPadding + titleHeight + gap + buttons;
  // A panel taller than the view starts at the top edge and runs over the bottom, so its title
  // stays in sight.
  l.panel = QRectF(std::round((area.width() - width) / 2), std::round(std::max(0.0, (area.height() - height) / 2)),
                   width, height);
  l.title = QRectF(l.panel.left() + sheet::kPadding, l.panel.top() + sheet::kPadding, width - 2 * sheet::kPadding,
                   titleHeight);
  // With the inset added back the height is exactly visibleButtons * kButtonPitch, so whole rows
  // show.
  l.buttons = QRectF(l.title.left(), l.title.bottom() + gap, l.title.width() + sheet::kButtonInset,
                     buttons + sheet::kButtonInset);
  return l;
}

ChoiceSheet* ChoiceSheet::present(QWidget* over, const QString& title, const QStringList& buttons, Done done) {
  auto* s = new ChoiceSheet(over, title, buttons, std::move(done));
  s->show();
  s->raise();
  // Without the focus here, Escape would go to whichever view had it before.
  s->setFocus(Qt::OtherFocusReason);
  return s;
}

ChoiceSheet::ChoiceSheet(QWidget* over, const QString& title, const QStringList& buttons, Done done)
    : KVZView(over), title_(title), buttonTitles_(buttons), done_(std::move(done)) {
  setObjectName(QStringLiteral("choiceSheet"));
  setFocusPolicy(Qt::StrongFocus);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll_->viewport()->setAutoFillBackground(false);
  column_ = new QWidget;
  column_->setAutoFillBackground(false);
  for (int i = 0; i < buttons.size(); ++i) {
    auto* b = new DigiButton(column_);
    b->setDigiTitleFromString(buttons[i]);
    b->setCentered(true);
    b->setShowsTouchWhenHighlighted(true);
    connect(b, &QAbstractButton::clicked, this, [this, i] { choose(i); });
    buttons_.emplace_back(b);
  }
  scroll_->setWidget(column_);
  // QScrollArea::setWidget turns the widget's autoFillBackground on, so it is turned off again
  // after the call; otherwise the column would cover the panel painted behind it.
  column_->setAutoFillBackground(false);
  if (over) setGeometry(over->rect());
  layOut();
}

DigiButton* ChoiceSheet::button(int index) const {
  return index >= 0 && static_cast<size_t>(index) < buttons_.size() ? buttons_[static_cast<size_t>(index)].data()
                                                                    : nullptr;
}

void ChoiceSheet::layOut() {
  // The width comes first: it decides how the title wraps, and the number of title lines decides
  // how much height is left for buttons.
  const double inner = sheet::panelWidth(ui::deviceFamily(), static_cast<float>(width())) - 2 * sheet::kPadding;
  titleLines_ = sheet::titleLinesFor(title_, inner);
  layout_ = choiceSheetLayout(ui::deviceFamily(), QSizeF(size()), static_cast<int>(titleLines_.size()),
                              static_cast<int>(buttons_.size()));
  const bool scrolls = static_cast<int>(buttons_.size()) > layout_.visibleButtons;
  scroll_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  scroll_->setGeometry(layout_.buttons.toAlignedRect());
  // The scroll bar's width is taken off the column, so the buttons narrow instead of running under
  // the bar.
  const int bar = scrolls ? scroll_->verticalScrollBar()->sizeHint().width() : 0;
  const int pitch = static_cast<int>(sheet::kButtonPitch);
  column_->resize(static_cast<int>(layout_.buttons.width()) - bar, static_cast<int>(buttons_.size()) * pitch);
  for (size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->setGeometry(0, static_cast<int>(i) * pitch, column_->width(), pitch);
  face_.invalidate();
  update();
}

void ChoiceSheet::resizeEvent(QResizeEvent* e) {
  KVZView::resizeEvent(e);
  layOut();
}

void ChoiceSheet::drawRect(const QRectF&) {
  QPainter* p = KVZGraphicsGetCurrentContext();
  if (!p) return;
  sheet::paintSheet(*p, rect(), face_, layout_.panel, layout_.title, titleLines_);
}

void ChoiceSheet::touchesBegan(const fenz::ui::TouchEvent& e) {
  // A click on the dimmed view beside the panel puts the sheet away.
  if (!e.touches.isEmpty() && !layout_.panel.contains(e.touches.front().location)) dismiss();
}

void ChoiceSheet::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    dismiss();
    return;
  }
  e->accept();  // modal: no other key reaches the view under it
}

void ChoiceSheet::choose(int index) {
  // An index outside the list is answered as a dismissal, with -1.
  answer(index >= 0 && index < buttonTitles_.size() ? index : -1);
}

void ChoiceSheet::dismiss() {
  answer(-1);
}

void ChoiceSheet::answer(int index) {
  if (answered_) return;
  answered_ = true;
  hide();
  // The callback may show the next sheet; this one goes once the event that answered it is over.
  Done done = std::move(done_);
  // Deletion is deferred because the click of one of the sheet's own buttons may still be on the
  // call stack. The callback runs from a local, and no member is read after it.
  deleteLater();
  if (done) done(index);
}

}  // namespace fenz::media
