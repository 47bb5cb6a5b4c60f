/*
 * Checks the helpers that add, insert, raise and remove subviews on top of Qt's parent and child
 * widgets. Stacking follows the order of a parent's children, with the last one on top. Removal
 * detaches a view without deleting it, keeps its position and hidden state, and tells the view
 * which superview it left.
 */
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "ui/kvz/KVZView.h"
#include "ui/kvz/KVZViewTree.h"

namespace {

// The subviews of a view, bottom first.
std::vector<QWidget*> stack(QWidget* v) {
  // Qt keeps child widgets in stacking order, so the list reads from bottom to top. Children that
  // are not widgets are skipped.
  std::vector<QWidget*> out;
  for (QObject* o : v->children())
    if (auto* w = qobject_cast<QWidget*>(o)) out.push_back(w);
  return out;
}

// Counts the departures and keeps the last superview, so a test can tell a move from a removal.
class LeavingView : public KVZView {
 public:
  int left = 0;
  QWidget* from = nullptr;

 protected:
  void viewDidLeaveSuperview(QWidget* old) override {
    ++left;
    from = old;
  }
};

TEST(KVZViewTree, AddPutsOnTopAndInsertAbovePutsJustAboveTheSibling) {
  QWidget root;
  auto a = std::make_unique<QWidget>();
  auto b = std::make_unique<QWidget>();
  auto c = std::make_unique<QWidget>();
  KVZAddSubview(&root, a.get());
  KVZAddSubview(&root, b.get());
  EXPECT_EQ(stack(&root), (std::vector<QWidget*>{a.get(), b.get()}));
  KVZInsertSubviewAbove(&root, c.get(), a.get());
  EXPECT_EQ(stack(&root), (std::vector<QWidget*>{a.get(), c.get(), b.get()}));
  KVZBringSubviewToFront(&root, a.get());
  EXPECT_EQ(stack(&root), (std::vector<QWidget*>{c.get(), b.get(), a.get()}));
  KVZAddSubview(&root, c.get());  // already there: moves to the top
  EXPECT_EQ(stack(&root), (std::vector<QWidget*>{b.get(), a.get(), c.get()}));
  EXPECT_TRUE(KVZIsInView(a.get()));
  KVZRemoveFromSuperview(a.get());
  EXPECT_FALSE(KVZIsInView(a.get()));
  EXPECT_EQ(stack(&root), (std::vector<QWidget*>{b.get(), c.get()}));
  // Views are released by their owners, not by the removal.
  for (auto* w : {a.get(), b.get(), c.get()}) KVZRemoveFromSuperview(w);
}

TEST(KVZViewTree, ARemovedViewKeepsItsPlaceAndItsHiddenState) {
  QWidget root;
  root.show();
  auto v = std::make_unique<QWidget>();
  v->setGeometry(30, 40, 10, 10);
  KVZAddSubview(&root, v.get());
  EXPECT_TRUE(v->isVisible());
  KVZRemoveFromSuperview(v.get());
  KVZAddSubview(&root, v.get());
  EXPECT_EQ(v->pos(), QPoint(30, 40));
  // Qt hides a widget whose parent changes, so adding has to show it again, but not when it was
  // hidden on purpose, as below.
  EXPECT_TRUE(v->isVisible());
  v->hide();
  KVZRemoveFromSuperview(v.get());
  KVZAddSubview(&root, v.get());
  EXPECT_TRUE(v->isHidden());
  KVZRemoveFromSuperview(v.get());
}

TEST(KVZViewTree, AViewIsToldWhenItLeavesItsSuperview) {
  QWidget first, second;
  auto v = std::make_unique<LeavingView>();
  int notices = 0;
  QObject::connect(v.get(), &KVZView::leftSuperview, [&](QWidget*) { ++notices; });
  KVZAddSubview(&first, v.get());
  EXPECT_EQ(v->left, 0);  // joining is no leaving
  // Moving straight to another superview counts as leaving the first, with no removal in between.
  KVZAddSubview(&second, v.get());
  EXPECT_EQ(v->left, 1);
  EXPECT_EQ(v->from, &first);
  KVZRemoveFromSuperview(v.get());
  EXPECT_EQ(v->left, 2);
  EXPECT_EQ(v->from, &second);
  EXPECT_EQ(notices, 2);
  KVZRemoveFromSuperview(v.get());
  // The view has no superview any more, so a second removal sends no notice.
  EXPECT_EQ(v->left, 2);
}

}  // namespace
