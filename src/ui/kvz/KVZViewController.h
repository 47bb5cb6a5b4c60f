#pragma once
// The base of the screen controllers: it owns one view, made on first use by loadView (a form, or
// widgets built in code) and finished by viewDidLoad. The view may be added to any superview; the
// controller deletes it when the controller goes, unless a superview that went first took it along.

#include <QObject>
#include <QPointer>
#include <QWidget>

class KVZViewController : public QObject {
  Q_OBJECT

 public:
  explicit KVZViewController(QObject* parent = nullptr);
  ~KVZViewController() override;

  // The view, loaded (loadView, then viewDidLoad) on the first call.
  QWidget* view();
  bool isViewLoaded() const { return !view_.isNull(); }

 protected:
  // Makes the view: a plain empty widget unless the screen loads a form. The controller owns it.
  virtual QWidget* loadView();
  // The view exists: find outlets, connect actions, set the controls up.
  virtual void viewDidLoad() {}

 private:
  QPointer<QWidget> view_;
};

class KVZMainViewController : public KVZViewController {
  Q_OBJECT

 public:
  using KVZViewController::KVZViewController;
};
