#pragma once
// MIDI input from and output to the Line 6 interface through its accessory library
// (platform/accessory). Connected and disconnected notifications lead to statusChanged: while the
// interface is attached, input is passed on and the handler is an output of MidiOut, each only with
// the delegate's consent.
//
// Threads: the library calls back on the main thread and takes messages there. Output is asked
// for from the main thread, the MIDI thread (MIDI through) and the render thread (sequencer
// playback, loopWork's echo). A library message is a plain value, so any thread may make one
// without allocating; off the main thread it goes into a preallocated lock-free queue that the
// main thread empties: a post from the MIDI thread asks for that at once, the render thread (which
// may not post) leaves it to a 5 ms main-thread timer that runs while the output is registered. A
// full queue drops and counts.
//
// Only one output family is registered at a time: registering replaces the others; losing the
// interface removes only this output, and the system MIDI client registers again.

#include <QTimer>
#include <atomic>
#include <memory>

#include "common/FixedRing.h"
#include "host/MidiOutProtocol.h"
#include "midi/accessory/Line6MidiMsg.h"
#include "midi/core/MidiHandler.h"
#include "platform/accessory/Line6Accessory.h"

class Line6MidiHandler final : public MidiHandler, public MidiOutProtocol, private fenz::Line6Delegate {
 public:
  static constexpr size_t kQueueCapacity = 1024;

  // The process's handler: made and registered on the first call, the kept one after. The program
  // passes the library it has (on Linux, the one without an interface).
  static Line6MidiHandler* sharedHandlerWithDelegate(MidiDelegate* delegate, MidiHost& host,
                                                     fenz::Line6Controller& library = fenz::noLine6Interface());
  static Line6MidiHandler* sharedHandler();
  static void destroyShared();

  // Starts the library's controller with this handler as its delegate. No output until the
  // interface connects.
  Line6MidiHandler(MidiDelegate* delegate, MidiHost& host, fenz::Line6Controller& library);
  ~Line6MidiHandler() override;

  // The connection changed: output and input follow it, with the delegate's consent.
  void statusChanged();
  bool isConnected() const { return isConnected_.load(std::memory_order_acquire); }
  bool enabled() const { return enabled_.load(std::memory_order_acquire); }
  bool isOutput() const { return isOutput_; }

  // Hands a message to the library: at once on the main thread, posted there from any other
  // thread but the render thread (which sends through the output operations instead).
  void sendMessage(const fenz::Line6Message& message);
  // Main thread: hands the queued messages to the library, in order.
  void flushOutput();
  uint64_t droppedOutput() const { return dropped_.load(std::memory_order_relaxed); }

  // ---- MidiOutProtocol; the time is ignored.
  void keyOn(int64_t time, uint16_t key, float velocity) override;
  void keyOff(int64_t time, uint16_t key) override;
  void pitchBend(int64_t time, float value) override;
  void controller(int64_t time, int number, float value) override;

 private:
  void line6InterfaceConnected() override { statusChanged(); }
  void line6InterfaceDisconnected() override { statusChanged(); }
  void line6MidiInput(const fenz::Line6Message& message) override;
  fenz::Line6Message newMessage(fenz::Line6Message::Kind kind) const;
  void sendOut(const fenz::Line6Message& m);

  fenz::Line6Controller& library_;
  Line6MidiMsg line6Msg_;
  std::atomic<bool> isConnected_{false};
  std::atomic<bool> enabled_{false};
  bool isOutput_ = false;  // main thread

  std::unique_ptr<fenz::FixedRing<fenz::Line6Message, kQueueCapacity>> queue_;
  std::atomic<uint64_t> dropped_{0};
  std::atomic<bool> flushPosted_{false};
  std::unique_ptr<QTimer> flushTimer_;
  // Work posted to the main thread finds the handler through this, or finds it gone.
  std::shared_ptr<std::atomic<Line6MidiHandler*>> self_;
};
