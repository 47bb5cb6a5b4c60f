/*
 * Picks one IPv4 address of this machine by scoring every usable address and taking the lowest
 * score. systemInterfaces turns Qt's interface list into plain InterfaceInfo records,
 * chooseLocalAddress ranks their addresses without touching Qt, and probeLocalNetwork chains the
 * two into a reachable flag with its address. No state is kept, so each probe reads the interfaces
 * anew.
 */
#include "platform/network/LocalNetwork.h"

#include <QHostAddress>
#include <QNetworkAddressEntry>
#include <QNetworkInterface>
#include <algorithm>

namespace fenz {

namespace {

int kindRank(InterfaceKind kind) {
  switch (kind) {
    case InterfaceKind::kWifi:
      return 0;
    case InterfaceKind::kEthernet:
      return 1;
    case InterfaceKind::kOther:
      return 2;
    case InterfaceKind::kVirtual:
      return 3;
  }
  // Reached only by a value outside the enumerators; it ranks last, with the virtual ones.
  return 3;
}

bool isLinkLocal(const std::string& address) {
  return address.rfind("169.254.", 0) == 0;
}

InterfaceKind kindOf(QNetworkInterface::InterfaceType type) {
  switch (type) {
    case QNetworkInterface::Wifi:
      return InterfaceKind::kWifi;
    case QNetworkInterface::Ethernet:
      return InterfaceKind::kEthernet;
    case QNetworkInterface::Virtual:
      return InterfaceKind::kVirtual;
    default:
      return InterfaceKind::kOther;
  }
}

}  // namespace

std::optional<std::string> chooseLocalAddress(const std::vector<InterfaceInfo>& interfaces) {
  struct Candidate {
    int rank;
    size_t order;
    // Points into the interfaces argument, which outlives the candidates, so only the winner's
    // string is copied.
    const std::string* address;
  };
  std::vector<Candidate> candidates;
  size_t order = 0;
  for (const InterfaceInfo& i : interfaces) {
    if (!i.up || !i.running || i.loopback) continue;
    for (const std::string& a : i.ipv4) {
      if (a.empty() || a.rfind("127.", 0) == 0) continue;
      // A link-local address ranks after every routable one of any kind.
      candidates.push_back({kindRank(i.kind) + (isLinkLocal(a) ? 10 : 0), order++, &a});
    }
  }
  if (candidates.empty()) return std::nullopt;
  // order is unique, so equal ranks resolve to the address listed first. Between a link-local
  // Wi-Fi address (0 + 10) and a routable virtual one (3 + 0), the virtual one wins.
  const auto best = std::min_element(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return a.rank != b.rank ? a.rank < b.rank : a.order < b.order;
  });
  return *best->address;
}

std::vector<InterfaceInfo> systemInterfaces() {
  std::vector<InterfaceInfo> out;
  for (const QNetworkInterface& qi : QNetworkInterface::allInterfaces()) {
    InterfaceInfo info;
    info.name = qi.name().toStdString();
    info.kind = kindOf(qi.type());
    const auto flags = qi.flags();
    info.up = flags.testFlag(QNetworkInterface::IsUp);
    info.running = flags.testFlag(QNetworkInterface::IsRunning);
    info.loopback = flags.testFlag(QNetworkInterface::IsLoopBack);
    for (const QNetworkAddressEntry& entry : qi.addressEntries()) {
      const QHostAddress ip = entry.ip();
      // An interface with only IPv6 addresses keeps an empty ipv4 list and so yields no candidate.
      if (ip.protocol() == QAbstractSocket::IPv4Protocol) info.ipv4.push_back(ip.toString().toStdString());
    }
    out.push_back(std::move(info));
  }
  return out;
}

LocalNetwork probeLocalNetwork() {
  const std::optional<std::string> address = chooseLocalAddress(systemInterfaces());
  if (!address) return {};
  return {true, *address};
}

}  // namespace fenz
