/*
 * Stands in for the controller: it records what is sent while connected, counts what is sent
 * otherwise, and calls the delegate directly.
 */
#include "platform/accessory/SimulatedLine6.h"

#include <utility>

namespace fenz {

void SimulatedLine6Interface::start(Line6Delegate* delegate) {
  delegate_ = delegate;
  ++starts_;
}

void SimulatedLine6Interface::sendMessage(const Line6Message& message) {
  if (!connected_) {
    ++lost_;
    return;
  }
  sent_.push_back(message);
}

void SimulatedLine6Interface::connect() {
  // Set before the notification, so messages the delegate sends from within it are kept.
  connected_ = true;
  if (delegate_) delegate_->line6InterfaceConnected();
}

void SimulatedLine6Interface::disconnect() {
  // Cleared first, so a message sent from the notification counts as lost.
  connected_ = false;
  if (delegate_) delegate_->line6InterfaceDisconnected();
}

void SimulatedLine6Interface::receive(const std::vector<uint8_t>& bytes) {
  if (delegate_) delegate_->line6MidiInput(Line6Message::fromBytes(bytes.data(), bytes.size()));
}

std::vector<Line6Message> SimulatedLine6Interface::takeSent() {
  return std::exchange(sent_, {});
}

}  // namespace fenz
