#pragma once
// What the application's tests share: an event loop run with a bound, the program log captured in
// a temporary folder, a machine for the device probe, and the folders and settings of a fresh
// install in a temporary folder.

#include <QCoreApplication>
#include <QEventLoop>
#include <QStringList>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/device/MainDefaults.h"
#include "common/FenzLog.h"
#include "platform/device/DeviceProbe.h"
#include "platform/folders/AppFolders.h"
#include "platform/settings/Settings.h"
#include "support/TempDir.h"

namespace fenz::test {

// Runs the main thread's event loop until done() holds, for at most `seconds`.
inline bool runEventLoopUntil(const std::function<bool()>& done, double seconds = 20.0) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  QTimer tick;  // wakes the loop so the deadline is seen even when nothing arrives
  tick.start(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

inline bool onMainThread() {
  return QThread::currentThread() == QCoreApplication::instance()->thread();
}

// The program log written into a folder of the test's own; messages() are the logged texts
// without their dates, in order.
class LogCapture {
 public:
  LogCapture() { started_ = FenzLogStart(dir_.path().c_str(), false); }
  ~LogCapture() { FenzLogShutdown(); }
  bool started() const { return started_; }
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    const std::optional<std::string> tail = FenzLogReadTail();
    if (!tail) return out;
    size_t at = 0;
    while (at < tail->size()) {
      size_t end = tail->find('\n', at);
      if (end == std::string::npos) end = tail->size();
      std::string line = tail->substr(at, end - at);
      // "<date>: <message>"; the date has no ": " of its own.
      const size_t sep = line.find(": ");
      out.push_back(sep == std::string::npos ? line : line.substr(sep + 2));
      at = end + 1;
    }
    return out;
  }
  bool contains(const std::string& message) const {
    for (const std::string& m : messages())
      if (m == message) return true;
    return false;
  }

 private:
  TempDir dir_;
  bool started_ = false;
};

// A machine for the probe: its name, its speed (none: not reported) and its memory.
inline DeviceReaders fakeMachine(std::string machine, std::optional<uint64_t> mhz, uint64_t memoryBytes) {
  DeviceReaders r;
  r.uname = [machine] { return std::optional<UnameInfo>(UnameInfo{machine, "6.1.0-test"}); };
  r.physicalMemory = [memoryBytes] { return std::optional<uint64_t>(memoryBytes); };
  r.readFile = [mhz](const std::string& path) -> std::optional<std::string> {
    if (path == kOsReleasePath) return std::string("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    if (path == kCpufreqMaxPath && mhz) return std::to_string(*mhz * 1000) + "\n";
    return std::nullopt;
  };
  return r;
}

// The folders and the settings of a fresh install, in a temporary folder, with the private and
// log folders that launch makes before preparation.
struct FreshInstall {
  TempDir root;
  AppFolders folders;
  Settings settings;
  FreshInstall() : settings(root.file("config/FenzSynth.ini")) {
    folders.dataDir = root.file("data");
    folders.privateDir = folders.dataDir + "/FenzPrivate";
    folders.logDir = folders.dataDir + "/KelvanePrivate";
    folders.recordsDir = folders.privateDir + "/Records";
    folders.mailSpoolDir = folders.privateDir + "/Mail";
    folders.mediaDir = root.file("Documents/FenzSynth");
    registerMainScreenDefaults(settings);
    std::filesystem::create_directories(folders.privateDir);
    std::filesystem::create_directories(folders.logDir);
  }
};

}  // namespace fenz::test
