#pragma once
// One message of the Line 6 accessory library, read through MidiMsg. The adapter keeps one and
// points it at each received message in turn.

#include "midi/core/MidiMsg.h"
#include "platform/accessory/Line6Accessory.h"

class Line6MidiMsg final : public MidiMsg {
 public:
  void setMsg(const fenz::Line6Message* message) { message_ = message; }
  const fenz::Line6Message* msg() const { return message_; }

  // Byte i of the message's raw bytes (0 past them).
  int data(int i) const override;
  bool isVoiceMessage() const override { return message_ && message_->isVoiceMessage(); }
  int channel() const override { return message_ ? message_->channel() : 0; }
  bool isNoteOnMessage() const override { return is(fenz::Line6Message::Kind::NoteOn); }
  bool isNoteOffMessage() const override { return is(fenz::Line6Message::Kind::NoteOff); }
  bool isPitchWheelMessage() const override { return is(fenz::Line6Message::Kind::PitchWheel); }
  bool isControllerMessage() const override { return is(fenz::Line6Message::Kind::Controller); }
  bool isProgramChangeMessage() const override { return is(fenz::Line6Message::Kind::ProgramChange); }
  int note() const override { return message_ ? message_->note() : 0; }
  int velocity() const override { return message_ ? message_->velocity() : 0; }
  int controllerNumber() const override { return message_ ? message_->controllerNumber() : 0; }
  int controllerValue() const override { return message_ ? message_->controllerValue() : 0; }
  int program() const override { return message_ ? message_->program() : 0; }

 private:
  bool is(fenz::Line6Message::Kind k) const { return message_ && message_->kind() == k; }
  const fenz::Line6Message* message_ = nullptr;
};
