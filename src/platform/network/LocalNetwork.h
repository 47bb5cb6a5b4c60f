#pragma once
// Whether the local network can be reached, and the address other computers on it reach this one
// at: what the Wi-Fi transfer tells the user to open in a browser. The interfaces come from
// QNetworkInterface; the choice among them is a pure function, so tests give it any machine.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fenz {

enum class InterfaceKind { kWifi, kEthernet, kVirtual, kOther };

// One network interface as the choice needs it.
struct InterfaceInfo {
  std::string name;  // "wlan0", "eth0", ...
  InterfaceKind kind = InterfaceKind::kOther;
  bool up = false;
  bool running = false;
  bool loopback = false;
  std::vector<std::string> ipv4;  // dotted addresses, in the order the system gives them
};

// The address of the first interface that is up, running, not the loopback and has an IPv4
// address: a Wi-Fi interface before an Ethernet one before any other, a virtual one (bridges of
// containers and virtual machines) last, and a routable address before a link-local one
// (169.254.x.x, what an interface gives itself when no network answers). None when no interface
// qualifies.
std::optional<std::string> chooseLocalAddress(const std::vector<InterfaceInfo>& interfaces);

// The machine's interfaces (QNetworkInterface::allInterfaces).
std::vector<InterfaceInfo> systemInterfaces();

struct LocalNetwork {
  bool reachable = false;
  std::string address;  // when reachable
};

// What the Wi-Fi transfer asks before it starts its server.
using LocalNetworkProbe = std::function<LocalNetwork()>;

// The probe of this machine: reachable when chooseLocalAddress finds an address.
LocalNetwork probeLocalNetwork();

}  // namespace fenz
