#pragma once
// One received MIDI message, whatever brought it: the system MIDI client's packet scan, or an
// accessory library's message. The handler base reads every message through this and nothing else.

class MidiMsg {
 public:
  virtual ~MidiMsg() = default;
  // Byte i of the message, 0 the status byte.
  virtual int data(int i) const = 0;
  // A channel voice message (note, controller, program, pressure, pitch wheel).
  virtual bool isVoiceMessage() const = 0;
  virtual int channel() const = 0;  // 1..16
  virtual bool isNoteOnMessage() const = 0;
  virtual bool isNoteOffMessage() const = 0;
  virtual bool isPitchWheelMessage() const = 0;
  virtual bool isControllerMessage() const = 0;
  virtual bool isProgramChangeMessage() const = 0;
  virtual int note() const = 0;
  virtual int velocity() const = 0;
  virtual int controllerNumber() const = 0;
  virtual int controllerValue() const = 0;
  virtual int program() const = 0;
};
