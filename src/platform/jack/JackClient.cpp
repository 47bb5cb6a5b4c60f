#include "platform/jack/JackClient.h"

#include <chrono>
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
// process opened, or failed to open, after the server's end, and its thread may go on calling
// the callbacks to the very end: such clients are kept, unused, with what their callbacks reach,
// for the life of the process (never freed, not even at exit).
struct Orphan {
  jack_client_t* handle;
  const void* dispatch;
};
std::vector<Orphan>& orphans() {
  static auto* kept = new std::vector<Orphan>();
  return *kept;
}

void briefly() {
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
  auto dispatch = std::make_unique<Dispatch>();
  Dispatch* d = dispatch.get();
  std::shared_ptr<JackClient> client(new JackClient(handle, std::move(dispatch)));
  jack_set_process_callback(handle, &JackClient::process, d);
  jack_set_port_registration_callback(handle, &JackClient::portRegistered, d);
  jack_set_port_connect_callback(handle, &JackClient::portConnected, d);
  jack_on_shutdown(handle, &JackClient::shutdown, d);
  if (jack_activate(handle) != 0) {
    if (error) *error = "cannot activate the JACK client";
    return nullptr;
  }
  client->active_ = true;
  registry = client;
  return client;
}

JackClient::JackClient(jack_client_t* client, std::unique_ptr<Dispatch> dispatch)
    : client_(client), name_(jack_get_client_name(client)), dispatch_(std::move(dispatch)) {}

JackClient::~JackClient() {
  if (serverGone()) {
    std::lock_guard<std::mutex> lock(registryMutex);
    orphans().push_back({client_, dispatch_.release()});
    return;
  }
  // After deactivation no callback runs any more.
  if (active_) jack_deactivate(client_);
  jack_client_close(client_);
}

void JackClient::attach(Slot slot, Part* part) {
  detach(slot);
  dispatch_->parts[static_cast<int>(slot)].store(part, std::memory_order_seq_cst);
}

void JackClient::detach(Slot slot) {
  dispatch_->parts[static_cast<int>(slot)].store(nullptr, std::memory_order_seq_cst);
  waitForProcessPass();
  waitForNotifications();
}

void JackClient::waitForProcessPass() const {
  const uint64_t pass = dispatch_->processPasses.load(std::memory_order_seq_cst);
  if (pass % 2 == 0) return;
  // The callback finishes its pass even when the server has gone away meanwhile.
  while (dispatch_->processPasses.load(std::memory_order_seq_cst) == pass) briefly();
}

void JackClient::waitForNotifications() const {
  while (dispatch_->notifying.load(std::memory_order_seq_cst) != 0) briefly();
}

// JACK's real-time thread. Each slot's part is read after the pass is marked as begun, so a detach
// that cleared the slot either sees this pass and waits for it, or this pass sees the cleared slot.
int JackClient::process(jack_nframes_t frames, void* dispatch) {
  auto* c = static_cast<Dispatch*>(dispatch);
  c->processPasses.fetch_add(1, std::memory_order_seq_cst);
  for (std::atomic<Part*>& slot : c->parts)
    if (Part* part = slot.load(std::memory_order_seq_cst)) part->process(frames);
  c->processPasses.fetch_add(1, std::memory_order_seq_cst);
  return 0;
}

void JackClient::portRegistered(jack_port_id_t port, int registered, void* dispatch) {
  auto* c = static_cast<Dispatch*>(dispatch);
  c->notifying.fetch_add(1, std::memory_order_seq_cst);
  for (std::atomic<Part*>& slot : c->parts)
    if (Part* part = slot.load(std::memory_order_seq_cst)) part->portRegistered(port, registered != 0);
  c->notifying.fetch_sub(1, std::memory_order_seq_cst);
}

void JackClient::portConnected(jack_port_id_t a, jack_port_id_t b, int connected, void* dispatch) {
  auto* c = static_cast<Dispatch*>(dispatch);
  c->notifying.fetch_add(1, std::memory_order_seq_cst);
  for (std::atomic<Part*>& slot : c->parts)
    if (Part* part = slot.load(std::memory_order_seq_cst)) part->portConnected(a, b, connected != 0);
  c->notifying.fetch_sub(1, std::memory_order_seq_cst);
}

// It may run in a signal handler: atomics only, and the parts' own async-signal-safe work.
void JackClient::shutdown(void* dispatch) {
  auto* c = static_cast<Dispatch*>(dispatch);
  c->notifying.fetch_add(1, std::memory_order_seq_cst);
  c->gone.store(true, std::memory_order_seq_cst);
  for (std::atomic<Part*>& slot : c->parts)
    if (Part* part = slot.load(std::memory_order_seq_cst)) part->serverGone();
  c->notifying.fetch_sub(1, std::memory_order_seq_cst);
}

}  // namespace fenz
