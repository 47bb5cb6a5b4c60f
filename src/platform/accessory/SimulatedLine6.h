#pragma once
// A simulated Line 6 interface for tests: plugged in and out when the test says (the library's
// two notifications), MIDI received from it, and what the program sent kept in order. Everything
// runs on the calling thread, which plays the library's main thread.

#include <cstdint>
#include <vector>

#include "platform/accessory/Line6Accessory.h"

namespace fenz {

class SimulatedLine6Interface final : public Line6Controller {
 public:
  void start(Line6Delegate* delegate) override;
  bool isConnected() const override { return connected_; }
  void sendMessage(const Line6Message& message) override;

  void connect();
  void disconnect();
  // A message from the interface, by its bytes.
  void receive(const std::vector<uint8_t>& bytes);

  int starts() const { return starts_; }
  // Every message sent so far; cleared by takeSent.
  std::vector<Line6Message> takeSent();
  // Messages sent while no interface was attached (the library drops them).
  int sentWhileDisconnected() const { return lost_; }

 private:
  Line6Delegate* delegate_ = nullptr;
  bool connected_ = false;
  int starts_ = 0;
  int lost_ = 0;
  std::vector<Line6Message> sent_;
};

}  // namespace fenz
