#include "host/MidiOut.h"

#include <cassert>
#include <cmath>
#include <thread>

#include "host/SequencerMidiOutBridge.h"

namespace {
// Sends in progress on this thread; a change from inside one would wait for itself.
thread_local int sendDepth = 0;
}  // namespace

MidiOut::MidiOut() : current(&sets[0]), bridge(std::make_unique<SequencerMidiOutBridge>(*this)) {
  for (auto& n : noteStates) n.store(0, std::memory_order_relaxed);
}

MidiOut::~MidiOut() = default;

MidiOut::OutSet* MidiOut::enter() {
  // Count ourselves in on the set, then check it is still the published one; if a change slipped
  // in between, step back out and try the new set.
  for (;;) {
    OutSet* s = current.load(std::memory_order_seq_cst);
    s->senders.fetch_add(1, std::memory_order_seq_cst);
    if (current.load(std::memory_order_seq_cst) == s) return s;
    s->senders.fetch_sub(1, std::memory_order_release);
  }
}

template <class Send>
void MidiOut::send(Send&& f) {
  OutSet* s = enter();
  ++sendDepth;
  for (int i = 0; i < s->count; ++i) f(*s->outs[i]);
  --sendDepth;
  s->senders.fetch_sub(1, std::memory_order_release);
}

void MidiOut::waitUntilUnused(const OutSet& s) {
  while (s.senders.load(std::memory_order_acquire) != 0) std::this_thread::yield();
}

void MidiOut::publish(MidiOutProtocol* const* outs, int count) {
  assert(sendDepth == 0 && "MidiOut changed from inside a send");
  OutSet* old = current.load(std::memory_order_relaxed);
  OutSet* next = old == &sets[0] ? &sets[1] : &sets[0];
  waitUntilUnused(*next);  // sends still working on the set before old
  for (int i = 0; i < count; ++i) next->outs[i] = outs[i];
  next->count = count;
  current.store(next, std::memory_order_seq_cst);
  waitUntilUnused(*old);  // after this no send reaches an output that was removed
}

bool MidiOut::addOut(MidiOutProtocol* out) {
  if (!out) return false;
  std::lock_guard<std::mutex> lock(changeMutex);
  const OutSet* s = current.load(std::memory_order_relaxed);
  if (s->count >= kMaxOuts) return false;
  MidiOutProtocol* outs[kMaxOuts];
  for (int i = 0; i < s->count; ++i) {
    if (s->outs[i] == out) return false;
    outs[i] = s->outs[i];
  }
  outs[s->count] = out;
  publish(outs, s->count + 1);
  return true;
}

void MidiOut::removeOut(MidiOutProtocol* out) {
  std::lock_guard<std::mutex> lock(changeMutex);
  const OutSet* s = current.load(std::memory_order_relaxed);
  MidiOutProtocol* outs[kMaxOuts];
  int n = 0;
  for (int i = 0; i < s->count; ++i)
    if (s->outs[i] != out) outs[n++] = s->outs[i];
  if (n != s->count) publish(outs, n);
}

void MidiOut::removeAllOut() {
  std::lock_guard<std::mutex> lock(changeMutex);
  if (current.load(std::memory_order_relaxed)->count > 0) publish(nullptr, 0);
}

void MidiOut::replaceAllOut(MidiOutProtocol* out) {
  if (!out) return;
  std::lock_guard<std::mutex> lock(changeMutex);
  const OutSet* s = current.load(std::memory_order_relaxed);
  if (s->count == 1 && s->outs[0] == out) return;
  MidiOutProtocol* dropped[kMaxOuts];
  int nDropped = 0;
  for (int i = 0; i < s->count; ++i)
    if (s->outs[i] != out) dropped[nDropped++] = s->outs[i];
  // Read before the change: a key off racing it may go to the new output only (keyOff clears the
  // state after its send, so this read still sees the note). Read after: a key on racing it may
  // have reached an old output only.
  bool sounding[kNumNotes];
  for (int k = 0; k < kNumNotes; ++k) sounding[k] = isNoteOn(k);
  publish(&out, 1);
  // No send reaches the dropped outputs any more: these key offs are the last they hear.
  for (int k = 0; k < kNumNotes && nDropped > 0; ++k) {
    if (!sounding[k] && !isNoteOn(k)) continue;
    for (int i = 0; i < nDropped; ++i) dropped[i]->keyOff(0, static_cast<uint16_t>(k));
  }
}

int MidiOut::countOuts() const {
  std::lock_guard<std::mutex> lock(changeMutex);
  return current.load(std::memory_order_relaxed)->count;
}

uint8_t MidiOut::noteOnVelocityByte(float velocity) {
  if (!(velocity > 0.0f)) return 1;
  if (velocity >= 1.0f) return 127;
  const int b = static_cast<int>(velocity * 127.0f);
  return static_cast<uint8_t>(b < 1 ? 1 : b);
}

void MidiOut::keyOn(int64_t time, uint16_t key, float velocity) {
  if (key < kNumNotes) noteStates[key].store(1, std::memory_order_relaxed);
  // Never forward a velocity whose byte would be 0: receivers take that as a note-off.
  const float v = !(velocity > kMinNoteOnVelocity) ? kMinNoteOnVelocity : (velocity > 1.0f ? 1.0f : velocity);
  send([&](MidiOutProtocol& o) { o.keyOn(time, key, v); });
}

void MidiOut::keyOff(int64_t time, uint16_t key) {
  send([&](MidiOutProtocol& o) { o.keyOff(time, key); });
  // Cleared after the send, so that a replacement of the outputs racing this key off still sees
  // the note and releases it on the outputs it drops.
  if (key < kNumNotes) noteStates[key].store(0, std::memory_order_relaxed);
}

void MidiOut::pitchBend(int64_t time, float value) {
  send([&](MidiOutProtocol& o) { o.pitchBend(time, value); });
}

void MidiOut::controller(int64_t time, int number, float value) {
  send([&](MidiOutProtocol& o) { o.controller(time, number, value); });
}

void MidiOut::allKeysOff(int64_t time) {
  for (int k = 0; k < kNumNotes; ++k) {
    // Taking the state and clearing it in one step: two threads releasing at once send each
    // key off only once.
    if (noteStates[k].exchange(0, std::memory_order_relaxed) != 1) continue;
    const uint16_t key = static_cast<uint16_t>(k);
    send([&](MidiOutProtocol& o) { o.keyOff(time, key); });
  }
}

bool MidiOut::isNoteOn(int key) const {
  return key >= 0 && key < kNumNotes && noteStates[key].load(std::memory_order_relaxed) == 1;
}

SequencerMidiOut* MidiOut::getSequencerMidiOut() { return bridge.get(); }
