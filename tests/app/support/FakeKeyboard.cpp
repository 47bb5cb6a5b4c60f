/*
 * Stands in for the application's keyboards in tests: a plain QWidget gives the geometry, and a
 * real KeyboardModel does the work. The model's key, parameter and time calls pass through two
 * small adapters that look up the shared rack and the shared audio manager on every call, so a
 * keyboard can be built before either exists. Until then key calls do nothing and reads give zero
 * or false.
 */
#include "app/support/AppHarness.h"
#include "ui/keyboard/KeyboardModel.h"
#include "ui/keyboard/KeyboardPorts.h"

namespace fenz::test {

namespace {

// The rack's key calls, reaching the shared rack once preparation has made it.
class SharedRackKeys final : public ui::KeyboardRack {
 public:
  void keyOn(int64_t t, uint16_t key, float v, int p, int source) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->keyOn(t, key, v, p, source);
  }
  void keyOff(int64_t t, uint16_t key, int p, int source) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->keyOff(t, key, p, source);
  }
  bool isKeyOn(uint16_t key, int p) const override {
    AudioRack* r = AudioRack::sharedRack();
    return r && r->isKeyOn(key, p);
  }
  int getPerformerMode(int p) const override {
    AudioRack* r = AudioRack::sharedRack();
    return r ? r->getPerformerMode(p) : 0;
  }
  float getParamIdx(int p, int g, int i) const override {
    AudioRack* r = AudioRack::sharedRack();
    return r ? r->getParamIdx(p, g, i) : 0.0f;
  }
  void setParamIdx(int p, int g, float v, int i) override {
    if (AudioRack* r = AudioRack::sharedRack()) r->setParamIdx(p, g, v, i);
  }
};

class SharedClock final : public ui::KeyboardClock {
 public:
  int64_t currentSampleTime() const override {
    AudioManager* m = AudioManager::sharedManager();
    return m ? m->currentSampleTime() : 0;
  }
};

}  // namespace

// Members are initialised in the order declared, so keys and clock exist before model is handed
// them, and they are destroyed after it. Keep model last.
struct FakeKeyboard::Parts {
  SharedRackKeys keys;
  SharedClock clock;
  ui::KeyboardModel model;
  Parts(ui::KeyboardKind kind) : model(ui::deviceFamily(), kind, keys, clock) {}
};

FakeKeyboard::FakeKeyboard(ui::KeyboardKind kind, QWidget* parent, QRect frame, Settings* settings)
    : parts_(std::make_unique<Parts>(kind)) {
  widget_ = new QWidget(parent);
  widget_->setObjectName(kind == ui::KeyboardKind::kDual ? "transKeysView" : "perfKeysView");
  widget_->setGeometry(frame);
  parts_->model.setSettings(settings);
  // Without a parent the frame's own width stands in for the width of the screen.
  parts_->model.setUp({float(frame.x()), float(frame.y()), float(frame.width()), float(frame.height())},
                      float(parent ? parent->width() : frame.width()));
}

// The body runs before the members are destroyed, so the widget goes first and the model after it.
// Deleting null does nothing.
FakeKeyboard::~FakeKeyboard() {
  delete widget_.data();
}

ui::KeyboardModel& FakeKeyboard::model() {
  return parts_->model;
}

void FakeKeyboard::setRoles(ui::KeyboardRoles* roles) {
  parts_->model.setRoles(roles);
}

void FakeKeyboard::adaptLayer() {
  // Counts the calls, so a test can tell how often a layout was asked for.
  ++adaptLayers;
  parts_->model.adaptLayer(float(widget_->height()));
}

}  // namespace fenz::test
