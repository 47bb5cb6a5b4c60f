#pragma once
// One message from the Akai accessory library, filled field by field by the adapter's callbacks and
// read through MidiMsg. The adapter keeps one and reuses it: a field a callback does not set keeps
// the previous message's value.

#include "midi/core/MidiMsg.h"

class AkaiMidiMessage final : public MidiMsg {
 public:
  enum Type { kNoteOn = 0, kNoteOff = 1, kController = 2, kPitchBend = 3, kProgramChange = 4 };

  // Any index: the most significant seven bits of a 14-bit pitch-bend value, which is what the
  // handler base asks for as byte 2.
  int data(int) const override { return value_ >> 7; }
  bool isVoiceMessage() const override { return isVoice_; }
  int channel() const override { return channel_; }
  bool isNoteOnMessage() const override { return type_ == kNoteOn; }
  bool isNoteOffMessage() const override { return type_ == kNoteOff; }
  bool isPitchWheelMessage() const override { return type_ == kPitchBend; }
  bool isControllerMessage() const override { return type_ == kController; }
  bool isProgramChangeMessage() const override { return type_ == kProgramChange; }
  int note() const override { return note_; }
  int velocity() const override { return velocity_; }
  int controllerNumber() const override { return controller_; }
  int controllerValue() const override { return value_; }
  int program() const override { return value_; }

  int getChannel() const { return channel_; }
  void setChannel(int c) { channel_ = c; }
  int getVelocity() const { return velocity_; }
  void setVelocity(int v) { velocity_ = v; }
  int getNote() const { return note_; }
  void setNote(int n) { note_ = n; }
  int getController() const { return controller_; }
  void setController(int c) { controller_ = c; }
  int getValue() const { return value_; }
  void setValue(int v) { value_ = v; }
  int getType() const { return type_; }
  void setType(int t) { type_ = t; }
  bool getIsVoice() const { return isVoice_; }
  void setIsVoice(bool v) { isVoice_ = v; }

 private:
  int channel_ = 1;
  int velocity_ = 0;
  int note_ = 0;
  int controller_ = 0;
  int value_ = 0;
  int type_ = kNoteOn;
  bool isVoice_ = false;
};
