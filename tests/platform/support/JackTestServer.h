#pragma once
// A private JACK server for one test: jackd with the dummy driver (no sound card) under a server
// name of its own, started in its own process group and killed with it when the object goes.
// start() points this process's JACK clients at it (JACK_DEFAULT_SERVER, JACK_NO_START_SERVER=1)
// before any client opens, and returns once a client could connect.
//
// JACK servers of one user share a registry in /dev/shm: one server going down while another
// starts can break the other's clients. So test servers run one at a time, across processes:
// start() takes a file lock that stop() gives back once the server is gone.

#include <sys/types.h>

#include <string>

namespace fenz::test {

class JackTestServer {
 public:
  JackTestServer() = default;
  ~JackTestServer();
  JackTestServer(const JackTestServer&) = delete;
  JackTestServer& operator=(const JackTestServer&) = delete;

  // Returns an empty string once the server answers, else what went wrong (with jackd's output).
  std::string start(int rate = 48000, int period = 256, double timeoutSeconds = 15.0);
  void stop();
  const std::string& name() const { return name_; }

 private:
  std::string readLog() const;

  std::string name_;
  std::string logPath_;
  pid_t pid_ = -1;
  int lockFd_ = -1;
};

}  // namespace fenz::test
