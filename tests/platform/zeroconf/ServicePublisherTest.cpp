#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <string>

#include "platform/zeroconf/ServicePublisher.h"

namespace {

TEST(ServicePublisher, TheTypeGoesToAvahiWithoutItsTrailingDot) {
  EXPECT_EQ(fenz::avahiServiceType("_http._tcp."), "_http._tcp");
  EXPECT_EQ(fenz::avahiServiceType("_http._tcp"), "_http._tcp");
}

// Restores an environment variable when the test ends.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    if (had_)
      setenv(name_, old_.c_str(), 1);
    else
      unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

// No daemon to talk to (the system bus points at a socket that does not exist): publishing fails
// at once with Avahi's reason, and nothing waits for a daemon that never comes.
TEST(ServicePublisher, WithoutADaemonPublishingFailsAtOnceWithTheReason) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + dir.filePath("no-bus").toStdString());
  std::string error;
  auto publisher = fenz::ServicePublisher::publish({"FenzSynthWeb", "_http._tcp.", 8080}, &error);
  EXPECT_EQ(publisher, nullptr);
  EXPECT_EQ(error, "Daemon not running");
}

}  // namespace
