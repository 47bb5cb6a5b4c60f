#include "common/FenzLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/RenderThread.h"

namespace {

constexpr uint64_t kSlots = 512;
constexpr size_t kLineBytes = 512;  // longer messages are cut

// One queued line. turn counts the slot's uses: 2t means free for round t, 2t + 1 holds round t's line.
struct Slot {
  std::atomic<uint64_t> turn{0};
  timespec when{};
  uint32_t len = 0;
  bool echoed = false;  // its caller wrote it to the console already
  char text[kLineBytes];
};

// Static storage: nothing is allocated when a line is logged.
Slot gRing[kSlots];
alignas(64) std::atomic<uint64_t> gHead{0};     // next position to claim
alignas(64) std::atomic<uint64_t> gWritten{0};  // positions below this are in the file
std::atomic<uint64_t> gDroppedSinceReport{0};
std::atomic<uint64_t> gDroppedTotal{0};
// While the writer runs it echoes every line; before (and after) that, each caller echoes its own
// line at once, apart from the render thread, whose lines wait in the ring for the writer.
std::atomic<bool> gWriterRunning{false};

constexpr size_t kDateBytes = 64;

uint64_t lap(uint64_t pos) {
  return pos / kSlots;
}

void writeAll(int fd, const char* p, size_t n) {
  while (n > 0) {
    const ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return;
    p += w;
    n -= static_cast<size_t>(w);
  }
}

size_t formatDate(char* out, size_t cap, const timespec& when) {
  tm local{};
  const time_t secs = when.tv_sec;
  localtime_r(&secs, &local);
  return strftime(out, cap, "%Y-%m-%d %H:%M:%S %z", &local);
}

void appendDate(std::string& out, const timespec& when) {
  char date[kDateBytes];
  out.append(date, formatDate(date, sizeof date, when));
}

// The caller's own echo of a line, as the writer would write it, in one write so that lines of
// several threads stay whole. Needs no heap: it may run where allocation is unwelcome.
void echoLine(const timespec& when, const char* text, size_t len) {
  char line[kDateBytes + 2 + kLineBytes + 1];
  size_t n = formatDate(line, kDateBytes, when);
  line[n++] = ':';
  line[n++] = ' ';
  std::memcpy(line + n, text, len);
  n += len;
  line[n++] = '\n';
  writeAll(2, line, n);
}

// The message's length once formatted into buf (cut to the buffer; trailing line ends dropped, as
// the line's end is the log's to write).
size_t formatMessage(char* buf, const char* format, va_list args) {
  const int n = vsnprintf(buf, kLineBytes, format ? format : "", args);
  size_t len = n < 0 ? 0 : std::min(static_cast<size_t>(n), kLineBytes - 1);
  while (len > 0 && (buf[len - 1] == '\n' || buf[len - 1] == '\r')) --len;
  return len;
}

class LogWriter {
 public:
  ~LogWriter() { stop(); }

  // folder null: no file, the console only.
  bool start(const char* folder, bool echo) {
    stop();
    std::error_code ec;
    if (folder) std::filesystem::create_directories(folder, ec);  // a failure shows when the file is opened
    {
      std::lock_guard<std::mutex> lk(fileMutex_);
      path_ = folder ? std::string(folder) + "/log.txt" : std::string();
      echo_ = echo;
      openLocked();
    }
    {
      std::lock_guard<std::mutex> lk(ctl_);
      stopping_ = false;
      running_ = true;
    }
    gWriterRunning.store(true, std::memory_order_release);
    thread_ = std::thread([this] { run(); });
    std::lock_guard<std::mutex> lk(fileMutex_);
    return fd_ >= 0 || !folder;
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lk(ctl_);
      if (!running_) return;
      stopping_ = true;
    }
    // From here callers echo their own lines again. A line published just after the writer's last
    // pass by a caller that still saw it running waits, unechoed, for the next start.
    gWriterRunning.store(false, std::memory_order_release);
    wake_.notify_one();
    thread_.join();
    {
      std::lock_guard<std::mutex> lk(ctl_);
      running_ = false;
    }
    done_.notify_all();
    std::lock_guard<std::mutex> lk(fileMutex_);
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

  void flush() {
    const uint64_t target = gHead.load(std::memory_order_acquire);
    std::unique_lock<std::mutex> lk(ctl_);
    if (!running_) return;
    wakeRequested_ = true;
    wake_.notify_one();
    done_.wait(lk, [&] { return !running_ || gWritten.load(std::memory_order_acquire) >= target; });
  }

  std::optional<std::string> readTail() {
    std::lock_guard<std::mutex> lk(fileMutex_);
    if (fd_ < 0) return std::nullopt;
    const int in = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return std::nullopt;
    struct stat st {};
    std::string bytes;
    if (fstat(in, &st) == 0 && st.st_size > 0) {
      const off_t from = std::max<off_t>(0, st.st_size - kLogTailBytes);
      bytes.resize(static_cast<size_t>(st.st_size - from));
      size_t got = 0;
      while (got < bytes.size()) {
        const ssize_t r = pread(in, bytes.data() + got, bytes.size() - got, from + static_cast<off_t>(got));
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        got += static_cast<size_t>(r);
      }
      bytes.resize(got);
      if (from > 0) {  // start at a whole line
        const size_t nl = bytes.find('\n');
        bytes.erase(0, nl == std::string::npos ? bytes.size() : nl + 1);
      }
    }
    close(in);
    return bytes;
  }

