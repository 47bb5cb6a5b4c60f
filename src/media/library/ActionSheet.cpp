/*
 * Shows a titled panel with a column of buttons over another widget and reports a single answer.
 * present builds and shows the sheet; the constructor makes the buttons, and layOut measures the
 * title, asks sheetLayout for the rectangles and places the children, again on each resize. A
 * button, Escape or a touch beside the panel all end in answer, which runs the callback at most
 * once, with the button's index or -1, and schedules the sheet's deletion.
 */
#include "media/library/ActionSheet.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "ui/kvz/KVZGraphics.h"
#include "ui/lcd/DigiColor.h"
#include "ui/paint/Fonts.h"
#include "ui/paint/PixelGrid.h"

namespace fenz::media {
namespace {

constexpr double kPanelMaxWidth = 340.0;
constexpr double kMargin = 16.0;   // between the panel and the sheet's edges
constexpr double kPadding = 12.0;  // inside the panel
constexpr double kTitleGap = 10.0;
constexpr int kTitleFontSize = 14;
// The veil: the night ground of the program's pictures, so the screen behind stays in sight.
const QColor kVeil(33, 36, 70, 150);

// The title as drawn: a closing "?" or "!" standing after a space stays on its word's line.
QString drawnTitle(const QString& title) {
  QString t = title;
  if (t.size() >= 2 && (t.endsWith(QLatin1Char('?')) || t.endsWith(QLatin1Char('!'))) && t[t.size() - 2] == u' ')
    t[t.size() - 2] = QChar(0x00A0);
  return t;
}

// The height of 1000 is only room to wrap in; the result is the space the text needs. Font and
// wrapping must match drawRect, or the drawn title may not fit the height reserved here.
QRectF titleBox(double width, const QString& title) {
  const QFontMetricsF m(fenz::ui::interfaceFont(kTitleFontSize, true));
  return m.boundingRect(QRectF(0, 0, width, 1000), Qt::AlignHCenter | Qt::TextWordWrap, title);
}

}  // namespace

// Pure geometry in the sheet's coordinates. An area 320 wide gives a panel of 288 at left 16 with
// a title 264 wide; an area 400 wide reaches the cap of 340, at left 30.
SheetLayout sheetLayout(QSizeF area, int buttonCount, double titleHeight) {
  SheetLayout l{};
  const double width = std::min(kPanelMaxWidth, area.width() - 2 * kMargin);
  const double room = area.height() - 2 * kMargin - 2 * kPadding - titleHeight - kTitleGap;
  // n buttons need n heights but only n - 1 gaps, so one gap is added to the room before dividing.
  // The lower bound of 1 keeps a row in a tiny area and the clamp below valid.
  const int fits =
      std::max(1, static_cast<int>(std::floor((room + kSheetButtonGap) / (kSheetButtonHeight + kSheetButtonGap))));
  l.visibleButtons = std::clamp(buttonCount, 1, fits);
  const double buttons = l.visibleButtons * kSheetButtonHeight + (l.visibleButtons - 1) * kSheetButtonGap;
  const double height = 2 * kPadding + titleHeight + kTitleGap + buttons;
  l.panel = QRectF(std::round((area.width() - width) / 2), std::round((area.height() - height) / 2), width, height);
  l.title = QRectF(l.panel.left() + kPadding, l.panel.top() + kPadding, width - 2 * kPadding, titleHeight);
  l.buttons = QRectF(l.title.left(), l.title.bottom() + kTitleGap, l.title.width(), buttons);
  return l;
}

// The sheet deletes itself after its answer, so a caller must not rely on the returned pointer
// beyond that. Focus is taken so that Escape reaches keyPressEvent.
ActionSheet* ActionSheet::present(QWidget* over, Spec spec, Done done) {
  auto* sheet = new ActionSheet(over, std::move(spec), std::move(done));
  sheet->show();
  sheet->raise();
  sheet->setFocus(Qt::OtherFocusReason);
  return sheet;
}

ActionSheet::ActionSheet(QWidget* over, Spec spec, Done done)
    : KVZView(over), spec_(std::move(spec)), done_(std::move(done)) {
  setObjectName(QStringLiteral("actionSheet"));
  setFocusPolicy(Qt::StrongFocus);
  scroll_ = new QScrollArea(this);
  scroll_->setFrameShape(QFrame::NoFrame);
  scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The panel is painted by the sheet itself, beneath its children; an opaque scroll area would
  // cover it.
  scroll_->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  column_ = new QWidget;
  for (int i = 0; i < spec_.buttons.size(); ++i) {
    auto* b = new DigiButton(column_);
    b->setObjectName(QStringLiteral("sheetButton%1").arg(i));
    b->setDigiTitleFromString(spec_.buttons[i]);
    b->setCentered(true);
    b->setInset(3.0);
    b->setInverse(i == spec_.destructiveButton);
    b->setDark(i == spec_.cancelButton);
    connect(b, &QAbstractButton::clicked, this, [this, i] { choose(i); });
    buttons_.emplace_back(b);
  }
  // The scroll area takes ownership of the column, and the buttons go with it as the column's
  // children.
  scroll_->setWidget(column_);
  if (over) setGeometry(over->rect());
  // Qt holds back the resize event of a widget that is still hidden, so the first layout is made
  // here.
  layOut();
}

DigiButton* ActionSheet::button(int index) const {
  return index >= 0 && static_cast<size_t>(index) < buttons_.size() ? buttons_[static_cast<size_t>(index)].data()
                                                                    : nullptr;
}

void ActionSheet::layOut() {
  // The title's height depends on this width and sheetLayout needs that height, so the width is
  // worked out here first. It must stay the same formula as in sheetLayout.
  const double width = std::min(kPanelMaxWidth, static_cast<double>(this->width()) - 2 * kMargin) - 2 * kPadding;
  const double titleHeight = spec_.title.isEmpty() ? 0.0 : std::ceil(titleBox(width, drawnTitle(spec_.title)).height());
  layout_ = sheetLayout(QSizeF(size()), static_cast<int>(buttons_.size()), titleHeight);
  const QRectF& b = layout_.buttons;
  // The last button has no gap after it. Without buttons this comes out negative, which the resize
  // below raises to 0.
  const int columnHeight = static_cast<int>(buttons_.size()) * static_cast<int>(kSheetButtonHeight + kSheetButtonGap) -
                           static_cast<int>(kSheetButtonGap);
  const bool scrolls = static_cast<int>(buttons_.size()) > layout_.visibleButtons;
  scroll_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
  scroll_->setGeometry(b.toRect());
  // The column gives up the bar's width plus 4 pixels, so the buttons do not run beneath the bar.
  const int barWidth = scrolls ? scroll_->verticalScrollBar()->sizeHint().width() + 4 : 0;
  column_->resize(static_cast<int>(b.width()) - barWidth, std::max(columnHeight, 0));
  for (size_t i = 0; i < buttons_.size(); ++i)
    buttons_[i]->setGeometry(0, static_cast<int>(i) * static_cast<int>(kSheetButtonHeight + kSheetButtonGap),
                             column_->width(), static_cast<int>(kSheetButtonHeight));
  update();
}

void ActionSheet::resizeEvent(QResizeEvent* e) {
  KVZView::resizeEvent(e);
  layOut();
}

void ActionSheet::drawRect(const QRectF&) {
  QPainter& p = *KVZGraphicsGetCurrentContext();
  p.fillRect(rect(), kVeil);
  const double ratio = devicePixelRatioF();
  const fenz::ui::PixelStroke frame = fenz::ui::insideStroke(layout_.panel, 1.5, ratio);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(DigiColor::foregroundColor(), frame.width));
  p.setBrush(DigiColor::backgroundColor());
  p.drawRoundedRect(frame.path, 6, 6);
  if (!spec_.title.isEmpty()) {
    p.setFont(fenz::ui::interfaceFont(kTitleFontSize, true));
    p.setPen(DigiColor::foregroundColor());
    p.drawText(layout_.title, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, drawnTitle(spec_.title));
  }
}

// Only the first touch counts, and one on the panel that misses the buttons leaves the sheet open.
void ActionSheet::touchesBegan(const fenz::ui::TouchEvent& e) {
  // A touch on the veil beside the panel puts the sheet away, as a tap beside a sheet does.
  if (!e.touches.isEmpty() && !layout_.panel.contains(e.touches.front().location)) dismiss();
}

void ActionSheet::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    dismiss();
    return;
  }
  KVZView::keyPressEvent(e);
}

// The cancel button reports its own index, not -1, so a caller has to treat both as a cancel.
void ActionSheet::choose(int index) {
  answer(index >= 0 && index < spec_.buttons.size() ? index : -1);
}

void ActionSheet::dismiss() {
  answer(-1);
}

// Deletion is deferred, so a second answer can still arrive, such as Escape after a click; the
// flag drops it. The callback is moved to a local and called last, so it stays alive, and no
// member is touched afterwards, even if it destroys the sheet's parent.
void ActionSheet::answer(int index) {
  if (answered_) return;
  answered_ = true;
  hide();
  // The callback may show the next sheet; this one goes once the event that answered it is over.
  Done done = std::move(done_);
  deleteLater();
  if (done) done(index);
}

}  // namespace fenz::media
