// The main of the Qt test binaries: a QApplication on the offscreen platform unless the caller
// chose another (the real-window tests run under xvfb-run with QT_QPA_PLATFORM=xcb). Set here
// because CTest's test discovery runs the binary without the tests' environment.
#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
