/*
 * Collapses announcements into one post by means of a pending flag, in a state block that the
 * posted work co-owns and can therefore still read after this object is destroyed.
 */
#include "platform/midi_service/SetupChangePost.h"

#include "common/MainThread.h"
#include "platform/PlatformLog.h"

namespace fenz {

SetupChangePost::SetupChangePost() : state_(std::make_shared<State>()) {}

SetupChangePost::~SetupChangePost() {
  state_->listener.store(nullptr, std::memory_order_release);
}

void SetupChangePost::setListener(MidiServiceListener* listener) {
  state_->listener.store(listener, std::memory_order_release);
}

void SetupChangePost::announce() {
  if (state_->pending.exchange(true, std::memory_order_acq_rel)) return;  // one is on its way
  if (!mainThreadPoster()) {
    // The flag is taken back here, or every later announcement would return at the exchange above.
    state_->pending.store(false, std::memory_order_release);
    platformLog("MIDI set-up change ignored: no main thread to handle it");
    return;
  }
  // The lambda holds this copy and not the object itself.
  std::shared_ptr<State> state = state_;
  postToMainThread([state] {
    // Cleared first: an announcement arriving while the set-up runs posts again.
    state->pending.store(false, std::memory_order_release);
    if (MidiServiceListener* l = state->listener.load(std::memory_order_acquire)) l->midiSetupChanged(1);
  });
}

}  // namespace fenz
