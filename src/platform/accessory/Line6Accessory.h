#pragma once
// The Line 6 accessory library as the Line 6 MIDI adapter uses it: its shared controller (started
// once with a delegate, asked whether the interface is attached, sending a message), its two
// notifications (interface connected, disconnected) and its MIDI input callback, and its message
// objects. No such interface exists on Linux; the program uses the controller without an interface
// (noLine6Interface), tests drive a simulated one (SimulatedLine6.h).
//
// Notifications and input arrive on the main thread (in the stand-ins: on the thread that drives
// the simulated interface; the program's controller never calls back). sendMessage is for the
// main thread.

#include <cstddef>
#include <cstdint>

namespace fenz {

// One message of the library. Messages to send are made empty of a kind and given a time stamp,
// a channel and their values; the library turns float values into MIDI bytes. Received messages
// are read from their bytes. A plain value: making one allocates nothing.
class Line6Message {
 public:
  enum class Kind { Other, NoteOn, NoteOff, Controller, PitchWheel, ProgramChange };

  Line6Message() = default;
  explicit Line6Message(Kind kind) : kind_(kind) { encode(); }
  // A received message: its kind and fields as the bytes say. More than three bytes (a system
  // message) keeps its first three.
  static Line6Message fromBytes(const uint8_t* bytes, size_t length);

  void setTimeStamp(uint64_t t) { timeStamp_ = t; }
  void setChannel(int channel);          // 1..16
  void setNote(int note);                // note on and off
  void setVelocity(int velocity);        // note on and off
  void setControllerNumber(int number);  // controller
  void setValue(float value);            // controller 0..1, pitch wheel −1..1

  Kind kind() const { return kind_; }
  uint64_t timeStamp() const { return timeStamp_; }
  const uint8_t* bytes() const { return bytes_; }
  size_t length() const { return length_; }
  bool isVoiceMessage() const { return length_ > 0 && bytes_[0] >= 0x80 && bytes_[0] < 0xF0; }
  int channel() const { return isVoiceMessage() ? (bytes_[0] & 0x0F) + 1 : 0; }
  int note() const { return isNote() ? bytes_[1] : 0; }
  int velocity() const { return isNote() ? bytes_[2] : 0; }
  int controllerNumber() const { return kind_ == Kind::Controller ? bytes_[1] : 0; }
  int controllerValue() const { return kind_ == Kind::Controller ? bytes_[2] : 0; }
  int program() const { return kind_ == Kind::ProgramChange ? bytes_[1] : 0; }

 private:
  bool isNote() const { return kind_ == Kind::NoteOn || kind_ == Kind::NoteOff; }
  void encode();

  Kind kind_ = Kind::Other;
  uint64_t timeStamp_ = 0;
  int channel_ = 1;
  int a_ = 0, b_ = 0;  // note and velocity, or the controller number
  float value_ = 0.0f;
  uint8_t bytes_[3] = {};
  uint8_t length_ = 0;
};

class Line6Delegate {
 public:
  virtual ~Line6Delegate() = default;
  virtual void line6InterfaceConnected() = 0;
  virtual void line6InterfaceDisconnected() = 0;
  virtual void line6MidiInput(const Line6Message& message) = 0;
};

// The library's shared controller.
class Line6Controller {
 public:
  virtual ~Line6Controller() = default;
  virtual void start(Line6Delegate* delegate) = 0;
  virtual bool isConnected() const = 0;
  virtual void sendMessage(const Line6Message& message) = 0;
};

// What the program uses on Linux: never connected, never calls back, sends nowhere.
Line6Controller& noLine6Interface();

}  // namespace fenz
