/*
 * Reads one raw byte of the current message, or 0 when no message is set.
 */
#include "midi/accessory/Line6MidiMsg.h"

int Line6MidiMsg::data(int i) const {
  if (!message_ || i < 0 || static_cast<size_t>(i) >= message_->length()) return 0;
  return message_->bytes()[i];
}
