#include "midi/core/MidiHandler.h"

#include <algorithm>
#include <mutex>

#include "common/FenzLog.h"
#include "common/FixedRing.h"

std::atomic<int> MidiHandler_LoopWork_Cycles{5};
std::atomic<int> MidiHandler_lastPitchBend{-1};
std::atomic<int> MidiHandler_lastCCVal[kMidiHandlerControllers][kMidiHandlerTimbres];

namespace {

// A controller waiting for loopWork. Each controller is queued at most once while its value is
// pending; the spare room covers a reset racing with an append.
struct CCPair {
  uint8_t controller;
  uint8_t timbre;
};
fenz::FixedRing<CCPair, 2 * kMidiHandlerControllers * kMidiHandlerTimbres> usedCCQueue;

// One word per controller: bit 31 mapped, bits 16..23 the group, bits 0..15 the parameter.
constexpr uint32_t kMapped = 1u << 31;
std::atomic<uint32_t> ccMapping[kMidiHandlerControllers];

std::atomic<int> loopWorkCounter{0};
std::atomic<int> liveHandlers{0};  // handlers constructed and not yet destroyed
std::atomic<int> lastChannelSeen{-1};
std::atomic<MidiHandler::IdleTimerHandler> idleTimerHandler{nullptr};

// The registry. loopWork reads only the host of the first handler, published as an atomic.
std::mutex registryMutex;
std::vector<MidiHandler*>& registry() {
  static std::vector<MidiHandler*> handlers;
  return handlers;
}
std::atomic<MidiHost*> loopWorkHost{nullptr};

void republishLoopWorkHost() {
  loopWorkHost.store(registry().empty() ? nullptr : &registry().front()->host(), std::memory_order_release);
}

// Outside input may carry anything in its fields (an accessory library's int); the tables hold
// MIDI data bytes only.
int dataByte(int v) {
  return v < 0 ? 0 : (v > 127 ? 127 : v);
}

}  // namespace

MidiHandler::MidiHandler(MidiHost& host) : host_(host) {
  for (auto& n : noteStates_)
    for (auto& s : n) s.store(kNoteOff, std::memory_order_relaxed);
  // Only the first handler alive clears the tables: while another one lives its input may be
  // parking, and a clear racing a park would leave a value pending with no queue entry, a
  // controller dead for good. With none alive nothing parks and loopWork has no host.
  if (liveHandlers.fetch_add(1, std::memory_order_acq_rel) != 0) return;
  MidiHandler_lastPitchBend.store(-1, std::memory_order_relaxed);
  for (auto& c : MidiHandler_lastCCVal)
    for (auto& v : c) v.store(-1, std::memory_order_relaxed);
  // Queued controllers now have nothing pending; loopWork would skip them, but they would take
  // room in the queue.
  CCPair stale;
  while (usedCCQueue.pop(stale)) {
  }
}

MidiHandler::~MidiHandler() {
  liveHandlers.fetch_sub(1, std::memory_order_acq_rel);
  std::lock_guard<std::mutex> g(registryMutex);
  std::erase(registry(), this);
  republishLoopWorkHost();
}

// ---------------------------------------------------------------- the registry

void MidiHandler::addHandler(MidiHandler* handler) {
  if (!handler) return;
  std::lock_guard<std::mutex> g(registryMutex);
  auto& r = registry();
  if (std::find(r.begin(), r.end(), handler) == r.end()) r.push_back(handler);
  republishLoopWorkHost();
}

std::vector<MidiHandler*> MidiHandler::getAllHandler() {
  std::lock_guard<std::mutex> g(registryMutex);
  return registry();
}

bool MidiHandler::isKeyOn(int note, int timbre) {
  std::lock_guard<std::mutex> g(registryMutex);
  for (MidiHandler* h : registry())
    if (h->getNoteState(note, timbre) != kNoteOff) return true;
  return false;
}

int8_t MidiHandler::getNoteState(int note, int timbre) const {
  if (note < 0 || note >= kMidiHandlerNotes || timbre < 0 || timbre >= kMidiHandlerTimbres) return kNoteOff;
  return noteStates_[note][timbre].load(std::memory_order_relaxed);
}

void MidiHandler::setIdleTimerHandler(IdleTimerHandler handler) {
  idleTimerHandler.store(handler, std::memory_order_release);
}

void MidiHandler::setIdleTimerDisabled(bool disabled) {
  if (IdleTimerHandler h = idleTimerHandler.load(std::memory_order_acquire)) h(disabled);
}

// ---------------------------------------------------------------- input

float MidiHandler::velocityCurve(int velocity, bool useVelocity) {
  float v = 0.75f;
  if (useVelocity) {
    v = static_cast<float>(velocity) / 127.0f;
    if (v <= 0.01f) v = 0.01f;
  }
  v = 1.15f * v * v;
  return v < 1.0f ? v : 1.0f;
}

