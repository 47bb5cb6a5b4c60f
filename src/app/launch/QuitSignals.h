#pragma once
// Ctrl-C in the terminal, a logout's SIGTERM and SIGHUP end the program as closing its window
// does: the signal handler only writes a byte into a pipe, and the main loop, woken by it, runs
// the quit (which saves what the user set).

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace fenz {

class QuitSignals : public QObject {
  Q_OBJECT

 public:
  // onSignal runs on the main thread, once per signal received.
  explicit QuitSignals(std::function<void()> onSignal, QObject* parent = nullptr);
  ~QuitSignals() override;

 private:
  std::function<void()> onSignal_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace fenz
