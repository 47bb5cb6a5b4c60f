#pragma once
// The render-load governor: every fifth render callback it compares the CPU time the whole
// process used with the wall time that passed. Above 65 % it cuts the engine's sounding voices to
// 4 (and that one callback renders at reduced quality); once the load is below 50 % again it puts
// the earlier limit back. It runs on the render thread, outside the engine lock: it only decides,
// and the render callback applies the voice limit under the lock.

#include <sys/time.h>

// Two readings taken together: wall time and the CPU time (user plus system) of the whole process.
struct LoadStamps {
  timeval wall{};
  timeval cpu{};
};

// Where the governor reads its clocks; tests hand in their own.
class LoadClock {
 public:
  virtual ~LoadClock() = default;
  virtual LoadStamps read() = 0;
};

// The monotonic clock and the process's resource usage; both plain system calls, safe on the
// render thread.
class SystemLoadClock final : public LoadClock {
 public:
  LoadStamps read() override;
};

class LoadGovernor {
 public:
  static constexpr int kCycle = 5;  // callbacks per measurement
  static constexpr double kCutLoad = 0.65;
  static constexpr double kRestoreLoad = 0.5;
  static constexpr int kReducedVoices = 4;
  static constexpr int kNormalQuality = 10;
  static constexpr int kReducedQuality = 4;

  enum class Action { None, Cut, Restore };

  // Null reads the system's clocks.
  explicit LoadGovernor(LoadClock* clock = nullptr);

  // Called once per render callback: the first call only takes the stamps, then every fifth call
  // measures and decides.
  Action tick();
  // The render quality of a callback whose tick gave `a`.
  static int quality(Action a) { return a == Action::Cut ? kReducedQuality : kNormalQuality; }
  // The engine's voice limit after `a`, given the limit it has now: a cut keeps the current limit
  // to restore it later.
  int voiceLimitAfter(Action a, int currentLimit);

  bool started() const { return started_; }
  int reducedCounter() const { return reduced_; }  // 0 normal, n >= 1 measurements made while cut
  int savedVoiceLimit() const { return savedVoiceLimit_; }
  double lastLoad() const { return lastLoad_; }  // the latest measurement, -1 before the first

 private:
  SystemLoadClock systemClock_;
  LoadClock* clock_;
  bool started_ = false;
  int counter_ = 0;
  int reduced_ = 0;
  int savedVoiceLimit_ = 0;
  LoadStamps last_{};
  double lastLoad_ = -1.0;
};
