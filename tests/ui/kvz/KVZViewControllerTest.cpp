/*
 * Checks how view controllers load, own and release their view, and how a base controller refers
 * to objects it does not own. The view is made on first use and dies with its controller, unless a
 * superview has deleted it before. Rotation questions are passed on to the shared application
 * delegate.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "ui/kvz/KVZApplicationDelegate.h"
#include "ui/kvz/KVZViewController.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/views/BaseViewController.h"

namespace {

class CountingController : public KVZViewController {
 public:
  int loads = 0;
  int didLoads = 0;

 protected:
  QWidget* loadView() override {
    ++loads;
    auto* w = new QWidget;
    w->setObjectName("made");
    return w;
  }
  void viewDidLoad() override { ++didLoads; }
};

TEST(KVZViewController, LoadsItsViewOnceOnFirstUse) {
  CountingController c;
  EXPECT_FALSE(c.isViewLoaded());
  QWidget* v = c.view();
  EXPECT_EQ(v->objectName(), "made");
  EXPECT_EQ(c.view(), v);
  EXPECT_EQ(c.loads, 1);
  EXPECT_EQ(c.didLoads, 1);
}

TEST(KVZViewController, OwnsItsViewWhereverItIsShown) {
  // A QPointer turns null when its widget is deleted, by whichever owner, so it can be examined
  // after both scopes.
  QPointer<QWidget> view;
  QWidget root;
  {
    CountingController c;
    view = c.view();
    KVZAddSubview(&root, view);
  }
  EXPECT_TRUE(view.isNull());  // the controller took its view along, out of its superview
  EXPECT_TRUE(root.children().isEmpty());
  {
    CountingController d;
    // Declared after the controller, so it is destroyed first and deletes the view as its child.
    QWidget other;
    view = d.view();
    KVZAddSubview(&other, view);
  }  // the superview went first and took the view; the controller did not delete it again
  EXPECT_TRUE(view.isNull());
}

class LandscapeOnly : public KVZApplicationDelegate {
 public:
  bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation o) const override {
    return o == InterfaceOrientation::kLandscapeLeft;
  }
};

TEST(BaseViewController, RotationIsTheApplicationDelegatesAnswer) {
  BaseViewController screen;
  // With no shared delegate set the answer is no.
  EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::kLandscapeLeft));
  LandscapeOnly app;
  KVZApplicationDelegate::setShared(&app);
  EXPECT_TRUE(screen.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::kLandscapeLeft));
  EXPECT_FALSE(screen.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::kPortrait));
  // The delegate is a local of this test, so the shared pointer is cleared before it goes.
  KVZApplicationDelegate::setShared(nullptr);
}

TEST(BaseViewController, TheMainControllerIsNotOwned) {
  BaseViewController screen;
  {
    KVZViewController main;
    screen.setMainViewController(&main);
    EXPECT_EQ(screen.mainViewController(), &main);
  }
  // The main controller is gone here, and the reference to it must have become null instead of
  // dangling.
  EXPECT_EQ(screen.mainViewController(), nullptr);
}

}  // namespace
