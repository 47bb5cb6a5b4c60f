#pragma once
// The on-screen keyboard: 77 keys (MIDI 36 to 112) on a view wider than its container, which the
// player scrolls by dragging across the keys. Fingers play where QTouchEvent arrives (each finger
// holds its key, so several hold a chord); with a mouse the pointer is one finger that plays and
// drags by the same lock and scroll rules. Keys go to the rack with source 0 and the performer the
// delegate names; a vertical drag on a held key moves the expression parameter.
//
// A thin widget over fenz::ui::KeyboardModel, which holds the slots, the highlights, the modes and
// the scroll model: the view hands it touches in view coordinates, paints "Keys.png" over its key
// band and the lit-key strips of "Keys2.png" in the order they were lit, repaints only what the
// model names (a press repaints its key's rectangle) and moves itself where the model puts it.
//
// Its owner (the main screen):
// - makes it in its form (the constructor with a parent plays through the shared rack and the audio
//   manager's clock) and calls awakeFromNib once the form has placed it in its container: the width
//   comes from "Keyboard Size", the modes and the scroll position from the settings;
// - sets the delegate and the listener (neither owned), and the expression parameter;
// - moves and resizes it with setGeometry: the y and the height are the owner's (the key band and
//   the highlights follow the height at once), the x and the width are the keyboard's own (its
//   scroll position and width step) and come back, so a swap of two keyboards' frames swaps their
//   places and each keeps its scroll; a wider or narrower container lays it out again;
// - posts MIDI notes to it on the main thread, in arrival order: pressKey(key, velocity, time, 1)
//   and releaseKey(key, time, 1).
// Main thread only.

#include <QPixmap>
#include <QPointer>
#include <array>
#include <optional>
#include <string_view>

#include "ui/keyboard/KeyboardDelegate.h"
#include "ui/keyboard/KeyboardDelegateRoles.h"
#include "ui/keyboard/KeyboardModel.h"
#include "ui/keyboard/KeyboardViewListener.h"
#include "ui/kvz/KVZView.h"
#include "ui/paint/Image.h"

class KeyboardView : public KVZView, private fenz::ui::KeyboardObserver {
  Q_OBJECT

 public:
  // For forms: plays through the process-wide rack and the audio manager's sample clock.
  explicit KeyboardView(QWidget* parent = nullptr);
  // Plays through this rack and clock (not owned; they outlive the view).
  KeyboardView(fenz::ui::KeyboardRack& rack, fenz::ui::KeyboardClock& clock, QWidget* parent = nullptr);
  ~KeyboardView() override;

  // ---- set-up: once the view sits in its container at its place and height. Registers the
  // keyboard's defaults in the shared settings and reads them; loads the pictures.
  void awakeFromNib();

  KeyboardDelegate* delegate() const { return delegate_; }
  void setDelegate(KeyboardDelegate* delegate);
  KeyboardViewListener* listener() const { return listener_; }
  void setListener(KeyboardViewListener* listener) { listener_ = listener; }
  int expressionParamIdx() const { return model_.expressionParamIdx(); }
  void setExpressionParamIdx(int idx) { model_.setExpressionParamIdx(idx); }
  int expressionGroupIdx() const { return model_.expressionGroupIdx(); }
  void setExpressionGroupIdx(int idx) { model_.setExpressionGroupIdx(idx); }
  bool useWhiteBetweenBlack() const { return model_.useWhiteBetweenBlack(); }
  void setUseWhiteBetweenBlack(bool on) { model_.setUseWhiteBetweenBlack(on); }
  bool useVelocity() const { return model_.useVelocity(); }
  void setUseVelocity(bool on) { model_.setUseVelocity(on); }  // stored under "Use Velocity"
  bool locked() const { return model_.locked(); }
  void setLocked(bool on) { model_.setLocked(on); }  // stored under "Keyboard Lock"
  bool isHold() const { return model_.isHold(); }
  void setHold(bool on) { model_.setHold(on); }  // off releases every key first
  int getInstrument() const { return model_.getInstrument(); }
  int getPerformerIdx() const { return model_.getPerformerIdx(); }
  std::string_view getDefaultScrollName() const { return model_.getDefaultScrollName(); }