 private:
  void openLocked() {
    if (fd_ >= 0 || path_.empty()) return;
    const bool existed = access(path_.c_str(), F_OK) == 0;
    fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
      const char* msg = existed ? "Cannot open log file!\n" : "Cannot create log file!\n";
      writeAll(2, msg, std::strlen(msg));
    }
  }

  // Loggers never wake the writer (the render thread may not), so it polls: every 10 ms while
  // lines come, backing off to 200 ms while the log is quiet, so an idle program stays asleep.
  void run() {
    auto wait = kBusyPoll;
    for (;;) {
      wait = drain() ? kBusyPoll : std::min(wait * 2, kIdlePoll);
      std::unique_lock<std::mutex> lk(ctl_);
      done_.notify_all();
      if (stopping_) break;
      wake_.wait_for(lk, wait, [&] { return stopping_ || wakeRequested_; });
      wakeRequested_ = false;
    }
    drain();
  }
  static constexpr std::chrono::milliseconds kBusyPoll{10};
  static constexpr std::chrono::milliseconds kIdlePoll{200};

  // Takes every published line from the ring and appends them in one write; whether there was any.
  bool drain() {
    uint64_t tail = gWritten.load(std::memory_order_relaxed);
    batch_.clear();
    echoBatch_.clear();
    for (;;) {
      Slot& s = gRing[tail % kSlots];
      if (s.turn.load(std::memory_order_acquire) != 2 * lap(tail) + 1) break;
      const size_t lineStart = batch_.size();
      appendDate(batch_, s.when);
      batch_.append(": ");
      batch_.append(s.text, s.len);
      batch_.push_back('\n');
      if (!s.echoed) echoBatch_.append(batch_, lineStart, std::string::npos);
      s.turn.store(2 * lap(tail) + 2, std::memory_order_release);
      ++tail;
    }
    const uint64_t dropped = gDroppedSinceReport.exchange(0, std::memory_order_relaxed);
    if (dropped > 0) {
      timespec now{};
      clock_gettime(CLOCK_REALTIME, &now);
      const size_t lineStart = batch_.size();
      appendDate(batch_, now);
      batch_.append(": ");
      batch_.append(std::to_string(dropped));
      batch_.append(" log lines dropped, the log queue was full\n");
      echoBatch_.append(batch_, lineStart, std::string::npos);
    }
    if (!batch_.empty()) {
      std::lock_guard<std::mutex> lk(fileMutex_);
      openLocked();
      if (fd_ >= 0) writeAll(fd_, batch_.data(), batch_.size());
      if (echo_) writeAll(2, echoBatch_.data(), echoBatch_.size());
    }
    gWritten.store(tail, std::memory_order_release);
    return !batch_.empty();
  }

  std::mutex fileMutex_;  // the file, its path and the echo setting
  int fd_ = -1;
  std::string path_;
  bool echo_ = true;
  std::string batch_;      // writer thread only: what goes into the file
  std::string echoBatch_;  // and the lines of it that no caller echoed

  std::mutex ctl_;
  std::condition_variable wake_, done_;
  bool running_ = false, stopping_ = false, wakeRequested_ = false;
  std::thread thread_;
};

LogWriter& logWriter() {
  static LogWriter w;
  return w;
}

}  // namespace

bool FenzLogStart(const char* folder, bool echoToConsole) {
  return logWriter().start(folder ? folder : ".", echoToConsole);
}

bool FenzLogStartConsole() {
  return FenzLogStartWithoutFile(true);
}

bool FenzLogStartWithoutFile(bool echoToConsole) {
  return logWriter().start(nullptr, echoToConsole);
}

void FenzLogShutdown() {
  logWriter().stop();
}

void FenzLogFlush() {
  logWriter().flush();
}

void FenzLogV(const char* format, va_list args) {
  // Before the writer runs a line reaches the console from its caller; the render thread does no
  // I/O, so its lines reach the console when the writer starts.
  const bool echoHere = !gWriterRunning.load(std::memory_order_acquire) && !fenz::inRenderThread();
  uint64_t head = gHead.load(std::memory_order_relaxed);
  for (;;) {
    Slot& s = gRing[head % kSlots];
    if (s.turn.load(std::memory_order_acquire) == 2 * lap(head)) {
      if (gHead.compare_exchange_weak(head, head + 1, std::memory_order_relaxed)) {
        clock_gettime(CLOCK_REALTIME, &s.when);
        s.len = static_cast<uint32_t>(formatMessage(s.text, format, args));
        s.echoed = echoHere;
        if (echoHere) echoLine(s.when, s.text, s.len);  // before publishing: then the slot is ours
        s.turn.store(2 * lap(head) + 1, std::memory_order_release);
        return;
      }
    } else {
      const uint64_t seen = head;
      head = gHead.load(std::memory_order_acquire);
      if (head == seen) {  // the slot still holds an unwritten line: the ring is full
        gDroppedSinceReport.fetch_add(1, std::memory_order_relaxed);
        gDroppedTotal.fetch_add(1, std::memory_order_relaxed);
        if (echoHere) {  // the file loses it; the console need not
          timespec when{};
          clock_gettime(CLOCK_REALTIME, &when);
          char text[kLineBytes];
          echoLine(when, text, formatMessage(text, format, args));
        }
        return;
      }
    }
  }
}

void FenzLog(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FenzLogV(format, args);
  va_end(args);
}

uint64_t FenzLogDroppedLines() {
  return gDroppedTotal.load(std::memory_order_relaxed);
}

std::optional<std::string> FenzLogReadTail() {
  FenzLogFlush();
  return logWriter().readTail();
}
