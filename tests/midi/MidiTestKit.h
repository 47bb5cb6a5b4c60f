#pragma once
// Test rig for the MIDI handlers: a host that records what the handlers ask of the rack (and may
// pass it on to a real rack), a delegate whose answers the test sets and which records what it is
// told, and messages built from bytes.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "host/MidiOut.h"
#include "host/rack/AudioParamRef.h"
#include "midi/core/MidiDelegate.h"
#include "midi/core/MidiHandler.h"
#include "midi/core/MidiHost.h"
#include "midi/system/CoreMidiMsg.h"

namespace fenz::test {

// One call into the host or the delegate.
struct HostCall {
  char kind;  // 'n' key on, 'f' key off, 'c' controller setter, 'b' bend setter, 'P' program change
  int64_t time = 0;
  int key = 0;  // key, or the controller number, or the program
  float value = 0.0f;
  int performer = 0;  // performer, or the parameter for setters
  int source = 0;     // source, or the group for setters
  // Values computed in single precision compare within a few units of the last place.
  bool operator==(const HostCall& o) const {
    return kind == o.kind && time == o.time && key == o.key && std::fabs(value - o.value) <= 1e-6f &&
           performer == o.performer && source == o.source;
  }
};

inline std::ostream& operator<<(std::ostream& os, const HostCall& c) {
  return os << c.kind << "(t " << c.time << ", " << c.key << ", " << c.value << ", p " << c.performer << ", s "
            << c.source << ")";
}

// Records into a fixed array, so that loopWork may call it from a render scope. With a next host
// every call is passed on after it is recorded.
class RecordingHost : public MidiHost {
 public:
  static constexpr int kCapacity = 8192;
  explicit RecordingHost(MidiHost* next = nullptr) : next_(next) {}

  int64_t currentSampleTime() const override { return next_ ? next_->currentSampleTime() : now; }
  void keyOn(int64_t t, uint16_t key, float v, int p, int source) override {
    add({'n', t, key, v, p, source});
    if (next_) next_->keyOn(t, key, v, p, source);
  }
  void keyOff(int64_t t, uint16_t key, int p, int source) override {
    add({'f', t, key, 0.0f, p, source});
    if (next_) next_->keyOff(t, key, p, source);
  }
  void setParamIdxMidiCC(int p, int g, float v, int i, int controller, int source) override {
    add({'c', 0, controller, v, p, g});
    if (next_) next_->setParamIdxMidiCC(p, g, v, i, controller, source);
    if (onController) onController();
  }
  void setParamIdxMidiPitchBend(int p, int g, float v, int i, bool send, int source) override {
    add({'b', 0, send ? 1 : 0, v, p, g});
    if (next_) next_->setParamIdxMidiPitchBend(p, g, v, i, send, source);
    if (onBend) onBend();
  }
  int getProgramCountForInstrument(int i) const override {
    return next_ ? next_->getProgramCountForInstrument(i) : programCount;
  }
  float getParamIdx(int p, int g, int i) const override { return next_ ? next_->getParamIdx(p, g, i) : 0.0f; }
  std::optional<AudioParamRef> decodeParamRef(float value, int i) const override {
    if (next_) return next_->decodeParamRef(value, i);
    const int counts[] = {73, 16};
    return AudioParamRefDecode(value, counts, 2);
  }
  MidiOut* midiOut() override { return next_ ? next_->midiOut() : &out; }

  std::vector<HostCall> take() {
    std::lock_guard<std::mutex> g(m_);
    std::vector<HostCall> v(calls_.begin(), calls_.begin() + count_);
    count_ = 0;
    return v;
  }

  int64_t now = 0;
  int programCount = 224;
  MidiOut out;
  // Run after a setter is recorded: a test plays the input thread writing in the middle of it.
  std::function<void()> onController, onBend;

 private:
  void add(const HostCall& c) {
    std::lock_guard<std::mutex> g(m_);
    if (count_ < kCapacity) calls_[static_cast<size_t>(count_++)] = c;
  }
  MidiHost* next_;
  std::mutex m_;
  std::array<HostCall, kCapacity> calls_{};
  int count_ = 0;
};

class FakeDelegate : public MidiDelegate {
 public:
  void keyOn(int64_t t, uint16_t key, float v, int p) override { calls.push_back({'n', t, key, v, p, 0}); }
  void keyOff(int64_t t, uint16_t key, int p) override { calls.push_back({'f', t, key, 0.0f, p, 0}); }
  bool wantsController(int controller, int value, MidiHandler*, int) override {
    consulted.push_back({controller, value});
    return controller == consumes;
  }
  bool doesUseVelocityForHandler(MidiHandler*, int) override { return useVelocity; }
  int getPerformerIdxForHandler(MidiHandler*, int) override { return performer; }
  void didProgramChange(int program, int) override { calls.push_back({'P', 0, program, 0.0f, 0, 0}); }
  bool mayConnectSource(const fenz::MidiEndpoint* e, int port, MidiHandler*) override {
    sourceQuestions.push_back({e ? e->name : "", port});
    return !refuse(refusedSources, e, port);
  }
  bool mayConnectDestination(const fenz::MidiEndpoint* e, int port, MidiHandler*) override {
    destinationQuestions.push_back({e ? e->name : "", port});
    return !refuse(refusedDestinations, e, port);
  }

  std::vector<HostCall> take() { return std::exchange(calls, {}); }

  std::vector<HostCall> calls;
  std::vector<std::pair<int, int>> consulted;
  std::vector<std::pair<std::string, int>> sourceQuestions, destinationQuestions;
  // Refused by name, or by port when the entry is "#<port>"; "*" refuses all.
  std::vector<std::string> refusedSources, refusedDestinations;
  int consumes = -1;
  bool useVelocity = true;
  int performer = 0;

 private:
  static bool refuse(const std::vector<std::string>& list, const fenz::MidiEndpoint* e, int port) {
    for (const std::string& r : list)
      if (r == "*" || (e && r == e->name) || r == "#" + std::to_string(port)) return true;
    return false;
  }
};

// A message built from its bytes, read as the system MIDI client reads it.
class BytesMsg {
 public:
  BytesMsg(std::initializer_list<uint8_t> bytes) {
    packet_.length = static_cast<uint16_t>(bytes.size());
    std::copy(bytes.begin(), bytes.end(), packet_.data);
    msg_.setPacket(&packet_);
    msg_.setOffset(0);
  }
  BytesMsg(const BytesMsg&) = delete;
  operator const MidiMsg&() const { return msg_; }

 private:
  fenz::MidiPacket packet_;
  CoreMidiMsg msg_;
};

// Runs loopWork with 1 cycle once, so that the next call starts a fresh period.
inline void resetLoopWorkPeriod() {
  MidiHandler_LoopWork_Cycles.store(1);
  MidiHandler::loopWork();
}

// The velocity byte every sender of a key on must produce (MidiOut::noteOnVelocityByte): never 0,
// which every receiver reads as a note off, never past 127.
struct VelocityByteCase {
  float velocity;
  int byte;
};
inline constexpr VelocityByteCase kVelocityByteCases[] = {
    {0.0f, 1},
    {1e-6f, 1},  // tiny
    {1.0f / 127.0f, 1},
    {0.5f, 63},
    {1.0f, 127},
    {1.5f, 127},  // above 1
    {-1.0f, 1},
    {std::numeric_limits<float>::quiet_NaN(), 1},
    {std::numeric_limits<float>::infinity(), 127},
};

}  // namespace fenz::test
