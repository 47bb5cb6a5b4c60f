/*
 * Sends text through the GUI log's format call and checks that it reaches both the view callback
 * and the log unchanged, and the log alone once the callback is removed.
 */
#include <gtest/gtest.h>

#include "app/main/GuiLog.h"
#include "app/support/AppTestKit.h"

namespace {

TEST(GuiLog, ALineWithAPercentSignReachesTheLogAndTheViewAsComposed) {
  fenz::test::LogCapture log;
  ASSERT_TRUE(log.started());
  std::vector<std::string> view;
  fenz::setGuiLogView([&](const std::string& line) { view.push_back(line); });
  FenzGuiLog("%s", "Load 100% of %d");
  FenzGuiLog("%d%% done", 50);
  // The callback holds a reference to the local vector, so it is removed before the vector goes
  // away.
  fenz::setGuiLogView(nullptr);
  FenzGuiLog("no view");
  FenzLogFlush();
  EXPECT_EQ(view, (std::vector<std::string>{"Load 100% of %d", "50% done"}));
  EXPECT_TRUE(log.contains("Load 100% of %d"));
  EXPECT_TRUE(log.contains("50% done"));
  EXPECT_TRUE(log.contains("no view"));
}

}  // namespace
