#pragma once
// Test rig for the keyboard widget: a container as wide as the family's window with a keyboard
// along its bottom, the recording rack and clock of the model's tests, settings in a folder of the
// test's own, and a delegate that answers the roles and notes which view asked.

#include <QPalette>
#include <QPointF>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/DeviceFamily.h"
#include "ui/keyboard/DualKeyboardView.h"
#include "ui/keyboard/KeyboardSettings.h"
#include "ui/keyboard/KeyboardTestKit.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/touch/Touch.h"

namespace fenz::ui::test {

class TestDelegate : public KeyboardDelegate {
 public:
  int getInstrument() override { return instrument; }
  int getPerformerIdxForKeyboardView(KeyboardView* view) override {
    asked = view;
    return performer;
  }
  bool isTransPerformer(KeyboardView* view) override {
    asked = view;
    return trans;
  }
  int instrument = 0;
  int performer = 0;
  bool trans = false;
  KeyboardView* asked = nullptr;
};

class RecordingListener : public KeyboardViewListener {
 public:
  void viewportChangedLeft(float l, float w) override {
    left = l;
    width = w;
    ++calls;
  }
  float left = -1.0f;
  float width = -1.0f;
  int calls = 0;
};

struct KeyboardViewOptions {
  DeviceFamily family = DeviceFamily::kTablet;
  int height = 0;  // 0: the family's usual keyboard (300 points on the tablet, 156 on the phone)
  int widthIdx = 1;
  std::string widthSetting;  // when given, stored as this text in place of widthIdx
  bool dual = false;
  std::string scrollPosition;  // empty: the registered default
};

class KeyboardViewRig {
 public:
  // Plays into the recording rack and clock, or into the ones given.
  explicit KeyboardViewRig(const KeyboardViewOptions& o = {}, KeyboardRack* playInto = nullptr,
                           KeyboardClock* clockFrom = nullptr)
      : settings_(dir_.file("FenzSynth.ini")) {
    KeyboardRack& r = playInto ? *playInto : rack;
    KeyboardClock& c = clockFrom ? *clockFrom : clock;
    setDeviceFamily(o.family);
    Settings::setShared(&settings_);
    if (o.widthSetting.empty())
      settings_.setInteger(kKeyboardSizeKey, o.widthIdx);
    else
      settings_.setString(kKeyboardSizeKey, o.widthSetting);
    if (!o.scrollPosition.empty())
      settings_.setString(o.dual ? kDualKeyboardScrollPositionKey : kKeyboardScrollPositionKey, o.scrollPosition);
    const FamilySize size = familyWindowSize(o.family);
    const int h = o.height > 0 ? o.height : (o.family == DeviceFamily::kPhone ? 156 : 300);
    container = std::make_unique<QWidget>();
    container->resize(size.width, size.height);
    container->setAutoFillBackground(true);
    QPalette ground = container->palette();
    ground.setColor(QPalette::Window, QColor(33, 36, 70));
    container->setPalette(ground);
    view = o.dual ? new DualKeyboardView(r, c, container.get()) : new KeyboardView(r, c, container.get());
    view->setGeometry(0, size.height - h, size.width, h);
    view->setDelegate(&delegate);
    view->awakeFromNib();
    rack.take();
  }
  ~KeyboardViewRig() {
    container.reset();
    Settings::setShared(nullptr);
    setDeviceFamily(DeviceFamily::kTablet);
  }

  float whiteKey() const { return view->model().dims().whiteKeyWidth; }
  // The view point nearest the container's left edge that plays the MIDI key, in the lower zone
  // for a white key and the upper for a black one; (-1, -1) when it is not in sight.
  QPointF pointFor(int midiKey) const {
    const bool black = isBlackSemitone(keySemitone(midiKey));
    const float y = static_cast<float>(view->height()) * (black ? 0.3f : 0.9f);
    const float left = -static_cast<float>(view->x());
    const float right = left + static_cast<float>(container->width()) - 1.0f;
    auto plays = [&](float x) { return view->calcKeyForPoint(QPointF(x, y), nullptr) + KeyboardModel::kTransposition; };
    for (float x = left + 1.0f; x < right; x += 1.0f)
      if (plays(x) == midiKey) {
        float r = x;  // the middle of the key's run in sight
        while (r + 1.0f < right && plays(r + 1.0f) == midiKey) r += 1.0f;
        return {(x + r) / 2.0f, y};
      }
    return {-1.0, -1.0};
  }
  // The same point in the container.
  QPoint containerPointFor(int midiKey) const { return view->mapToParent(pointFor(midiKey).toPoint()); }

  // Hand-made touches, as TouchInput gives them.
  static TouchEvent touches(TouchPhase phase, std::initializer_list<std::pair<int, QPointF>> at) {
    TouchEvent e;
    for (const auto& [id, p] : at) {
      Touch t;
      t.id = id;
      t.phase = phase;
      t.location = t.previousLocation = p;
      e.touches.push_back(t);
    }
    return e;
  }

  fenz::test::TempDir dir_;
  Settings settings_;
  RecordingRack rack;
  TestClock clock;
  TestDelegate delegate;
  std::unique_ptr<QWidget> container;
  KeyboardView* view = nullptr;
};

}  // namespace fenz::ui::test
