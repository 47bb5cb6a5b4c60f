#pragma once
// The base of every MIDI input (the system MIDI client and the two accessory adapters). Each
// wraps a received message in a MidiMsg and hands it to inputMessage, which applies the channel
// filter and turns it into key presses and releases (with the sustain pedal, and all sound off and
// all notes off, which release everything held from MIDI), program changes (with bank select),
// pitch bend and mapped controllers. Keys and program changes go to the
// delegate, or without one the keys go straight to the host's rack with source 1 (MIDI).
//
// Pitch bend and mapped controllers are parked in process-wide tables and applied on the render
// thread by loopWork (from the render callback's loop-work hook) at most once every
// MidiHandler_LoopWork_Cycles callbacks, so a fader's stream costs one table write per message
// and one parameter write per period.
//
// Parking is lock-free both ways. The input side takes the old pending value with an exchange and
// queues the controller only when nothing was pending; loopWork takes a queued controller first
// and then its value with exchange(−1), so a value written at any moment is either applied in this
// period or leaves the controller queued for the next, and a controller whose value is pending is
// always in the queue. The queue is a FixedRing: appends from any input thread, taken by loopWork.
//
// The mapping table (controller -> parameter, group) is one atomic word per controller, changed on
// the main thread; a reader never pairs one mapping's parameter with another's group. A rebuild is
// made in a MappingTable off to the side and published with setMappings, each word whole, so a
// reader sees a controller's old mapping or its new one, never none in between.
//
// Handlers live for the process (tests make and destroy their own). Every handler shares the one
// MidiHost its creator gives; loopWork applies through the host of the first registered handler.
//
// Threads: inputMessage on the thread that received the message (one thread per handler);
// loopWork on the render thread; the mapping, registry and channel settings on the main thread.

#include <atomic>
#include <cstdint>
#include <vector>

#include "midi/core/MidiDelegate.h"
#include "midi/core/MidiHost.h"
#include "midi/core/MidiMsg.h"

// ---- process-wide tables (one timbre in this program)
inline constexpr int kMidiHandlerControllers = 128;
inline constexpr int kMidiHandlerTimbres = 1;
inline constexpr int kMidiHandlerNotes = 128;

// loopWork applies the parked values on every this-many-th call; start-up sets 1 on fast devices.
extern std::atomic<int> MidiHandler_LoopWork_Cycles;
// −1 when nothing is pending, else the most significant data byte (0..127) of the last bend.
extern std::atomic<int> MidiHandler_lastPitchBend;
// −1 when nothing is pending, else the last value 0..127 of that mapped controller.
extern std::atomic<int> MidiHandler_lastCCVal[kMidiHandlerControllers][kMidiHandlerTimbres];

class MidiHandler {
 public:
  // Note states.
  static constexpr int8_t kNoteOff = 0;
  static constexpr int8_t kNoteOn = 1;
  static constexpr int8_t kNoteSustained = 2;  // released while the pedal is down
  static constexpr int kPitchBendParam = 66;   // group 0: the synthesizer's pitch bend
  static constexpr int kSustainController = 64;
  static constexpr int kBankSelectController = 0;
  static constexpr int kAllSoundOffController = 120;
  static constexpr int kAllNotesOffController = 123;

  // The first handler alive also clears the pending pitch bend and controller values; one made
  // while another lives leaves them to that one's input.
  explicit MidiHandler(MidiHost& host);
  // Leaves the registry.
  virtual ~MidiHandler();
  MidiHandler(const MidiHandler&) = delete;
  MidiHandler& operator=(const MidiHandler&) = delete;

  void inputMessage(const MidiMsg& m);
  // Releases every note held on or sustained and lifts the pedal: the source that held them went
  // away and will never send their releases, or it sent all sound off or all notes off (its
  // panic). On the input thread, like inputMessage.
  void releaseAll();

  MidiDelegate* delegate() const { return delegate_.load(std::memory_order_acquire); }
  void setDelegate(MidiDelegate* d) { delegate_.store(d, std::memory_order_release); }
  int8_t activeChannel() const { return activeChannel_.load(std::memory_order_relaxed); }
  void setActiveChannel(int8_t channel) {
    activeChannel_.store(channel, std::memory_order_relaxed);
    channelChanged();
  }
  bool isOnmi() const { return isOnmi_.load(std::memory_order_relaxed); }
  void setIsOnmi(bool omni) {
    isOnmi_.store(omni, std::memory_order_relaxed);
    channelChanged();
  }
  int8_t getNoteState(int note, int timbre) const;
  MidiHost& host() const { return host_; }

  // ---- the registry of every handler made
  static void addHandler(MidiHandler* handler);
  static std::vector<MidiHandler*> getAllHandler();
  // True when any registered handler holds the note on or sustained.
  static bool isKeyOn(int note, int timbre);

  // ---- parked values (render thread)
  // Applies the pending pitch bend and controllers; true when it applied any. No lock, no
  // allocation: the rack's setters take the engine lock, and their MIDI echo only queues.
  static bool loopWork();

  // ---- the controller mapping table (main thread)
  static void enableMapping(uint8_t controller, int param, int group);
  static void disableMapping(uint8_t controller);
  static void initializeMappings();
  // A whole table, built before it is published: unmapped but for what enable names.
  class MappingTable {
   public:
    void enable(uint8_t controller, int param, int group);  // out of range: ignored
   private:
    friend class MidiHandler;
    uint32_t words_[kMidiHandlerControllers] = {};
  };
  // Replaces every controller's mapping with the table's, one whole word at a time.
  static void setMappings(const MappingTable& table);
  // Logs "cc %d mapped %@ param %d group %d" for every mapped controller.
  static void debugMappings();
  static bool isMapped(int controller);
  static int mappedParamIdx(int controller);  // -1 when unmapped
  static int mappedGroupIdx(int controller);

  // The velocity curve: velocity / 127 (at least 0.01), or 0.75 when velocity is not used;
  // then 1.15 v², at most 1.
  static float velocityCurve(int velocity, bool useVelocity);

  // Keeping the screen awake while MIDI input is connected: the handlers report it here and the
  // application decides what it means on the desktop (nothing until it installs a handler).
  using IdleTimerHandler = void (*)(bool disabled);
  static void setIdleTimerHandler(IdleTimerHandler handler);

 protected:
  static void setIdleTimerDisabled(bool disabled);
  // After the active channel or omni changed: a handler whose input is queued before it is read
  // tells its service what to keep.
  virtual void channelChanged() {}

 private:
  void noteOn(int key, int velocity, int64_t t, int performer);
  void noteOff(int key, int64_t t, int performer);
  void sustain(int value, int64_t t);
  void sendKeyOff(int key, int64_t t, int performer);
  static void park(int controller, int timbre, int value);

  MidiHost& host_;
  std::atomic<MidiDelegate*> delegate_{nullptr};
  std::atomic<bool> isOnmi_{true};
  std::atomic<int8_t> activeChannel_{1};
  // The input thread's own state; note states are also read by isKeyOn from other threads.
  bool inSustain_[kMidiHandlerTimbres] = {};
  std::atomic<int8_t> noteStates_[kMidiHandlerNotes][kMidiHandlerTimbres];
  // The performer each sounding note was played on: its release goes there, whatever the
  // delegate answers by then (a transposition toggled, a keyboard switched).
  int notePerformer_[kMidiHandlerNotes] = {};
  int currentBank_[kMidiHandlerTimbres] = {};
};
