// Fuzzes the system MIDI client's packet scan and the handler base behind it: random byte streams
// become packets read by CoreMidiHandler, through the rack (no delegate) or through a delegate,
// with mapped controllers applied by loopWork after each packet. Nothing may crash, and every key
// the rack or the delegate sees is 0..127 with a velocity in 0..1, every parameter value in 0..1.
//
// The first byte picks the set-up: bit 0 a delegate, bit 1 velocity used, bit 2 omni, bits 4..7
// the active channel. Then each packet is one length byte (1..64) and that many bytes.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "host/MidiOut.h"
#include "midi/core/MidiHandler.h"
#include "midi/system/CoreMidiHandler.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "midi_packet_fuzz: %s\n", what);
    __builtin_trap();
  }
}

bool unit(float v) {
  return v >= 0.0f && v <= 1.0f;  // false for NaN
}

class CheckingRack final : public MidiHost {
 public:
  int64_t currentSampleTime() const override { return 0; }
  void keyOn(int64_t, uint16_t key, float v, int, int source) override {
    check(key <= 127, "rack key on out of range");
    check(unit(v), "rack velocity out of range");
    check(source == 1, "rack key without the MIDI source");
  }
  void keyOff(int64_t, uint16_t key, int, int source) override {
    check(key <= 127, "rack key off out of range");
    check(source == 1, "rack key without the MIDI source");
  }
  void setParamIdxMidiCC(int p, int g, float v, int i, int controller, int) override {
    check(p >= 0 && g >= 0 && i == 0, "controller address");
    check(controller >= 0 && controller <= 127, "controller number");
    check(unit(v), "controller value out of range");
  }
  void setParamIdxMidiPitchBend(int p, int g, float v, int, bool, int) override {
    check(p == MidiHandler::kPitchBendParam && g == 0, "bend address");
    check(unit(v), "bend value out of range");
  }
  int getProgramCountForInstrument(int) const override { return 224; }
  float getParamIdx(int, int, int) const override { return 0.0f; }
  std::optional<AudioParamRef> decodeParamRef(float, int) const override { return std::nullopt; }
  MidiOut* midiOut() override { return &out; }
  MidiOut out;
};

class CheckingDelegate final : public MidiDelegate {
 public:
  void keyOn(int64_t, uint16_t key, float v, int) override {
    check(key <= 127, "delegate key on out of range");
    check(unit(v), "delegate velocity out of range");
  }
  void keyOff(int64_t, uint16_t key, int) override { check(key <= 127, "delegate key off out of range"); }
  bool wantsController(int controller, int value, MidiHandler*, int) override {
    check(controller >= 0 && controller <= 127 && value >= 0 && value <= 127, "controller to the delegate");
    return controller == 85;
  }
  bool doesUseVelocityForHandler(MidiHandler*, int) override { return useVelocity; }
  int getPerformerIdxForHandler(MidiHandler*, int) override { return 0; }
  void didProgramChange(int program, int) override { check(program >= 0 && program < 224, "program change"); }
  bool mayConnectSource(const fenz::MidiEndpoint*, int, MidiHandler*) override { return true; }
  bool mayConnectDestination(const fenz::MidiEndpoint*, int, MidiHandler*) override { return true; }
  bool useVelocity = true;
};

struct Rig {
  Rig() : handler(nullptr, rack, nullptr) {
    MidiHandler::addHandler(&handler);
    MidiHandler::enableMapping(7, 15, 0);
    MidiHandler::enableMapping(1, 7, 1);
    MidiHandler_LoopWork_Cycles.store(1);
  }
  CheckingRack rack;
  CheckingDelegate delegate;
  CoreMidiHandler handler;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Rig rig;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  rig.handler.setDelegate(mode & 1 ? &rig.delegate : nullptr);
  rig.delegate.useVelocity = (mode & 2) != 0;
  rig.handler.setIsOnmi((mode & 4) != 0);
  rig.handler.setActiveChannel(static_cast<int8_t>(mode >> 4));
  size_t i = 1;
  CoreMidiMsg msg;
  while (i < size) {
    const size_t n = static_cast<size_t>(data[i++] % 64) + 1;
    fenz::MidiPacket packet;
    packet.length = static_cast<uint16_t>(n < size - i ? n : size - i);
    std::memcpy(packet.data, data + i, packet.length);
    i += packet.length;
    rig.handler.coreMidiReadProc(packet, msg);
    MidiHandler::loopWork();
  }
  // The pedal up and every note released, so the next input starts from silence.
  rig.handler.setDelegate(nullptr);
  rig.handler.setIsOnmi(true);
  const uint8_t pedalUp[] = {0xB0, 64, 0};
  fenz::MidiPacket up;
  up.length = sizeof pedalUp;
  std::memcpy(up.data, pedalUp, sizeof pedalUp);
  rig.handler.coreMidiReadProc(up, msg);
  for (uint8_t k = 0; k < 128; ++k) {
    const uint8_t off[] = {0x80, k, 0};
    fenz::MidiPacket packet;
    packet.length = sizeof off;
    std::memcpy(packet.data, off, sizeof off);
    rig.handler.coreMidiReadProc(packet, msg);
  }
  return 0;
}
