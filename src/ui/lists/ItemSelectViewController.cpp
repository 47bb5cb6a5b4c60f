/*
 * Wires the form's buttons to the picker's model and puts the model's answers back onto them. A
 * press runs an action, the action changes the model, and updateController then sets the item and
 * page buttons again, fetching titles from the target. OK, Cancel and Esc end in close, which
 * takes the view away and then reports. Since titles are fetched during the update, the target has
 * to be set before the count and the heading for them to appear at once.
 */
#include "ui/lists/ItemSelectViewController.h"

#include <QKeySequence>
#include <QShortcut>
#include <cstdio>

#include "ui/kvz/KVZForms.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/lcd/DigiColor.h"
#include "ui_ItemSelectView.h"

ItemSelectViewController::ItemSelectViewController(QObject* parent) : BaseViewController(parent) {}

QWidget* ItemSelectViewController::loadView() {
  return KVZMakeForm<Ui::ItemSelectView>();
}

void ItemSelectViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  QWidget* v = view();
  v->setAutoFillBackground(true);
  QPalette ground = v->palette();
  ground.setColor(QPalette::Window, DigiColor::backgroundColor());
  v->setPalette(ground);

  char name[32];
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) {
      // The form counts from 1 and the array from 0: r = 1, c = 2 looks up itemButton23 and stores
      // it at 1 * 4 + 2 = 6.
      std::snprintf(name, sizeof name, "itemButton%d%d", r + 1, c + 1);
      DigiButton* b = KVZOutlet<DigiButton>(v, name);
      itemButtonArray_[static_cast<size_t>(r * kColumns + c)] = b;
      if (b) connect(b, &QAbstractButton::clicked, this, [this, b] { item(b); });
    }
  void (ItemSelectViewController::*pages[kPages])(QObject*) = {
      &ItemSelectViewController::page1, &ItemSelectViewController::page2, &ItemSelectViewController::page3,
      &ItemSelectViewController::page4};
  for (int k = 0; k < kPages; ++k) {
    std::snprintf(name, sizeof name, "pageButton%d", k + 1);
    DigiButton* b = KVZOutlet<DigiButton>(v, name);
    pageButtonArray_[static_cast<size_t>(k)] = b;
    if (!b) continue;
    std::snprintf(name, sizeof name, "%d", k + 1);
    b->setDigiTitle(name);
    auto action = pages[k];
    connect(b, &QAbstractButton::clicked, this, [this, b, action] { (this->*action)(b); });
  }
  pageLabel_ = KVZOutlet<DigiButton>(v, "pageLabel");
  itemLabel_ = KVZOutlet<DigiButton>(v, "itemLabel");
  okButton_ = KVZOutlet<DigiButton>(v, "okButton");
  cancelButton_ = KVZOutlet<DigiButton>(v, "cancelButton");
  if (pageLabel_) {
    pageLabel_->setHasFrame(false);
    pageLabel_->setDigiTitle("Page:");
  }
  if (itemLabel_) itemLabel_->setHasFrame(false);
  for (auto [b, title] : {std::pair{okButton_.data(), "OK"}, std::pair{cancelButton_.data(), "Cancel"}}) {
    if (!b) continue;
    b->setDigiTitle(title);
    b->setDark(true);
  }
  if (okButton_) connect(okButton_, &QAbstractButton::clicked, this, [this] { ok(okButton_); });
  if (cancelButton_) connect(cancelButton_, &QAbstractButton::clicked, this, [this] { cancel(cancelButton_); });
  // Esc cancels, as a desktop dialog's Esc does, while the picker is shown in its window.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), v);
  connect(escape, &QShortcut::activated, this, [this] { cancel(nullptr); });
  // Qt sends this signal instead of activated when another shortcut in reach has the same key;
  // without it Esc would then do nothing.
  connect(escape, &QShortcut::activatedAmbiguously, this, [this] { cancel(nullptr); });
}

void ItemSelectViewController::setTitle(const std::string& heading, int item) {
  model_.setTitle(heading, item);
  // viewDidLoad fills itemLabel_, so the view has to be loaded before the heading can be put on
  // it.
  view();
  if (itemLabel_) itemLabel_->setDigiTitleFromString(std::string_view(model_.title()));
  updateController();
}

void ItemSelectViewController::setItemCount(int n) {
  model_.setItemCount(n);
  updateController();
}

void ItemSelectViewController::updateController() {
  BaseViewController::updateController();
  view();
  const auto buttons = model_.buttons();
  for (size_t i = 0; i < buttons.size(); ++i) {
    DigiButton* b = itemButtonArray_[i];
    if (!b) continue;
    const fenz::ui::ItemSelectModel::Button& s = buttons[i];
    b->setHidden(s.hidden);
    b->setEnabled(s.enabled);
    // A hidden button gets no title, so the target is not asked for an item past the count.
    if (s.hidden) continue;
    b->setInverse(s.inverse);
    // s.item counts through all pages: button 4 on the second page asks for item 16.
    b->setDigiTitleFromString(std::string_view(target_ ? target_->getTitleForItem(s.item, this) : std::string()));
  }
  const fenz::ui::ItemSelectModel::PageButtons pages = model_.pages();
  for (size_t k = 0; k < pageButtonArray_.size(); ++k) {
    DigiButton* b = pageButtonArray_[k];
    if (!b) continue;
    b->setHidden(pages.hidden[k]);
    b->setInverse(pages.inverse[k]);
  }
  if (pageLabel_) pageLabel_->setHidden(pages.labelHidden);
}

void ItemSelectViewController::item(QObject* sender) {
  // Stays -1 for a null or foreign sender, which the model ignores. The sender is tested for null
  // because an outlet that was not found is null too and would match it.
  int button = -1;
  for (size_t i = 0; i < itemButtonArray_.size(); ++i)
    if (sender && itemButtonArray_[i] == sender) button = static_cast<int>(i);
  model_.item(button);
  updateController();
}

void ItemSelectViewController::page1(QObject*) {
  model_.page(0);
  updateController();
}

void ItemSelectViewController::page2(QObject*) {
  model_.page(1);
  updateController();
}

void ItemSelectViewController::page3(QObject*) {
  model_.page(2);
  updateController();
}

void ItemSelectViewController::page4(QObject*) {
  model_.page(3);
  updateController();
}

void ItemSelectViewController::ok(QObject*) {
  close(true);
}

void ItemSelectViewController::cancel(QObject*) {
  // A cancel does not go back to the preselected item: the target gets the one lit last, with
  // confirmed false.
  close(false);
}

void ItemSelectViewController::close(bool confirmed) {
  // The view goes before the report, so a target that shows this picker again from select() does
  // not have it taken away afterwards.
  KVZRemoveFromSuperview(view());
  const fenz::ui::ItemSelectModel::Result r = confirmed ? model_.ok() : model_.cancel();
  if (target_) target_->select(r.confirmed, r.item, this);
}