void MidiHandler::park(int controller, int timbre, int value) {
  std::atomic<int>& slot = MidiHandler_lastCCVal[controller][timbre];
  if (slot.exchange(value, std::memory_order_acq_rel) != -1) return;  // queued already
  if (!usedCCQueue.push({static_cast<uint8_t>(controller), static_cast<uint8_t>(timbre)})) {
    // Cannot happen while each controller is queued once; if it did, a value left pending
    // without its queue entry would never be applied again.
    slot.store(-1, std::memory_order_release);
  }
}

void MidiHandler::inputMessage(const MidiMsg& m) {
  if (!m.isVoiceMessage()) return;
  const int c = m.channel();
  if (lastChannelSeen.exchange(c, std::memory_order_relaxed) != c) FenzLog("MidiHandler new channel %d", c);
  if (!isOnmi() && c != activeChannel()) return;

  if (m.isPitchWheelMessage()) {
    MidiHandler_lastPitchBend.store(dataByte(m.data(2)), std::memory_order_release);
    return;
  }

  MidiDelegate* d = delegate();
  bool isSustain = false;
  int value = 0;
  if (m.isControllerMessage()) {
    const int n = static_cast<uint8_t>(m.controllerNumber());
    if (n > 127) return;
    value = dataByte(m.controllerValue());
    if (d && d->wantsController(n, value, this, 0)) return;
    // All sound off and all notes off are channel mode messages, never a parameter's controller:
    // a sender's panic (a sequencer that stops) ends what it left sounding, as a lost source does.
    if (n == kAllSoundOffController || n == kAllNotesOffController) {
      releaseAll();
      return;
    }
    // A mapped controller drives its parameter only: never the pedal, never bank select.
    if (isMapped(n)) {
      park(n, 0, value);
      return;
    }
    if (n == kBankSelectController) {
      currentBank_[0] = value;
      return;
    }
    if (n != kSustainController) return;
    isSustain = true;
  }

  if (m.isProgramChangeMessage()) {
    const int q = m.program();
    if (q < 0 || q > 127) return;
    const int r = q + currentBank_[0] * 128;
    if (d && r < host_.getProgramCountForInstrument(0)) d->didProgramChange(r, 0);
    return;
  }

  const bool isNote = m.isNoteOnMessage() || m.isNoteOffMessage();
  if (!isNote && !isSustain) return;
  const int64_t t = host_.currentSampleTime();
  const int p = d ? d->getPerformerIdxForHandler(this, 0) : 0;
  if (isSustain) {
    sustain(value, t);
    return;
  }
  const int k = m.note();
  if (k < 0 || k >= kMidiHandlerNotes) return;
  if (m.isNoteOnMessage() && m.velocity() > 0)
    noteOn(k, m.velocity(), t, p);
  else
    noteOff(k, t, p);
}

void MidiHandler::sendKeyOff(int key, int64_t t, int performer) {
  if (MidiDelegate* d = delegate())
    d->keyOff(t, static_cast<uint16_t>(key), performer);
  else
    host_.keyOff(t, static_cast<uint16_t>(key), performer, 1);
}

void MidiHandler::noteOn(int key, int velocity, int64_t t, int performer) {
  std::atomic<int8_t>& state = noteStates_[key][0];
  // A note struck again while it sounds is released first, where it was played.
  if (state.load(std::memory_order_relaxed) != kNoteOff) sendKeyOff(key, t, notePerformer_[key]);
  MidiDelegate* d = delegate();
  const float v = velocityCurve(velocity, !d || d->doesUseVelocityForHandler(this, 0));
  if (d)
    d->keyOn(t, static_cast<uint16_t>(key), v, performer);
  else
    host_.keyOn(t, static_cast<uint16_t>(key), v, performer, 1);
  notePerformer_[key] = performer;
  state.store(kNoteOn, std::memory_order_relaxed);
}

void MidiHandler::noteOff(int key, int64_t t, int performer) {
  std::atomic<int8_t>& state = noteStates_[key][0];
  const bool sounding = state.load(std::memory_order_relaxed) != kNoteOff;
  if (!sounding) notePerformer_[key] = performer;  // a release of a note never played goes to now's
  if (inSustain_[0]) {
    state.store(kNoteSustained, std::memory_order_relaxed);
    return;
  }
  state.store(kNoteOff, std::memory_order_relaxed);
  sendKeyOff(key, t, notePerformer_[key]);
}

void MidiHandler::sustain(int value, int64_t t) {
  const bool wasDown = inSustain_[0];
  inSustain_[0] = value > 0;
  if (!wasDown || inSustain_[0]) return;
  for (int k = 0; k < kMidiHandlerNotes; ++k) {
    if (noteStates_[k][0].load(std::memory_order_relaxed) != kNoteSustained) continue;
    noteStates_[k][0].store(kNoteOff, std::memory_order_relaxed);
    sendKeyOff(k, t, notePerformer_[k]);
  }
}

