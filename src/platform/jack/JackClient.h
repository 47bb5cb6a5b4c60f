#pragma once
// The process's one JACK client, shared by the audio output and the JACK MIDI service: one client
// means one wake-up a server cycle and one process callback, in which the audio part renders first
// and the MIDI part then sends what that render queued (and wakes our MIDI thread after the render
// has let go of the engine lock).
//
// The client installs every JACK callback itself before it activates, and hands each on to the
// parts attached to its two slots. A part is attached and detached from the controlling threads;
// detach returns only once no callback can be inside that part any more, so the part may then go.
//
// Threads: acquire, attach and detach on the main or controlling threads. Part::process runs on
// JACK's real-time thread (no lock, no allocation, no waiting). portRegistered and portConnected run
// on JACK's notification thread, serverGone possibly in a signal handler: there only atomics and
// sem_post.

#include <jack/jack.h>

#include <atomic>
#include <memory>
#include <string>

namespace fenz {

class JackClient {
 public:
  class Part {
   public:
    virtual void process(jack_nframes_t frames) = 0;
    virtual void portRegistered(jack_port_id_t, bool /*registered*/) {}
    virtual void portConnected(jack_port_id_t, jack_port_id_t, bool /*connected*/) {}
    virtual void serverGone() {}

   protected:
    ~Part() = default;
  };
  enum class Slot { Audio, Midi };

  // The client already open in this process, whatever name it was opened with, while its server
  // is still there; else a new client `name` on the running server (never one started for us),
  // activated. Null with the reason when no server answers.
  static std::shared_ptr<JackClient> acquire(const std::string& name, std::string* error);
  // Deactivates and closes the client (the last reference going).
  ~JackClient();
  JackClient(const JackClient&) = delete;
  JackClient& operator=(const JackClient&) = delete;

  // One part a slot; attaching replaces what was there (after the same wait as detach).
  void attach(Slot slot, Part* part);
  // Returns once no callback of the client can be inside the slot's part any more.
  void detach(Slot slot);
  // Returns once a process callback that runs now has ended (at once when none runs).
  void waitForProcessPass() const;

  jack_client_t* handle() const { return client_; }
  const std::string& name() const { return name_; }
  bool serverGone() const { return dispatch_->gone.load(std::memory_order_acquire); }

 private:
  // What JACK's callbacks reach, apart from the client object: a client whose server went away is
  // never closed (see the .cpp), and libjack may still call it after our object went, so this
  // outlives the object then.
  struct Dispatch {
    std::atomic<bool> gone{false};
    std::atomic<Part*> parts[2] = {nullptr, nullptr};
    // The process callback runs on JACK's one real-time thread: odd while it is inside, so a
    // waiter needs to see only one pass end.
    std::atomic<uint64_t> processPasses{0};
    // Notification and shutdown callbacks may come from more than one thread: how many are inside.
    std::atomic<int> notifying{0};
  };

  JackClient(jack_client_t* client, std::unique_ptr<Dispatch> dispatch);
  static int process(jack_nframes_t frames, void* dispatch);
  static void portRegistered(jack_port_id_t port, int registered, void* dispatch);
  static void portConnected(jack_port_id_t a, jack_port_id_t b, int connected, void* dispatch);
  static void shutdown(void* dispatch);
  // Waits until no notification (or shutdown) callback is inside a part.
  void waitForNotifications() const;

  jack_client_t* client_;
  std::string name_;
  bool active_ = false;
  std::unique_ptr<Dispatch> dispatch_;
};

// The client part of a port's full name, "client:port".
std::string jackClientOf(jack_port_t* port);

}  // namespace fenz
