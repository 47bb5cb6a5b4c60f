#pragma once
// The X/Y screen: a perform screen whose view is the X/Y pad (the phone's keeps the wheels at its
// left). Its refresh also gives the pad its two targets, decoded from parameters 68 and 69 of the
// sound by the rack's decoder, and shows where the two parameters stand.

#include <QPointer>

#include "app/screens/perform/PerformViewController.h"
#include "app/screens/perform/XYView.h"

class XYViewController : public PerformViewController {
  Q_OBJECT

 public:
  explicit XYViewController(QObject* parent = nullptr);

  void updateController() override;
  XYView* xyView() const { return xyView_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  QPointer<XYView> xyView_;
};
