// What the start-up leaves in place once the main screen is shown: the MIDI handlers in their
// order (system MIDI, Line 6, Akai), each answering to the application and set to the stored
// channel, omni on channel 0; the tablet's two sound editors on their first pages; and Ctrl+Q,
// which quits as closing the window does.

#include <gtest/gtest.h>

#include <QEvent>
#include <QTest>
#include <typeinfo>

#include "app/support/AppHarness.h"
#include "midi/accessory/AkaiMidiHandler.h"
#include "midi/accessory/Line6MidiHandler.h"
#include "midi/core/MidiHandler.h"
#include "midi/system/CoreMidiHandler.h"

namespace {

using namespace fenz;
using fenz::test::AppHarness;
using fenz::test::CallLog;
using ui::DeviceFamily;

std::vector<std::string> calledWith(const CallLog& calls, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.find(prefix) != std::string::npos) out.push_back(c);
  return out;
}

TEST(StartUp, TheMidiHandlersStartInOrderOnTheStoredChannel) {
  const struct {
    const char* stored;
    int channel;
    bool omni;
  } cases[] = {{"5", 5, false}, {"16", 16, false}, {"0", 0, true}, {"1", 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    AppHarness app(DeviceFamily::kPhone);
    app.registerAllScreens();
    app.install.settings.setString("Midi Channel", c.stored);
    ASSERT_TRUE(app.start());
    const std::vector<MidiHandler*> handlers = MidiHandler::getAllHandler();
    ASSERT_EQ(handlers.size(), 3u);
    EXPECT_EQ(handlers[0], CoreMidiHandler::sharedHandler());
    EXPECT_EQ(typeid(*handlers[0]), typeid(CoreMidiHandler));
    EXPECT_EQ(typeid(*handlers[1]), typeid(Line6MidiHandler));
    EXPECT_EQ(typeid(*handlers[2]), typeid(AkaiMidiHandler));
    for (MidiHandler* h : handlers) {
      EXPECT_EQ(h->activeChannel(), c.channel) << typeid(*h).name();
      EXPECT_EQ(h->isOnmi(), c.omni) << typeid(*h).name();
      EXPECT_EQ(h->delegate(), app.delegate.get()) << typeid(*h).name();
    }
  }
}

// The tablet's first editor opens on modulation page 4; the second on envelope, LFO, filter and
// oscillator page 2, modulation page 5 and amplifier page 3. The phone's one editor keeps its own.
TEST(StartUp, TheTabletsEditorsOpenOnTheirPages) {
  const auto page = [](const char* editor, EditorPage p, int index) {
    return std::string(editor) + ".setPageIndex " + std::to_string(static_cast<int>(p)) + " " + std::to_string(index);
  };
  const std::vector<std::string> tabletPages = {
      page("edit", EditorPage::kMod, 4),     page("edit2", EditorPage::kEnv, 2), page("edit2", EditorPage::kLfo, 2),
      page("edit2", EditorPage::kFilter, 2), page("edit2", EditorPage::kOsc, 2), page("edit2", EditorPage::kMod, 5),
      page("edit2", EditorPage::kAmp, 3),
  };
  for (DeviceFamily family : {DeviceFamily::kTablet, DeviceFamily::kPhone}) {
    AppHarness app(family);  // one at a time: the audio manager and the rack are the process's
    app.registerAllScreens();
    ASSERT_TRUE(app.start());
    EXPECT_EQ(calledWith(app.calls, ".setPageIndex "),
              family == DeviceFamily::kTablet ? tabletPages : std::vector<std::string>{});
  }
}

// Sees a close request of the window and keeps the window open for the rest of the test.
class CloseCatcher final : public QObject {
 public:
  int closes = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::Close) return false;
    ++closes;
    event->ignore();
    return true;
  }
};

TEST(StartUp, CtrlQClosesTheWindowAsTheWindowsCloseButtonDoes) {
  AppHarness app(DeviceFamily::kTablet);
  app.registerAllScreens();
  ASSERT_TRUE(app.start());
  QWidget* window = app.delegate->window();
  CloseCatcher catcher;
  window->installEventFilter(&catcher);  // the last filter installed sees the event first
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
  EXPECT_EQ(catcher.closes, 1);
  window->removeEventFilter(&catcher);
}

}  // namespace
