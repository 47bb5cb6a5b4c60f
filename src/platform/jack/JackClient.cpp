#include "platform/jack/JackClient.h"

#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace fenz {
namespace {

std::mutex registryMutex;
std::weak_ptr<JackClient> registry;  // the process's client, while somebody holds it
// Clients whose server went away. libjack (1.9.21) crashes closing one once another client of the
// process opened, or failed to open, after the server's end: they are kept, unused, for good.
std::vector<jack_client_t*> orphans;

void pause() {
  std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

std::string jackClientOf(jack_port_t* port) {
  const std::string full = jack_port_name(port);
  const size_t shortLength = std::strlen(jack_port_short_name(port));
  return full.size() > shortLength ? full.substr(0, full.size() - shortLength - 1) : std::string();
}

std::shared_ptr<JackClient> JackClient::acquire(const std::string& name, std::string* error) {
  std::lock_guard<std::mutex> lock(registryMutex);
  if (std::shared_ptr<JackClient> open = registry.lock(); open && !open->serverGone()) return open;

  jack_status_t status{};
  jack_client_t* handle = jack_client_open(name.c_str(), JackNoStartServer, &status);
  if (!handle) {
    char text[64];
    std::snprintf(text, sizeof text, "no JACK server answers (status 0x%x)", static_cast<unsigned>(status));
    if (error) *error = text;
    return nullptr;
  }
  std::shared_ptr<JackClient> client(new JackClient(handle));
  jack_set_process_callback(handle, &JackClient::process, client.get());
  jack_set_port_registration_callback(handle, &JackClient::portRegistered, client.get());
  jack_set_port_connect_callback(handle, &JackClient::portConnected, client.get());
  jack_on_shutdown(handle, &JackClient::shutdown, client.get());
  if (jack_activate(handle) != 0) {
    if (error) *error = "cannot activate the JACK client";
    return nullptr;
  }
  client->active_ = true;
  registry = client;
  return client;
}

JackClient::JackClient(jack_client_t* client) : client_(client), name_(jack_get_client_name(client)) {}

JackClient::~JackClient() {
  if (serverGone()) {
    std::lock_guard<std::mutex> lock(registryMutex);
    orphans.push_back(client_);
    return;
  }
  // After deactivation no callback runs any more.
  if (active_) jack_deactivate(client_);
  jack_client_close(client_);
}

void JackClient::attach(Slot slot, Part* part) {
  detach(slot);
  parts_[static_cast<int>(slot)].store(part, std::memory_order_seq_cst);
}

void JackClient::detach(Slot slot) {
  parts_[static_cast<int>(slot)].store(nullptr, std::memory_order_seq_cst);
  waitForProcessPass();
  waitForNotifications();
}

void JackClient::waitForProcessPass() const {
  const uint64_t pass = processPasses_.load(std::memory_order_seq_cst);
  if (pass % 2 == 0) return;
  // The callback finishes its pass even when the server has gone away meanwhile.
  while (processPasses_.load(std::memory_order_seq_cst) == pass) pause();
}

void JackClient::waitForNotifications() const {
  while (notifying_.load(std::memory_order_seq_cst) != 0) pause();
}

// JACK's real-time thread. Each slot's part is read after the pass is marked as begun, so a detach
// that cleared the slot either sees this pass and waits for it, or this pass sees the cleared slot.
int JackClient::process(jack_nframes_t frames, void* self) {
  auto* c = static_cast<JackClient*>(self);
  c->processPasses_.fetch_add(1, std::memory_order_seq_cst);
  for (std::atomic<Part*>& slot : c->parts_)
    if (Part* part = slot.load(std::memory_order_seq_cst)) part->process(frames);
  c->processPasses_.fetch_add(1, std::memory_order_seq_cst);
  return 0;
}

void JackClient::portRegistered(jack_port_id_t port, int registered, void* self) {
  auto* c = static_cast<JackClient*>(self);
  c->notifying_.fetch_add(1, std::memory_order_seq_cst);
  for (std::atomic<Part*>& slot : c->parts_)
    if (Part* part = slot.load(std::memory_order_seq_cst)) part->portRegistered(port, registered != 0);
  c->notifying_.fetch_sub(1, std::memory_order_seq_cst);
}

void JackClient::portConnected(jack_port_id_t a, jack_port_id_t b, int connected, void* self) {
  auto* c = static_cast<JackClient*>(self);
  c->notifying_.fetch_add(1, std::memory_order_seq_cst);
  for (std::atomic<Part*>& slot : c->parts_)
    if (Part* part = slot.load(std::memory_order_seq_cst)) part->portConnected(a, b, connected != 0);
  c->notifying_.fetch_sub(1, std::memory_order_seq_cst);
}

// It may run in a signal handler: atomics only, and the parts' own async-signal-safe work.
void JackClient::shutdown(void* self) {
  auto* c = static_cast<JackClient*>(self);
  c->notifying_.fetch_add(1, std::memory_order_seq_cst);
  c->gone_.store(true, std::memory_order_seq_cst);
  for (std::atomic<Part*>& slot : c->parts_)
    if (Part* part = slot.load(std::memory_order_seq_cst)) part->serverGone();
  c->notifying_.fetch_sub(1, std::memory_order_seq_cst);
}

}  // namespace fenz
