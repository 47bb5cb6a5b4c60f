#include "midi/accessory/Line6MidiHandler.h"

#include "common/FenzLog.h"
#include "common/MainThread.h"
#include "common/RenderThread.h"
#include "host/MidiOut.h"
#include "midi/system/CoreMidiHandler.h"
#include "midi/system/MidiOutputEncoding.h"

namespace {

std::unique_ptr<Line6MidiHandler> sharedLine6MidiHandler;

constexpr int kFlushMilliseconds = 5;

bool onMainThread() {
  // The render thread first: it is never the main thread, and it must not ask the poster.
  if (fenz::inRenderThread()) return false;
  if (fenz::MainThreadPoster* p = fenz::mainThreadPoster()) return p->isMainThread();
  return true;  // without a poster work runs where it is posted
}

}  // namespace

Line6MidiHandler* Line6MidiHandler::sharedHandlerWithDelegate(MidiDelegate* delegate, MidiHost& host,
                                                              fenz::Line6Controller& library) {
  if (!sharedLine6MidiHandler) {
    sharedLine6MidiHandler = std::make_unique<Line6MidiHandler>(delegate, host, library);
    addHandler(sharedLine6MidiHandler.get());
  }
  return sharedLine6MidiHandler.get();
}

Line6MidiHandler* Line6MidiHandler::sharedHandler() {
  return sharedLine6MidiHandler.get();
}

void Line6MidiHandler::destroyShared() {
  sharedLine6MidiHandler.reset();
}

Line6MidiHandler::Line6MidiHandler(MidiDelegate* delegate, MidiHost& host, fenz::Line6Controller& library)
    : MidiHandler(host),
      library_(library),
      queue_(std::make_unique<fenz::FixedRing<fenz::Line6Message, kQueueCapacity>>()),
      flushTimer_(std::make_unique<QTimer>()),
      self_(std::make_shared<std::atomic<Line6MidiHandler*>>(this)) {
  setDelegate(delegate);
  flushTimer_->setInterval(kFlushMilliseconds);
  flushTimer_->callOnTimeout([this] { flushOutput(); });
  library_.start(this);
}

Line6MidiHandler::~Line6MidiHandler() {
  self_->store(nullptr);
  host().midiOut()->removeOut(this);
}

void Line6MidiHandler::statusChanged() {
  const bool connected = library_.isConnected();
  isConnected_.store(connected, std::memory_order_release);
  FenzLog(connected ? "Midi Mobilizer Connected" : "Midi Mobilizer Not Connected");
  MidiDelegate* d = delegate();
  MidiOut* out = host().midiOut();
  const bool wasOutput = isOutput_;
  const bool wasEnabled = enabled();
  if (connected && (!d || d->mayConnectDestination(nullptr, 0, this))) {
    out->replaceAllOut(this);  // one output family at a time: the most recent wins
    isOutput_ = true;
    flushTimer_->start();
  } else {
    // Only this output goes: another family's keeps sounding.
    out->removeOut(this);
    isOutput_ = false;
    flushTimer_->stop();
    flushOutput();
  }
  enabled_.store(connected && (!d || d->mayConnectSource(nullptr, 0, this)), std::memory_order_release);
  // Input stops here: the releases of the keys it holds would be dropped from now on.
  if (wasEnabled && !enabled()) releaseAll();
  setIdleTimerDisabled(connected);
  // The interface took the output from the system MIDI client; now it is gone, give it back.
  if (wasOutput && !isOutput_)
    for (MidiHandler* h : getAllHandler())
      if (auto* system = dynamic_cast<CoreMidiHandler*>(h)) system->connectDestinations();
}

void Line6MidiHandler::line6MidiInput(const fenz::Line6Message& message) {
  if (!enabled()) return;
  line6Msg_.setMsg(&message);
  inputMessage(line6Msg_);
  line6Msg_.setMsg(nullptr);
}

// ---------------------------------------------------------------- output

void Line6MidiHandler::sendMessage(const fenz::Line6Message& message) {
  if (onMainThread()) {
    library_.sendMessage(message);
    return;
  }
  std::shared_ptr<std::atomic<Line6MidiHandler*>> self = self_;
  fenz::postToMainThread([self, message] {
    if (Line6MidiHandler* h = self->load()) h->library_.sendMessage(message);
  });
}

void Line6MidiHandler::flushOutput() {
  flushPosted_.store(false, std::memory_order_release);
  fenz::Line6Message m;
  while (queue_->pop(m)) library_.sendMessage(m);
}

void Line6MidiHandler::sendOut(const fenz::Line6Message& m) {
  if (onMainThread()) {
    flushOutput();  // what other threads queued goes first
    library_.sendMessage(m);
    return;
  }
  if (!queue_->push(m)) {
    dropped_.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  // The render thread may not post; the timer takes its messages.
  if (fenz::inRenderThread() || flushPosted_.exchange(true, std::memory_order_acq_rel)) return;
  std::shared_ptr<std::atomic<Line6MidiHandler*>> self = self_;
  fenz::postToMainThread([self] {
    if (Line6MidiHandler* h = self->load()) h->flushOutput();
  });
}

fenz::Line6Message Line6MidiHandler::newMessage(fenz::Line6Message::Kind kind) const {
  fenz::Line6Message m(kind);
  m.setTimeStamp(0);  // now
  m.setChannel(isOnmi() ? 1 : fenz::outputChannel(activeChannel()));
  return m;
}

void Line6MidiHandler::keyOn(int64_t, uint16_t key, float velocity) {
  fenz::Line6Message m = newMessage(fenz::Line6Message::Kind::NoteOn);
  m.setNote(key & 0x7F);
  m.setVelocity(MidiOut::noteOnVelocityByte(velocity));  // at least 1: 0 is a note off
  sendOut(m);
}

void Line6MidiHandler::keyOff(int64_t, uint16_t key) {
  fenz::Line6Message m = newMessage(fenz::Line6Message::Kind::NoteOff);
  m.setNote(key & 0x7F);
  sendOut(m);
}

void Line6MidiHandler::pitchBend(int64_t, float value) {
  fenz::Line6Message m = newMessage(fenz::Line6Message::Kind::PitchWheel);
  m.setValue(value);
  sendOut(m);
}

void Line6MidiHandler::controller(int64_t, int number, float value) {
  fenz::Line6Message m = newMessage(fenz::Line6Message::Kind::Controller);
  m.setControllerNumber(number & 0x7F);
  m.setValue(value);
  sendOut(m);
}
