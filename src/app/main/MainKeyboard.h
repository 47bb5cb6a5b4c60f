#pragma once
// What the main screen does with each of its two keyboard views: it plays and releases keys on
// them, switches hold, asks what they hold, places their views and swaps their listeners. The
// keyboard widget answers through its model (KeyboardModel); the adapter of the widget supplies the
// view, the re-layout after a height change and the listener.

#include <QWidget>
#include <cstdint>

namespace fenz {

namespace ui {
class KeyboardModel;
}

class MainKeyboard {
 public:
  virtual ~MainKeyboard() = default;

  virtual QWidget* view() = 0;
  virtual ui::KeyboardModel& model() = 0;
  // The view's height changed: the highlights move to the new key band.
  virtual void adaptLayer() = 0;
  // The keyboard overview strip that follows this keyboard's scrolling; opaque to the main screen.
  virtual void* listener() const = 0;
  virtual void setListener(void* listener) = 0;

  // ---- through the model
  int getPerformerIdx();
  void pressKey(int key, int source);
  void pressKey(int key, float velocity, int64_t time, int source);
  void releaseKey(int key, int64_t time, int source);
  bool isKeyDown(int key);
  bool isHold();
  void setHold(bool on);
  bool useVelocity();
  void scrollToLowestKeyDown();
  void saveVirtualPositionToDefaults();
  void setExpression(int param, int group);
};

}  // namespace fenz
