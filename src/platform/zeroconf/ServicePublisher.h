#pragma once
// Announces a service on the local network (DNS-SD over multicast DNS) through the Avahi daemon, so
// browsers and file managers on other computers find the Wi-Fi transfer by name. The announcement
// lasts as long as the publisher: its end withdraws it.
//
// Avahi's client runs on a thread of its own (its threaded poll); everything here may be called from
// the main thread. Without a daemon (none installed, or no system bus) publish fails at once with
// Avahi's reason; the caller logs it and carries on, since the service works without its name.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace fenz {

struct ServiceDescription {
  std::string name;  // "FenzSynthWeb": what other computers show
  std::string type;  // "_http._tcp." (a trailing dot, as DNS-SD writes fully qualified types, is allowed)
  uint16_t port = 0;
};

// The type as Avahi takes it: without the trailing dot.
std::string avahiServiceType(const std::string& type);

class ServicePublisher {
 public:
  // The publisher of service, or null with *error set (Avahi's words: "Daemon not running", ...).
  static std::unique_ptr<ServicePublisher> publish(const ServiceDescription& service, std::string* error);
  ~ServicePublisher();
  ServicePublisher(const ServicePublisher&) = delete;
  ServicePublisher& operator=(const ServicePublisher&) = delete;

  // The name under which the service stands: another machine may hold the name asked for, and
  // Avahi's alternative ("FenzSynthWeb #2") is taken then.
  std::string publishedName() const;
  // True once the daemon confirmed the announcement.
  bool established() const;

  struct State;

 private:
  explicit ServicePublisher(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace fenz
