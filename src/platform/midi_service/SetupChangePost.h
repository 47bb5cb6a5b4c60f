#pragma once
// Hands the service's set-up changes to the main thread: one post for a burst of announcements
// (a device plugged in announces its client and each of its ports), and none that outlives the
// service (the posted work finds the listener gone and does nothing).

#include <atomic>
#include <memory>

#include "platform/midi_service/MidiService.h"

namespace fenz {

class SetupChangePost {
 public:
  SetupChangePost();
  // Detaches the listener: work already posted then does nothing.
  ~SetupChangePost();
  SetupChangePost(const SetupChangePost&) = delete;
  SetupChangePost& operator=(const SetupChangePost&) = delete;

  void setListener(MidiServiceListener* listener);
  // From any thread but the render thread (posting allocates). Without a main-thread poster the
  // change is dropped with a log line: the service's own thread must never run the set-up.
  void announce();

 private:
  struct State {
    std::atomic<MidiServiceListener*> listener{nullptr};
    std::atomic<bool> pending{false};
  };
  std::shared_ptr<State> state_;
};

}  // namespace fenz
