#pragma once
// One message inside a received packet, read through MidiMsg: the packet and the index of the
// message's status byte. The system MIDI client keeps one per connected source and points it at
// each message of each packet in turn.
//
// A message ends where the packet ends or where the next status byte begins: its missing data
// bytes read as 0 (so 0x90 0x3C cut off is a note on with velocity 0, a note off), and a status
// byte is never read as a data byte.

#include "midi/core/MidiMsg.h"
#include "platform/midi_service/MidiService.h"

class CoreMidiMsg final : public MidiMsg {
 public:
  const fenz::MidiPacket* packet() const { return packet_; }
  void setPacket(const fenz::MidiPacket* packet);
  int offset() const { return offset_; }
  void setOffset(int offset);

  int data(int i) const override;
  bool isVoiceMessage() const override;
  int channel() const override { return (status() & 0x0F) + 1; }
  bool isNoteOnMessage() const override { return (status() & 0xF0) == 0x90; }
  bool isNoteOffMessage() const override { return (status() & 0xF0) == 0x80; }
  bool isPitchWheelMessage() const override { return (status() & 0xF0) == 0xE0; }
  bool isControllerMessage() const override { return (status() & 0xF0) == 0xB0; }
  bool isProgramChangeMessage() const override { return (status() & 0xF0) == 0xC0; }
  int note() const override { return data(1); }
  int velocity() const override { return data(2); }
  int controllerNumber() const override { return data(1); }
  int controllerValue() const override { return data(2); }
  int program() const override { return data(1); }

 private:
  int status() const { return data(0); }
  void findEnd();

  const fenz::MidiPacket* packet_ = nullptr;
  int offset_ = 0;
  int end_ = 0;  // one past the message's last byte
};
