#include "platform/zeroconf/ServicePublisher.h"

#include <avahi-client/client.h>
#include <avahi-client/publish.h>
#include <avahi-common/alternative.h>
#include <avahi-common/error.h>
#include <avahi-common/malloc.h>
#include <avahi-common/thread-watch.h>

#include "common/FenzText.h"
#include "platform/PlatformLog.h"

namespace fenz {

std::string avahiServiceType(const std::string& type) {
  std::string t = type;
  while (!t.empty() && t.back() == '.') t.pop_back();
  return t;
}

// What the poll thread and the caller share. Avahi calls the callbacks on its poll thread (and
// the first client callback from inside avahi_client_new, on the caller's); the fields they change
// are read under mutex.
struct ServicePublisher::State {
  ServiceDescription service;
  std::string type;
  AvahiThreadedPoll* poll = nullptr;
  AvahiClient* client = nullptr;
  AvahiEntryGroup* group = nullptr;

  mutable std::mutex mutex;
  std::string name;
  bool established = false;
  bool reportedFailure = false;

  void setName(std::string n) {
    std::lock_guard<std::mutex> lock(mutex);
    name = std::move(n);
  }
  std::string currentName() const {
    std::lock_guard<std::mutex> lock(mutex);
    return name;
  }

  // One line per failure kind, not one per retry.
  void reportFailure(const char* what, int error) {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (reportedFailure) return;
      reportedFailure = true;
    }
    platformLog("Zeroconf: %s \"%s\": %s", what, FenzPrintable(currentName()).c_str(), avahi_strerror(error));
  }

  // Adds the service to a new or reset entry group and commits it (poll thread, or inside
  // avahi_client_new).
  void addService(AvahiClient* c) {
    if (!group) group = avahi_entry_group_new(c, &State::groupCallback, this);
    if (!group) {
      reportFailure("cannot publish", avahi_client_errno(c));
      return;
    }
    if (!avahi_entry_group_is_empty(group)) return;
    for (;;) {
      const std::string n = currentName();
      const int rc = avahi_entry_group_add_service(group, AVAHI_IF_UNSPEC, AVAHI_PROTO_UNSPEC, AvahiPublishFlags(0),
                                                   n.c_str(), type.c_str(), nullptr, nullptr, service.port, nullptr);
      if (rc == AVAHI_ERR_COLLISION) {
        rename();
        continue;
      }
      if (rc < 0) {
        reportFailure("cannot publish", rc);
        return;
      }
      break;
    }
    const int rc = avahi_entry_group_commit(group);
    if (rc < 0) reportFailure("cannot publish", rc);
  }

  void rename() {
    char* alternative = avahi_alternative_service_name(currentName().c_str());
    platformLog("Zeroconf: the name \"%s\" is taken on the network, publishing as \"%s\"",
                FenzPrintable(currentName()).c_str(), FenzPrintable(alternative ? alternative : "").c_str());
    if (alternative) setName(alternative);
    avahi_free(alternative);
  }

  static void groupCallback(AvahiEntryGroup* g, AvahiEntryGroupState state, void* userdata) {
    auto* self = static_cast<State*>(userdata);
    switch (state) {
      case AVAHI_ENTRY_GROUP_ESTABLISHED: {
        std::lock_guard<std::mutex> lock(self->mutex);
        self->established = true;
        break;
      }
      case AVAHI_ENTRY_GROUP_COLLISION:
        self->rename();
        avahi_entry_group_reset(g);
        self->addService(avahi_entry_group_get_client(g));
        break;
      case AVAHI_ENTRY_GROUP_FAILURE:
        self->reportFailure("cannot publish", avahi_client_errno(avahi_entry_group_get_client(g)));
        break;
      default:
        break;
    }
  }

  static void clientCallback(AvahiClient* c, AvahiClientState state, void* userdata) {
    auto* self = static_cast<State*>(userdata);
    switch (state) {
      case AVAHI_CLIENT_S_RUNNING:
        self->addService(c);
        break;
      case AVAHI_CLIENT_S_COLLISION:
      case AVAHI_CLIENT_S_REGISTERING:
        // The host name changes: announce again once the daemon runs under the new one.
        if (self->group) avahi_entry_group_reset(self->group);
        {
          std::lock_guard<std::mutex> lock(self->mutex);
          self->established = false;
        }
        break;
      case AVAHI_CLIENT_FAILURE:
        self->reportFailure("lost the daemon while publishing", avahi_client_errno(c));
        {
          std::lock_guard<std::mutex> lock(self->mutex);
          self->established = false;
        }
        break;
      case AVAHI_CLIENT_CONNECTING:
        break;
    }
  }

  ~State() {
    if (poll) avahi_threaded_poll_stop(poll);
    // Freeing the client frees its entry groups, which withdraws the announcement.
    if (client) avahi_client_free(client);
    if (poll) avahi_threaded_poll_free(poll);
  }
};

std::unique_ptr<ServicePublisher> ServicePublisher::publish(const ServiceDescription& service, std::string* error) {
  auto state = std::make_unique<State>();
  state->service = service;
  state->type = avahiServiceType(service.type);
  state->name = service.name;
  state->poll = avahi_threaded_poll_new();
  if (!state->poll) {
    if (error) *error = "cannot start Avahi's thread";
    return nullptr;
  }
  int rc = 0;
  // The first callbacks (connected, running) may come from inside avahi_client_new, before the
  // poll thread starts: nothing else touches the state yet.
  state->client = avahi_client_new(avahi_threaded_poll_get(state->poll), AvahiClientFlags(0), &State::clientCallback,
                                   state.get(), &rc);
  if (!state->client) {
    if (error) *error = avahi_strerror(rc);
    return nullptr;
  }
  if (avahi_threaded_poll_start(state->poll) < 0) {
    if (error) *error = "cannot start Avahi's thread";
    return nullptr;
  }
  return std::unique_ptr<ServicePublisher>(new ServicePublisher(std::move(state)));
}

ServicePublisher::ServicePublisher(std::unique_ptr<State> state) : state_(std::move(state)) {}

ServicePublisher::~ServicePublisher() = default;

std::string ServicePublisher::publishedName() const {
  return state_->currentName();
}

bool ServicePublisher::established() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->established;
}

}  // namespace fenz