  // ---- playing: MIDI keys; times are the audio host's sample times; sources 0 on-screen, 1 MIDI,
  // 2 internal replay
  void pressKey(int key, int source) { model_.pressKey(key, source); }
  // The MIDI echo: shows and plays a note with its own velocity and time.
  void pressKey(int key, float velocity, int64_t time, int source);
  void releaseKey(int key, int source) { model_.releaseKey(key, source); }
  // The MIDI echo's release (at the current sample time; the note's time is not used).
  void releaseKey(int key, int64_t time, int source);
  // The common press of a view key (0..76 are shown); answers the slot, -1 when it was dropped.
  int pressKey(int viewKey, float velocity, const QPointF* pos, std::optional<fenz::ui::TouchId> touch, int64_t time,
               int source);
  void upForDownIndex(int slot, int source) { model_.upForDownIndex(slot, source); }
  void upForDownIndex(int slot, int64_t time, int source) { model_.upForDownIndex(slot, time, source); }
  void allKeysOff() { model_.allKeysOff(); }
  bool isKeyDown(int key) const { return model_.isKeyDown(key); }
  bool isKeyDownFrom(int key, int source) const { return model_.isKeyDownFrom(key, source); }
  int keyDownIdxForKey(int key) const { return model_.keyDownIdxForKey(key); }
  int getLowestKeyDownNumber() const { return model_.getLowestKeyDownNumber(); }
  // The view key under a point of the view, and its velocity.
  int calcKeyForPoint(QPointF p, float* velocity) const;

  // ---- scrolling and size
  float getVirtualCenter() const { return model_.getVirtualCenter(); }
  void setVirtualCenter(float x) { model_.setVirtualCenter(x); }
  void scrollOctInc() { model_.scrollOctInc(); }
  void scrollOctDec() { model_.scrollOctDec(); }
  void scrollOctaves(float n) { model_.scrollOctaves(n); }
  void scrollToLowestKeyDown() { model_.scrollToLowestKeyDown(); }
  void saveVirtualPositionToDefaults() const { model_.saveVirtualPositionToDefaults(); }
  // The next of the four widths, stored under "Keyboard Size".
  void increaseWidth() { model_.increaseWidth(); }
  void calcDimensions() { model_.calcDimensions(); }
  // Applies the scroll position again and tells the listener where the window is.
  void virtualCenterChanged() { model_.virtualCenterChanged(); }
  // The highlights go to the key band of the view's height (a resize does this by itself).
  void adaptLayer();

  // ---- touches
  void touchesBegan(const fenz::ui::TouchEvent& e) override;
  void touchesMoved(const fenz::ui::TouchEvent& e) override;
  void touchesEnded(const fenz::ui::TouchEvent& e) override;
  void touchesCancelled(const fenz::ui::TouchEvent& e) override;
  void movedIdx(int slot, QPointF from, QPointF to, fenz::ui::TouchId touch);

  // The state under the view, for the owner's questions and for tests.
  const fenz::ui::KeyboardModel& model() const { return model_; }

 protected:
  KeyboardView(fenz::ui::KeyboardKind kind, fenz::ui::KeyboardRack& rack, fenz::ui::KeyboardClock& clock,
               QWidget* parent);

  // The keys picture over the key band, then the lit keys in the order they were lit.
  void drawRect(const QRectF& rect) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  // What the model changed.
  void keyboardAreaChanged(const fenz::ui::ModelRect& area) override;
  void keyboardViewChanged() override;
  void keyboardFrameChanged(const fenz::ui::ModelRect& frame) override;
  void keyboardViewportChanged(float left, float width) override;

  // Hands the touches of an event to the model in batches of fixed size.
  template <class Deliver>
  void forTouches(const fenz::ui::TouchEvent& e, fenz::ui::KeyTouchPhase phase, Deliver deliver);
  // A touch's last x in the container. The view moves under a finger that scrolls it, so a touch's
  // previous place is kept where it does not move and read back in the view's coordinates of the
  // moment (as a touch screen's previous location is); one scrolling finger also moves the view
  // under the others of the same event.
  struct Trail {
    bool inUse = false;
    int id = 0;
    double x = 0.0;
  };
  Trail* trailOf(int id);
  void setTrail(int id, double x);
  void endTrail(int id);
  // Puts the view's x and width back where the scroll model has them (y and height stay).
  void keepOwnFrame();
  // The lit-key strips cut out of "Keys2.png" for a pixel ratio, once.
  const std::array<QPixmap, 12>& strips(double ratio);

  fenz::ui::KeyboardModel model_;
  KeyboardDelegate* delegate_ = nullptr;
  std::optional<fenz::ui::KeyboardDelegateRoles> roles_;
  KeyboardViewListener* listener_ = nullptr;
  bool setUp_ = false;
  QPointer<QWidget> container_;
  int containerWidth_ = 0;

  fenz::ui::Image keysImage_;
  fenz::ui::Image keysDownImage_;
  std::array<std::array<QPixmap, 12>, 2> strips_;  // at 1x and 2x
  std::array<bool, 2> stripsCut_{};
  std::array<Trail, 16> trails_{};  // the mouse and up to ten fingers, with room to spare
};
