/*
 * Turns presses of two buttons into steps asked of the target, then reads the value text back into
 * the label. A button's pressed and released signals drive the RepeatPress of its direction, whose
 * callback does the stepping. No value is kept here, so a value changed elsewhere shows only after
 * updateLabel().
 */
#include "ui/lcd/DigiSelect.h"

#include "ui/kvz/KVZButton.h"
#include "ui/lcd/DigiButton.h"

DigiSelect::DigiSelect(QWidget* parent)
    : KVZView(parent),
      digiDec_(new DigiButton(this)),
      digiInc_(new DigiButton(this)),
      digiLabel_(new DigiButton(this)),
      incRepeat_([this] {
        if (!target_) return;
        target_->incValue(this);
        updateLabel();
      }),
      decRepeat_([this] {
        if (!target_) return;
        target_->decValue(this);
        updateLabel();
      }) {
  for (DigiButton* b : {digiDec_, digiInc_}) {
    b->setCentered(true);
    b->setShowsTouchWhenHighlighted(true);
  }
  digiDec_->setDigiTitle("-");
  digiInc_->setDigiTitle("+");
  connect(digiDec_, &QAbstractButton::pressed, this, &DigiSelect::decAction);
  connect(digiDec_, &QAbstractButton::released, this, &DigiSelect::decActionEnd);
  connect(digiInc_, &QAbstractButton::pressed, this, &DigiSelect::incAction);
  connect(digiInc_, &QAbstractButton::released, this, &DigiSelect::incActionEnd);
  digiLabel_->setHasFrame(false);
  digiLabel_->setCentered(true);
  digiLabel_->setEnabled(false);
}

void DigiSelect::resizeEvent(QResizeEvent* e) {
  const int w = width();
  const int h = height();
  // Both buttons are squares of the control's height: at 200 x 40 they start at x 0 and 160, with
  // a label 120 wide between them. Narrower than two squares, the label gets width 0.
  digiDec_->setGeometry(0, 0, h, h);
  digiInc_->setGeometry(w - h, 0, h, h);
  digiLabel_->setGeometry(h, 0, std::max(0, w - 2 * h), h);
  KVZView::resizeEvent(e);
}

void DigiSelect::setTarget(DigiSelectTarget* target) {
  target_ = target;
  updateLabel();
}

void DigiSelect::updateLabel() {
  // Without a target the label keeps its last text.
  if (target_) digiLabel_->setDigiTitleFromString(target_->getValueString(this));
}

void DigiSelect::setRepeat(bool on) {
  incRepeat_.setRepeat(on);
  decRepeat_.setRepeat(on);
}

void DigiSelect::setSelectable(bool on) {
  isSelectable_ = on;
  digiLabel_->setEnabled(on);
  digiLabel_->setHasFrame(on);
  digiLabel_->setShowsTouchWhenHighlighted(on);
  // The old connection goes before a new one is made; otherwise turning this on twice would call
  // select() twice for one touch.
  KVZRemoveTarget(selectPair_);
  selectPair_ = {};
  if (on) selectPair_ = KVZAddTarget(digiLabel_, this, [this](QObject*) { select(); });
}

void DigiSelect::setSelected(bool on) {
  digiLabel_->setDark(on);
}

void DigiSelect::decAction() {
  decRepeat_.press();
}

void DigiSelect::decActionEnd() {
  decRepeat_.release();
}

void DigiSelect::incAction() {
  incRepeat_.press();
}

void DigiSelect::incActionEnd() {
  incRepeat_.release();
}

void DigiSelect::select() {
  if (isSelectable_ && target_) target_->didSelect(this);
}
