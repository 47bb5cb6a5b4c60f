#pragma once
// The keyboard overview strip: a miniature of the 77 keys with a band over the part the playing
// keyboard shows. The playing keyboard tells it where its window is (it is that keyboard's
// listener, and the main screen hands the listener over when it swaps the keyboards). A drag along
// the strip scrolls the playing keyboard by as many octaves as the finger moved strip octaves; the
// strip never acts as a button, so lifting the finger does nothing. One finger drives it: the first
// that touched it, until it lifts.

#include <QPointer>
#include <array>

#include "app/main/MainViewController.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/keyboard/KeyboardViewListener.h"
#include "ui/lcd/DigiButton.h"

class OverviewButton : public DigiButton, public KeyboardViewListener {
  Q_OBJECT

 public:
  explicit OverviewButton(QWidget* parent = nullptr);
  ~OverviewButton() override;

  // The main screen, whose playing keyboard the strip scrolls; the keyboards the strip may listen
  // to are let go of when the strip goes.
  MainViewController* mainViewController() const { return mainViewController_.data(); }
  void setMainViewController(MainViewController* main);

  void viewportChangedLeft(float left, float width) override;
  float left() const { return left_; }
  float viewportWidth() const { return width_; }
  // One octave on the strip, as last drawn.
  double octaveWidth() const { return octaveWidth_; }
  // The band over the visible keys.
  QRectF windowRect() const;

  void touchesBegan(const fenz::ui::TouchEvent& e) override;
  void touchesMoved(const fenz::ui::TouchEvent& e) override;
  void touchesEnded(const fenz::ui::TouchEvent& e) override;
  void touchesCancelled(const fenz::ui::TouchEvent& e) override;

 protected:
  void drawRect(const QRectF& rect) override;

 private:
  void endTouch(const fenz::ui::TouchEvent& e);

  float left_ = 0.0f;
  float width_ = 0.0f;
  double octaveWidth_ = 0.0;
  QPointF lastPoint_;
  bool tracking_ = false;
  int touchId_ = 0;
  QPointer<MainViewController> mainViewController_;
  std::array<QPointer<KeyboardView>, 2> keyboards_;
};