void MidiHandler::releaseAll() {
  inSustain_[0] = false;
  const int64_t t = host_.currentSampleTime();
  for (int k = 0; k < kMidiHandlerNotes; ++k) {
    if (noteStates_[k][0].load(std::memory_order_relaxed) == kNoteOff) continue;
    noteStates_[k][0].store(kNoteOff, std::memory_order_relaxed);
    sendKeyOff(k, t, notePerformer_[k]);
  }
}

// ---------------------------------------------------------------- parked values

bool MidiHandler::loopWork() {
  MidiHost* host = loopWorkHost.load(std::memory_order_acquire);
  if (!host) return false;  // no handler: the counter does not move
  const int cycles = MidiHandler_LoopWork_Cycles.load(std::memory_order_relaxed);
  if (loopWorkCounter.fetch_add(1, std::memory_order_relaxed) + 1 < (cycles < 1 ? 1 : cycles)) return false;
  loopWorkCounter.store(0, std::memory_order_relaxed);

  bool applied = false;
  // Taken, not read and cleared later: a bend written meanwhile stays for the next period.
  if (const int m = MidiHandler_lastPitchBend.exchange(-1, std::memory_order_acq_rel); m >= 0) {
    const float value = m == 0 ? 0.0f : static_cast<float>(m - 1) / 126.0f;
    host->setParamIdxMidiPitchBend(kPitchBendParam, 0, value, 0, true, 1);
    applied = true;
  }
  // The controllers queued on entry, at most one entry per controller. Each is taken off the queue
  // before its value, so a value parked after the exchange queues the controller again, for the
  // next period: a flood of controllers cannot keep the render callback in this loop.
  size_t budget = usedCCQueue.sizeApprox();
  if (budget > kMidiHandlerControllers * kMidiHandlerTimbres) budget = kMidiHandlerControllers * kMidiHandlerTimbres;
  CCPair pair;
  for (; budget > 0 && usedCCQueue.pop(pair); --budget) {
    const int v = MidiHandler_lastCCVal[pair.controller][pair.timbre].exchange(-1, std::memory_order_acq_rel);
    if (v < 0) continue;
    const uint32_t map = ccMapping[pair.controller].load(std::memory_order_acquire);
    if (!(map & kMapped)) continue;  // unmapped since it was parked
    host->setParamIdxMidiCC(static_cast<int>(map & 0xFFFFu), static_cast<int>((map >> 16) & 0xFFu),
                            static_cast<float>(v) / 127.0f, pair.timbre, pair.controller, 1);
    applied = true;
  }
  return applied;
}

// ---------------------------------------------------------------- mappings

namespace {

// The word of a mapping, or 0 when it cannot be one.
uint32_t mappingWord(uint8_t controller, int param, int group) {
  if (controller >= kMidiHandlerControllers || param < 0 || param > 0xFFFF || group < 0 || group > 0xFF) return 0;
  return kMapped | static_cast<uint32_t>(group) << 16 | static_cast<uint32_t>(param);
}

}  // namespace

void MidiHandler::enableMapping(uint8_t controller, int param, int group) {
  if (const uint32_t w = mappingWord(controller, param, group))
    ccMapping[controller].store(w, std::memory_order_release);
}

void MidiHandler::MappingTable::enable(uint8_t controller, int param, int group) {
  if (const uint32_t w = mappingWord(controller, param, group)) words_[controller] = w;
}

void MidiHandler::setMappings(const MappingTable& table) {
  for (int n = 0; n < kMidiHandlerControllers; ++n) ccMapping[n].store(table.words_[n], std::memory_order_release);
}

void MidiHandler::disableMapping(uint8_t controller) {
  if (controller < kMidiHandlerControllers) ccMapping[controller].store(0, std::memory_order_release);
}

void MidiHandler::initializeMappings() {
  for (auto& m : ccMapping) m.store(0, std::memory_order_release);
}

bool MidiHandler::isMapped(int controller) {
  return controller >= 0 && controller < kMidiHandlerControllers &&
         (ccMapping[controller].load(std::memory_order_acquire) & kMapped);
}

int MidiHandler::mappedParamIdx(int controller) {
  if (!isMapped(controller)) return -1;
  return static_cast<int>(ccMapping[controller].load(std::memory_order_acquire) & 0xFFFFu);
}

int MidiHandler::mappedGroupIdx(int controller) {
  if (!isMapped(controller)) return -1;
  return static_cast<int>((ccMapping[controller].load(std::memory_order_acquire) >> 16) & 0xFFu);
}

void MidiHandler::debugMappings() {
  for (int n = 0; n < kMidiHandlerControllers; ++n) {
    const uint32_t map = ccMapping[n].load(std::memory_order_acquire);
    if (map & kMapped)
      FenzLog("cc %d mapped %s param %d group %d", n, "YES", static_cast<int>(map & 0xFFFFu),
              static_cast<int>((map >> 16) & 0xFFu));
  }
}
