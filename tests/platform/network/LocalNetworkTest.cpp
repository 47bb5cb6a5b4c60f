/*
 * Checks which IPv4 address is chosen as the one other computers can reach. A table of made-up
 * interface lists goes through chooseLocalAddress, each row with the address it must give. The
 * last test has no fixed answer: it compares the real probe with the same choice made over this
 * machine's interfaces.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/network/LocalNetwork.h"

namespace {

using fenz::InterfaceInfo;
using fenz::InterfaceKind;

// Starts both up and running, so a case that needs an unusable interface clears one flag
// afterwards.
InterfaceInfo up(std::string name, InterfaceKind kind, std::vector<std::string> ipv4) {
  InterfaceInfo i;
  i.name = std::move(name);
  i.kind = kind;
  i.up = i.running = true;
  i.ipv4 = std::move(ipv4);
  return i;
}

InterfaceInfo loopback() {
  InterfaceInfo i = up("lo", InterfaceKind::kOther, {"127.0.0.1"});
  i.loopback = true;
  return i;
}

TEST(LocalNetwork, ChoosesTheAddressOtherComputersReach) {
  InterfaceInfo down = up("wlan1", InterfaceKind::kWifi, {"10.0.0.9"});
  down.running = false;  // up without a carrier: no network answers there
  // Stays marked running, so the up flag alone must rule it out; wlan1 is the reverse.
  InterfaceInfo off = up("wlan2", InterfaceKind::kWifi, {"10.0.0.8"});
  off.up = false;
  struct Case {
    const char* what;
    std::vector<InterfaceInfo> interfaces;
    // nullopt when no interface in the row has a usable address.
    std::optional<std::string> address;
  } cases[] = {
      {"nothing at all", {}, std::nullopt},
      {"only the loopback", {loopback()}, std::nullopt},
      {"an interface without a carrier or switched off", {loopback(), down, off}, std::nullopt},
      {"an interface with only IPv6", {up("eth0", InterfaceKind::kEthernet, {})}, std::nullopt},
      {"Wi-Fi", {loopback(), up("wlan0", InterfaceKind::kWifi, {"192.168.1.20"})}, "192.168.1.20"},
      {"Wi-Fi before Ethernet, whatever the order",
       {up("eth0", InterfaceKind::kEthernet, {"192.168.2.5"}), up("wlan0", InterfaceKind::kWifi, {"192.168.1.20"})},
       "192.168.1.20"},
      {"Ethernet before a container bridge",
       {up("docker0", InterfaceKind::kVirtual, {"172.17.0.1"}), up("eth0", InterfaceKind::kEthernet, {"10.1.2.3"})},
       "10.1.2.3"},
      {"a bridge when nothing else is up",
       {loopback(), up("virbr0", InterfaceKind::kVirtual, {"192.168.122.1"})},
       "192.168.122.1"},
      {"a routable address before a link-local one on any interface",
       {up("wlan0", InterfaceKind::kWifi, {"169.254.3.4"}), up("docker0", InterfaceKind::kVirtual, {"172.17.0.1"})},
       "172.17.0.1"},
      {"the first of one interface's addresses",
       {up("eth0", InterfaceKind::kEthernet, {"10.0.0.2", "10.0.0.3"})},
       "10.0.0.2"},
      {"a link-local address when it is all there is",
       {up("eth0", InterfaceKind::kEthernet, {"169.254.9.9"})},
       "169.254.9.9"},
  };
  for (const Case& c : cases) EXPECT_EQ(fenz::chooseLocalAddress(c.interfaces), c.address) << c.what;
}

// The machine's own answer is consistent with its interfaces.
TEST(LocalNetwork, TheProbeAgreesWithTheMachinesInterfaces) {
  const fenz::LocalNetwork network = fenz::probeLocalNetwork();
  const std::optional<std::string> chosen = fenz::chooseLocalAddress(fenz::systemInterfaces());
  EXPECT_EQ(network.reachable, chosen.has_value());
  // Without a choice only reachable is checked, as there is no address to compare.
  if (chosen) {
    EXPECT_EQ(network.address, *chosen);
  }
}

}  // namespace
