/*
 * Carries signals into the Qt event loop through a pipe: handler writes a byte, and the notifier
 * wakes and calls onSignal_. The pipe belongs to the process and stays open, so a later object
 * uses it again.
 */
#include "app/launch/QuitSignals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>

namespace fenz {

namespace {
int gPipe[2] = {-1, -1};

void handler(int) {
  const char c = 1;
  [[maybe_unused]] const ssize_t n = write(gPipe[1], &c, 1);
}
}  // namespace

QuitSignals::QuitSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
  // Without a pipe no handler is installed, and the signals keep their former effect.
  if (gPipe[0] < 0 && pipe2(gPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char buf[16];
    // Empties the pipe, so signals that arrived close together make a single call.
    while (read(gPipe[0], buf, sizeof buf) > 0) {
    }
    if (onSignal_) onSignal_();
  });
  struct sigaction sa = {};
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

QuitSignals::~QuitSignals() {
  struct sigaction sa = {};
  sa.sa_handler = SIG_DFL;
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaction(sig, &sa, nullptr);
}

}  // namespace fenz
