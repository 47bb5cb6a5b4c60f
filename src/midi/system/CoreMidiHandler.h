#pragma once
// The synthesizer's client of the system MIDI service (platform/midi_service: the ALSA sequencer
// or JACK MIDI): a MidiHandler for input from every source the delegate allows, and an output of
// MidiOut that sends notes, pitch bend and controllers to every destination it allows. Without a
// service (none opened) the handler exists and never receives or sends.
//
// Threads:
// - The service's MIDI thread runs the read procedure, so inputMessage and what it calls (the
//   rack's keys with source 1, or the delegate) run there.
// - Creation, connectSources, connectDestinations and the set-up change run on the main thread
//   (the service posts its announcements there).
// - The output operations come from the main thread (on-screen keys), the MIDI thread (MIDI
//   through) and the render thread (sequencer playback, loopWork's echo). Each builds its message
//   on its own stack and hands it to the service's lock-free queue: no lock, no allocation, no
//   post. A full queue drops the message (the service counts it).
//
// A destination whose program plays back into our input port (the service tells which) is left
// out, so no MIDI loop closes through another program; hardware ports always connect.
//
// Only one output family is registered with MidiOut at a time: at each set-up change this handler
// replaces the registered outputs with itself when it has a destination; losing its destinations
// it removes only itself, leaving the others alone.

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/MidiOutProtocol.h"
#include "midi/core/MidiHandler.h"
#include "midi/system/CoreMidiMsg.h"
#include "platform/midi_service/MidiService.h"

class CoreMidiHandler final : public MidiHandler, public MidiOutProtocol, private fenz::MidiServiceListener {
 public:
  static constexpr int kMaxDestinations = 100;
  static constexpr const char* kClientName = "FenzSynth MIDI Client";
  static constexpr const char* kInPortName = "FenzSynth MIDI InPort";
  static constexpr const char* kOutPortName = "FenzSynth MIDI OutPort";

  // The process's handler: made and registered on the first call (service null when there is no
  // MIDI service, fenz::openMidiService's answer), the kept one on every later call.
  static CoreMidiHandler* sharedHandlerWithDelegate(MidiDelegate* delegate, MidiHost& host,
                                                    std::unique_ptr<fenz::MidiService> service);
  static CoreMidiHandler* sharedHandler();
  // Ends the shared handler (the end of the process, after audio stopped; and tests).
  static void destroyShared();

  // Creates the ports and connects sources and destinations. Not registered: the shared-handler
  // constructor does that (tests register their own).
  CoreMidiHandler(MidiDelegate* delegate, MidiHost& host, std::unique_ptr<fenz::MidiService> service);
  ~CoreMidiHandler() override;

  // (Re)connect the input to every allowed source, and the output to every allowed destination.
  void connectSources();
  void connectDestinations();
  void flushMessages() {}

  // ---- MidiOutProtocol: sent at once to the kept destinations; the time only orders the calls.
  void keyOn(int64_t time, uint16_t key, float velocity) override;
  void keyOff(int64_t time, uint16_t key) override;
  void pitchBend(int64_t time, float value) override;
  void controller(int64_t time, int number, float value) override;

  // The read procedure: every byte with its high bit set starts one message, handed to
  // inputMessage through msg; data bytes are read only as part of the message before them.
  void coreMidiReadProc(const fenz::MidiPacket& packet, CoreMidiMsg& msg);
  // The set-up notification: id 1 (the set-up changed) reconnects sources and destinations.
  void midiStateChanged(int notificationId);

  // Logs, from the main thread, how many received messages the service could not keep since the
  // last call (one line, none when it kept them all).
  void reportDroppedInput();

  int nDest() const { return nDest_.load(std::memory_order_acquire); }
  // The destinations connected at the last connectDestinations (main thread).
  const std::vector<fenz::MidiEndpoint>& destinations() const { return dest_; }
  fenz::MidiService* service() const { return service_.get(); }

 private:
  void midiReceived(void* context, const fenz::MidiPacket& packet) override;
  // Its keys and pedal will never be released by it: the note states are one table for every
  // source, so everything held is released.
  void midiSourceLost(void*) override { releaseAll(); }
  void midiSetupChanged(int notificationId) override { midiStateChanged(notificationId); }
  // The service keeps only the channel listened to (every channel in omni).
  void channelChanged() override;
  void send(const fenz::MidiOutMessage& m);
  CoreMidiMsg* messageFor(const std::string& sourceAddress);

  std::unique_ptr<fenz::MidiService> service_;
  std::atomic<int> nDest_{0};
  std::vector<fenz::MidiEndpoint> dest_;
  // One message object per source ever connected, kept for the process: the service hands the
  // pointer back with each packet of that source.
  std::map<std::string, std::unique_ptr<CoreMidiMsg>> sourceMsgs_;
  CoreMidiMsg mergedMsg_;         // packets whose source the service cannot tell
  uint64_t droppedReported_ = 0;  // main thread
  // Destinations left out at the last connectDestinations because they loop back (main thread).
  std::set<std::string> loopsLogged_;
};
