#pragma once
// A button or label in the LCD look: a face (the bounds less `inset` at the right and bottom, room
// for the shadow) with an outline, or filled when inverse, or darkened; a title of one or two lines
// ("word\n+" draws a large sign under its word), or an image in place of the title.
//
// It answers touches as a touch-screen button does: pressed() on touch-down only, released() when
// the touch ends anywhere or is cancelled, clicked() when it ends inside. Target-action pairs on
// touch-down are KVZAddTarget (kvz/KVZButton.h). In forms it is a promoted QAbstractButton; the
// properties digiTitle, centered, hasFrame, dark and inverse can be set there (as dynamic
// properties).

#include <QAbstractButton>
#include <optional>
#include <string>
#include <string_view>

#include "ui/lcd/DigiTitleLayout.h"
#include "ui/paint/DropShadow.h"
#include "ui/paint/Image.h"
#include "ui/touch/TouchInput.h"
#include "ui/touch/TouchResponder.h"

class DigiButton : public QAbstractButton, public fenz::ui::TouchResponder {
  Q_OBJECT
  Q_PROPERTY(QString digiTitle READ digiTitleString WRITE setDigiTitleFromString)
  Q_PROPERTY(bool centered READ centered WRITE setCentered)
  Q_PROPERTY(bool hasFrame READ hasFrame WRITE setHasFrame)
  Q_PROPERTY(bool dark READ dark WRITE setDark)
  Q_PROPERTY(bool inverse READ inverse WRITE setInverse)

 public:
  explicit DigiButton(QWidget* parent = nullptr);
  // A button made in code at frame.
  DigiButton(const QRectF& frame, QWidget* parent);

  // A copy of title; after its first newline comes the second line. Null: no title. Clears the image.
  void setDigiTitle(const char* title);
  void setDigiTitleFromString(const QString& title);
  void setDigiTitleFromString(std::string_view title);
  // The first line (shortened once drawn, when it did not fit) and the second, or null.
  const char* digiTitle() const { return hasTitle_ ? line1_.c_str() : nullptr; }
  const char* line2() const { return hasTitle_ && hasLine2_ ? line2_.c_str() : nullptr; }
  QString digiTitleString() const;

  // Shows the image in place of the title (and clears the title).
  void setImage(const fenz::ui::Image& image);
  const fenz::ui::Image& image() const { return image_; }

  void setInverse(bool on);
  void setDark(bool on);
  void setHasFrame(bool on);
  void setCentered(bool on);
  bool inverse() const { return inverse_; }
  bool dark() const { return dark_; }
  bool hasFrame() const { return hasFrame_; }
  bool centered() const { return centered_; }
  void setInset(double inset);
  double inset() const { return inset_; }
  // A glow while the touch is down inside (the touch highlight of steppers and toggles).
  void setShowsTouchWhenHighlighted(bool on);

  // The face: the bounds less inset at the right and bottom.
  QRectF innerRect() const;
  // The left x of each line at the last measuring; whether the lines must be measured again.
  double titleX() const { return titleX_; }
  double titleX2() const { return titleX2_; }
  bool needsRecalcTitleLength() const { return needsRecalcTitleLength_; }

  void touchesBegan(const fenz::ui::TouchEvent& e) override;
  void touchesMoved(const fenz::ui::TouchEvent& e) override;
  void touchesEnded(const fenz::ui::TouchEvent& e) override;
  void touchesCancelled(const fenz::ui::TouchEvent& e) override;

 protected:
  // Draws the face with its shadow; views built on the button draw it first, then their own.
  virtual void drawRect(const QRectF& rect);
  void paintEvent(QPaintEvent* e) override;
  bool event(QEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  void setup();
  void changed();  // the face must be drawn again
  void drawFace(QPainter& p);
  void measureTitle();

  bool hasTitle_ = false;
  bool hasLine2_ = false;
  std::string line1_;
  std::string line2_;
  double titleX_ = 0.0;
  double titleX2_ = 0.0;
  fenz::ui::DigiTitleMeasure measure_;  // what the last measuring drew, and at which size
  bool needsRecalcTitleLength_ = true;
  bool centered_ = false;
  bool inverse_ = false;
  bool hasFrame_ = true;
  bool dark_ = false;
  bool touchHighlight_ = false;
  fenz::ui::Image image_;
  double inset_ = 10.0;
  fenz::ui::ShadowedFace face_;
  fenz::ui::TouchInput touchInput_;
  bool tracking_ = false;
};
