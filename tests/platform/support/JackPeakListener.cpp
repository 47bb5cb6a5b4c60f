/*
 * Keeps a running maximum of the absolute sample values on two input ports. The process callback
 * raises peak_ and the test reads it through an atomic, so the audio thread takes no lock. open
 * comes before connectFrom, which needs the client and its ports.
 */
#include "platform/support/JackPeakListener.h"

#include <algorithm>
#include <cmath>

namespace fenz::test {

JackPeakListener::~JackPeakListener() {
  if (client_) jack_client_close(client_);
}

std::string JackPeakListener::open(const std::string& server, const std::string& clientName) {
  jack_status_t status;
  client_ =
      jack_client_open(clientName.c_str(), jack_options_t(JackNoStartServer | JackServerName), &status, server.c_str());
  if (!client_) return "cannot open the listening client";
  for (int i = 0; i < 2; ++i) {
    ports_[i] = jack_port_register(client_, i ? "in_r" : "in_l", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    if (!ports_[i]) return "cannot register the listening ports";
  }
  jack_set_process_callback(client_, &JackPeakListener::process, this);
  return jack_activate(client_) == 0 ? std::string() : "cannot activate the listening client";
}

int JackPeakListener::connectFrom(const std::string& from) {
  // The pattern is a regular expression; the caret and colon pin the whole client name, so "synth"
  // does not match "synth2:out".
  const char** ports = jack_get_ports(client_, ("^" + from + ":").c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
  int n = 0;
  // A client with one output feeds only in_l and gives 1; no match gives a null list and 0.
  for (int i = 0; ports && ports[i] && i < 2; ++i)
    if (jack_connect(client_, ports[i], jack_port_name(ports_[i])) == 0) ++n;
  if (ports) jack_free(ports);
  return n;
}

int JackPeakListener::process(jack_nframes_t n, void* self) {
  auto* l = static_cast<JackPeakListener*>(self);
  // Starting from the stored peak carries the maximum over from period to period: 0.2 then 0.1
  // leaves 0.2.
  float p = l->peak_.load(std::memory_order_relaxed);
  for (jack_port_t* port : l->ports_) {
    const auto* b = static_cast<const float*>(jack_port_get_buffer(port, n));
    for (jack_nframes_t i = 0; i < n; ++i) p = std::max(p, std::fabs(b[i]));
  }
  l->peak_.store(p, std::memory_order_release);
  return 0;
}

}  // namespace fenz::test
