// The accessories the program has on Linux: none. Nothing attaches, connects or calls back.

#include "platform/accessory/AkaiAccessory.h"
#include "platform/accessory/Line6Accessory.h"

namespace fenz {

namespace {

class NoAkaiDevices final : public AkaiDeviceList {
 public:
  void setDelegate(AkaiDeviceListDelegate*) override {}
  int count() const override { return 0; }
  AkaiDevice* device(int) override { return nullptr; }
};

class NoLine6Interface final : public Line6Controller {
 public:
  void start(Line6Delegate*) override {}
  bool isConnected() const override { return false; }
  void sendMessage(const Line6Message&) override {}
};

}  // namespace

AkaiDeviceList& noAkaiDevices() {
  static NoAkaiDevices list;
  return list;
}

Line6Controller& noLine6Interface() {
  static NoLine6Interface controller;
  return controller;
}

}  // namespace fenz
