#include "platform/support/JackTestServer.h"

#include <fcntl.h>
#include <jack/jack.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace fenz::test {
namespace {

std::string findJackd() {
  for (const char* p : {"/usr/bin/jackd", "/usr/local/bin/jackd", "/bin/jackd"}) {
    if (access(p, X_OK) == 0) return p;
  }
  return {};
}

// libjack reports every failed connection attempt on stderr; while waiting for the server they are expected.
void quiet(const char*) {}

}  // namespace

JackTestServer::~JackTestServer() {
  stop();
}

std::string JackTestServer::readLog() const {
  std::ifstream in(logPath_);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string JackTestServer::start(int rate, int period, double timeoutSeconds) {
  stop();
  // One name for every test server (they run one at a time): the registry has room for eight
  // servers, and an entry a killed server left behind is taken back only by a server of the same
  // name. Names of their own would fill it, and then no server starts on the machine.
  name_ = "fenz-test";
  const char* tmp = std::getenv("TMPDIR");
  const std::string tmpDir = tmp && *tmp ? tmp : "/tmp";
  logPath_ = tmpDir + "/" + name_ + ".log";
  lockFd_ = ::open((tmpDir + "/fenz-jack-test-server.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (lockFd_ >= 0) {
    while (flock(lockFd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
  setenv("JACK_DEFAULT_SERVER", name_.c_str(), 1);
  setenv("JACK_NO_START_SERVER", "1", 1);

  const std::string jackd = findJackd();
  if (jackd.empty()) return "jackd is not installed (the jackd2 package; scripts/install-deps.sh installs it)";

  // Everything the child needs is built before fork: after it only async-signal-safe calls run.
  std::vector<std::string> args = {
      jackd, "--no-realtime", "--name", name_, "-d", "dummy", "-r", std::to_string(rate), "-p", std::to_string(period)};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int logFd = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  const pid_t parent = getpid();

  pid_ = fork();
  if (pid_ < 0) return "fork failed";
  if (pid_ == 0) {
    setpgid(0, 0);
    // If the test process dies without cleaning up, the server goes with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);
    if (logFd >= 0) {
      dup2(logFd, 1);
      dup2(logFd, 2);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  setpgid(pid_, pid_);  // also from here, so the group exists whichever side runs first
  if (logFd >= 0) ::close(logFd);

  jack_set_error_function(&quiet);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return "jackd exited before it served (status " + std::to_string(status) + "):\n" + readLog();
    }
    jack_status_t js;
    jack_client_t* c =
        jack_client_open("fenz-probe", jack_options_t(JackNoStartServer | JackServerName), &js, name_.c_str());
    if (c) {
      jack_client_close(c);
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string log = readLog();
  stop();
  return "jackd did not answer within " + std::to_string(timeoutSeconds) + " s:\n" + log;
}

void JackTestServer::stop() {
  if (pid_ > 0) {
    kill(-pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    bool gone = false;
    while (!gone && std::chrono::steady_clock::now() < deadline) {
      if (waitpid(pid_, nullptr, WNOHANG) == pid_)
        gone = true;
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!gone) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }
  if (!logPath_.empty()) {
    unlink(logPath_.c_str());
    logPath_.clear();
  }
  if (lockFd_ >= 0) {
    ::close(lockFd_);  // gives the lock back
    lockFd_ = -1;
  }
}

}  // namespace fenz::test
