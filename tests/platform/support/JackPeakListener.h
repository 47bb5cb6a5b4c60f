#pragma once
// A JACK client with two audio inputs that keeps the loudest sample it has received: a test
// connects a program's outputs to it and asks whether sound arrived. Opened on the server that
// JackTestServer set up.

#include <jack/jack.h>

#include <atomic>
#include <string>

namespace fenz::test {

class JackPeakListener {
 public:
  JackPeakListener() = default;
  ~JackPeakListener();
  JackPeakListener(const JackPeakListener&) = delete;
  JackPeakListener& operator=(const JackPeakListener&) = delete;

  // Empty once the client runs on the server, else the reason.
  std::string open(const std::string& server, const std::string& clientName = "fenz-listen");
  // Connects the first two audio outputs of the client named `from` to ours; the number connected.
  int connectFrom(const std::string& from);
  float peak() const { return peak_.load(std::memory_order_acquire); }
  void reset() { peak_.store(0.0f, std::memory_order_release); }

 private:
  static int process(jack_nframes_t n, void* self);

  jack_client_t* client_ = nullptr;
  jack_port_t* ports_[2] = {};
  std::atomic<float> peak_{0.0f};
};

}  // namespace fenz::test
