#pragma once
// The item picker: a heading, up to 48 choices as a 3 x 4 grid of LCD buttons on up to 4 pages, the
// page buttons, and OK and Cancel. It asks its target for each shown item's title and reports the
// choice when it closes; the owner shows it by adding its view (after setTarget, setItemCount and
// setTitle), OK and Cancel (or Esc) take the view away again, and the picker keeps its page and choice for
// the next showing. A thin controller over fenz::ui::ItemSelectModel, from the form
// "ItemSelectView". Main thread only.

#include <QPointer>
#include <array>
#include <string>

#include "ui/lcd/DigiButton.h"
#include "ui/lists/ItemSelectModel.h"
#include "ui/lists/ItemSelectTarget.h"
#include "ui/views/BaseViewController.h"

class ItemSelectViewController : public BaseViewController {
  Q_OBJECT

 public:
  static constexpr int kRows = fenz::ui::ItemSelectModel::kRows;
  static constexpr int kColumns = fenz::ui::ItemSelectModel::kColumns;
  static constexpr int kPages = fenz::ui::ItemSelectModel::kPages;

  explicit ItemSelectViewController(QObject* parent = nullptr);

  // Not owned; without a target the titles are empty and nothing is reported.
  ItemSelectTarget* target() const { return target_; }
  void setTarget(ItemSelectTarget* target) { target_ = target; }
  // The heading and the item chosen beforehand, shown on its page.
  void setTitle(const std::string& heading, int item);
  void setItemCount(int n);

  int pageIdx() const { return model_.pageIdx(); }
  int itemIdx() const { return model_.itemIdx(); }
  int itemCount() const { return model_.itemCount(); }

  // The form's actions. item: the sender is one of the 12 item buttons (anything else is ignored).
  void item(QObject* sender);
  void page1(QObject* sender);
  void page2(QObject* sender);
  void page3(QObject* sender);
  void page4(QObject* sender);
  void ok(QObject* sender);
  void cancel(QObject* sender);
  void updateController() override;

  // The outlets, row by row, and the page buttons.
  DigiButton* itemButton(int row, int column) const {
    return itemButtonArray_[static_cast<size_t>(row * kColumns + column)];
  }
  DigiButton* pageButton(int k) const { return pageButtonArray_[static_cast<size_t>(k)]; }
  DigiButton* pageLabel() const { return pageLabel_; }
  DigiButton* itemLabel() const { return itemLabel_; }
  DigiButton* okButton() const { return okButton_; }
  DigiButton* cancelButton() const { return cancelButton_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  void close(bool confirmed);

  fenz::ui::ItemSelectModel model_;
  ItemSelectTarget* target_ = nullptr;
  std::array<QPointer<DigiButton>, kRows * kColumns> itemButtonArray_;
  std::array<QPointer<DigiButton>, kPages> pageButtonArray_;
  QPointer<DigiButton> pageLabel_;
  QPointer<DigiButton> itemLabel_;
  QPointer<DigiButton> okButton_;
  QPointer<DigiButton> cancelButton_;
};
