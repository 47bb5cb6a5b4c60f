// The keys screen and its keys panel in the whole program, on both families: where the panels
// stand, the panel's texts, the play modes (only with the arpeggiator off, kept in "Keyboard
// Mode"), hold, velocity and lock, octave and size on both keyboards, the second keyboard, the
// overview strip of the playing keyboard, and the voice selector.

#include <gtest/gtest.h>

#include "app/screens/keys/KeysTestKit.h"
#include "engine/perform/ArpParams.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/lcd/DigiSelect.h"

namespace {

using namespace fenz;
using fenz::test::KeysScreen;
using ui::DeviceFamily;

// Each test builds a whole program of its own for the family in its parameter, so settings and
// scroll positions changed by one test don't reach the next. The start is checked with EXPECT
// because ASSERT can't be used in a constructor; after a failed start the test body still runs.
class KeysPanel : public testing::TestWithParam<DeviceFamily> {
 protected:
  KeysPanel() : s(GetParam()) { EXPECT_TRUE(s.started); }
  bool phone() const { return GetParam() == DeviceFamily::kPhone; }
  // Asks the main controller on each call instead of keeping a pointer, because which keyboard is
  // the playing one can change while the program runs. A reference a test has taken stays with the
  // keyboard it was taken from.
  KeyboardView& keys() { return *s.main().keysView(); }
  KeyboardView& dual() { return *s.main().dualKeysView(); }
  Settings& settings() { return s.app.install.settings; }
  KeysScreen s;
};

// A null button and an empty title both give "", so a missing button shows up as a failed
// comparison of texts and not as a crash here.
std::string title(DigiButton* b) {
  return b && b->digiTitleString().size() ? b->digiTitleString().toStdString() : "";
}

TEST_P(KeysPanel, TheScreenAndItsPanelsStandWhereTheFamilyPutsThem) {
  KeysViewController& screen = s.keys();
  // In the main view's coordinates, unlike the panel's rectangle further down, which is relative
  // to this screen.
  const QRect area = phone() ? QRect(0, 40, 480, 124) : QRect(420, 250, 302, 268);
  EXPECT_EQ(screen.view()->geometry(), area);
  EXPECT_EQ(screen.view()->parentWidget(), s.main().view());
  if (phone()) {
    EXPECT_TRUE(s.main().menuButton(MenuRole::kKeys)->isEnabled());
  }
  // The phone's wheels stand at the left as on the perform screen; the tablet's are on its perform screen.
  if (phone()) {
    ASSERT_NE(screen.pitchWheel(), nullptr);
    ASSERT_NE(screen.modWheel(), nullptr);
    EXPECT_TRUE(screen.pitchWheel()->springBack());
    EXPECT_FALSE(screen.modWheel()->springBack());
    // The wheels have to end before the panel begins at x = 140. QRect's right() is the last
    // column inside, so a wheel reaching exactly up to the panel gives 139 and passes.
    EXPECT_LT(screen.modWheel()->geometry().right(), 140);
    EXPECT_TRUE(screen.wheelTarget().has_value()) << "the modulation wheel knows its parameter";
  } else {
    EXPECT_EQ(screen.pitchWheel(), nullptr);
    EXPECT_EQ(screen.modWheel(), nullptr);
  }
  // On the phone 140 + 340 = 480 fills the screen's width to the right of the wheels; on the
  // tablet the panel covers the whole screen area.
  const QRect panel = phone() ? QRect(140, 0, 340, 124) : QRect(0, 0, 302, 268);
  QWidget* keysPanel = s.panel().view();
  EXPECT_EQ(screen.lastSubviewController(), &s.panel());
  EXPECT_EQ(keysPanel->geometry(), panel);
  EXPECT_EQ(keysPanel->parentWidget(), screen.view());

  // The panels are swapped by reparenting: the one shown is a child of the screen's view, the
  // other has no parent but stays alive, since its view is used again after the exit.
  s.tap(s.panel().arpButton());
  ArpSubviewController* arp = screen.arpSubviewController();
  ASSERT_NE(arp, nullptr);
  EXPECT_EQ(screen.lastSubviewController(), arp);
  EXPECT_EQ(arp->view()->geometry(), panel);
  EXPECT_EQ(arp->view()->parentWidget(), screen.view());
  EXPECT_EQ(keysPanel->parentWidget(), nullptr) << "one panel at a time";

  s.tap(arp->exitButton());
  EXPECT_EQ(screen.lastSubviewController(), &s.panel());
  EXPECT_EQ(keysPanel->parentWidget(), screen.view());
  EXPECT_EQ(arp->view()->parentWidget(), nullptr);
  if (phone()) {
    // Coming back to the screen from the menu shows the keys panel again.
    s.keys().showArpSubview();
    // The arpeggiator panel was put up just before, so the check below can't pass merely because
    // the keys panel was still showing.
    s.main().showKeysView(nullptr);
    EXPECT_EQ(screen.lastSubviewController(), &s.panel());
  }
}

TEST_P(KeysPanel, TitlesFollowThePlayingKeyboard) {
  KeysSubviewController& p = s.panel();
  const std::pair<DigiButton*, const char*> fixed[] = {{p.arpButton(), "Arp"},
                                                       {p.sizeIncButton(), "Size\n>"},
                                                       {p.octDecButton(), "Oct\n-1"},
                                                       {p.octIncButton(), "Oct\n+1"}};
  for (const auto& [b, text] : fixed) {
    EXPECT_EQ(title(b), text);
    EXPECT_TRUE(b->centered()) << text;
  }
  EXPECT_EQ(title(p.holdButton()), "Hold\nOff");
  EXPECT_EQ(title(p.veloButton()), "Velo\nOn");
  EXPECT_EQ(title(p.legatoButton()), "Poly");
  // The lock button's state is in its picture, not in a title, so it is compared with the panel's
  // own two images.
  EXPECT_TRUE(p.lockButton()->image() == p.slideImage());
  EXPECT_FALSE(p.dualModeButton()->image().isNull());
  EXPECT_FALSE(p.octOverviewButton()->image().isNull());

  s.tap(p.holdButton());
  EXPECT_EQ(title(p.holdButton()), "Hold\nOn");
  EXPECT_TRUE(keys().isHold());
  EXPECT_FALSE(dual().isHold()) << "hold is the playing keyboard's own";

  s.tap(p.veloButton());
  EXPECT_EQ(title(p.veloButton()), "Velo\nOff");
  // Unlike hold, velocity and lock are set on both keyboards and written to the settings.
  EXPECT_FALSE(keys().useVelocity());
  EXPECT_FALSE(dual().useVelocity());
  EXPECT_FALSE(settings().boolForKey("Use Velocity"));
  EXPECT_FALSE(s.main().playingKeyboardUsesVelocity()) << "MIDI notes play without velocity too";

  s.tap(p.lockButton());
  EXPECT_TRUE(p.lockButton()->image() == p.lockImage());
  EXPECT_TRUE(keys().locked());
  EXPECT_TRUE(dual().locked());
  EXPECT_TRUE(settings().boolForKey("Keyboard Lock"));

  // A second tap on each has to lead back to the starting state, whatever the other two are set
  // to.
  for (QAbstractButton* b : {p.holdButton(), p.veloButton(), p.lockButton()}) s.tap(b);
  EXPECT_EQ(title(p.holdButton()), "Hold\nOff");
  EXPECT_EQ(title(p.veloButton()), "Velo\nOn");
  EXPECT_TRUE(p.lockButton()->image() == p.slideImage());
  EXPECT_FALSE(keys().locked() || dual().locked());
}

TEST_P(KeysPanel, PlayModeStepsPolyMonoLegatoOnlyWithTheArpeggiatorOff) {
  KeysSubviewController& p = s.panel();
  // Each keyboard plays through its own performer in the rack, so a mode has to be read from both
  // to show that it reached both.
  const int playing = keys().getPerformerIdx();
  const int second = dual().getPerformerIdx();
  const struct {
    int mode;
    // In the order of the taps, beginning from mode 0: 0 to 1, 1 to 2, and the third tap wraps
    // from 2 to 0.
    const char* title;
  } steps[] = {{1, "Mono"}, {2, "Legato"}, {0, "Poly"}};
  for (const auto& step : steps) {
    s.tap(p.legatoButton());
    EXPECT_EQ(s.rack().getPerformerMode(playing), step.mode) << step.title;
    EXPECT_EQ(s.rack().getPerformerMode(second), step.mode) << "both keyboards play the mode";
    EXPECT_EQ(settings().integerForKey("Keyboard Mode", 0, 2), step.mode);
    EXPECT_EQ(title(p.legatoButton()), step.title);
  }
  // Leaves mode 1 before the arpeggiator comes on, so that both wrong outcomes would show: a step
  // would give 2, a reset to poly 0.
  s.tap(p.legatoButton());
  ASSERT_EQ(s.rack().getPerformerMode(playing), 1);
  // With the arpeggiator on the button does nothing: the arpeggiator plays both keyboards in poly.
  s.rack().setParamIdx(kArpOn, 2, 1.0f, 0);
  s.tap(p.legatoButton());
  EXPECT_EQ(s.rack().getPerformerMode(playing), 1);
  EXPECT_EQ(settings().integerForKey("Keyboard Mode", 0, 2), 1);
  EXPECT_EQ(title(p.legatoButton()), "Mono");
}

TEST_P(KeysPanel, OctaveAndSizeMoveBothKeyboards) {
  KeysSubviewController& p = s.panel();
  // Starts both keyboards at the low end. A larger virtual centre means lower keys, which is why
  // an octave up subtracts an octave's width below.
  for (KeyboardView* kb : {&keys(), &dual()}) kb->setVirtualCenter(kb->model().dims().maxVirtualCenterX);
  const float octave = keys().model().dims().octaveWidth;
  const float dualOctave = dual().model().dims().octaveWidth;
  const float at = keys().getVirtualCenter();
  const float dualAt = dual().getVirtualCenter();
  s.tap(p.octIncButton());
  EXPECT_FLOAT_EQ(keys().getVirtualCenter(), at - octave);
  EXPECT_FLOAT_EQ(dual().getVirtualCenter(), dualAt - dualOctave);
  // The first tap undoes the octave up; the second would go past the maximum and is clamped there.
  s.tap(p.octDecButton());
  s.tap(p.octDecButton());  // at the low end already: it stays there
  EXPECT_FLOAT_EQ(keys().getVirtualCenter(), at);
  EXPECT_FLOAT_EQ(dual().getVirtualCenter(), dualAt);

  const int size = keys().model().keyboardWidthIdx();
  s.tap(p.sizeIncButton());
  // The four sizes go round: from index 2 to 3, and from 3 back to 0. The starting size is read
  // first, not assumed.
  EXPECT_EQ(keys().model().keyboardWidthIdx(), (size + 1) % 4);
  EXPECT_EQ(dual().model().keyboardWidthIdx(), (size + 1) % 4);
  EXPECT_EQ(settings().integerForKey("Keyboard Size", 0, 3), (size + 1) % 4);
}

TEST_P(KeysPanel, TheStripShowsAndScrollsThePlayingKeyboard) {
  OverviewButton& strip = *s.panel().octOverviewButton();
  KeyboardView& kb = keys();
  EXPECT_EQ(kb.listener(), &strip);
  EXPECT_EQ(dual().listener(), nullptr);
  EXPECT_EQ(strip.mainViewController(), &s.main());
  // It shows the keyboard's window from the start, before the keyboard first scrolls.
  EXPECT_FLOAT_EQ(strip.viewportWidth(), kb.model().viewport().width);
  EXPECT_GT(strip.viewportWidth(), 0.0f);
  EXPECT_FLOAT_EQ(strip.left(), kb.model().viewport().left);

  // The keyboard tells the strip where its window is.
  kb.setVirtualCenter(kb.model().dims().maxVirtualCenterX);
  EXPECT_FLOAT_EQ(strip.left(), 0.0f);
  EXPECT_FLOAT_EQ(strip.viewportWidth(), kb.model().viewport().width);
  // The strip's drawing scales with its inner width, taken as 270 units: a window at left 0 begins
  // 12 units in, so 12 pixels at a width of 270 and 6 at 135.
  EXPECT_NEAR(strip.windowRect().x(), strip.innerRect().x() + 12 * strip.innerRect().width() / 270, 1e-4);
  kb.scrollOctInc();
  EXPECT_FLOAT_EQ(strip.left(), kb.model().viewport().left);
  EXPECT_GT(strip.left(), 0.0f);

  // A drag of two strip octaves to the right shows keys two octaves higher; lifting does nothing.
  const double octave = 38.0 * strip.innerRect().width() / 270.0;
  const float from = kb.getVirtualCenter();
  int clicks = 0;
  QObject::connect(&strip, &QAbstractButton::clicked, [&] { ++clicks; });
  using fenz::test::touchAt;
  using ui::TouchPhase;
  const QPointF start(40, 10);
  strip.touchesBegan(touchAt(TouchPhase::kBegan, start, 1.0));
  strip.touchesMoved(touchAt(TouchPhase::kMoved, start + QPointF(octave, 0), 1.1));
  // Distances count from where the drag began, not from the last move: offsets of one and then two
  // octaves give two in total, not three. The 3 pixels downwards have no effect.
  strip.touchesMoved(touchAt(TouchPhase::kMoved, start + QPointF(2 * octave, 3), 1.2));
  EXPECT_NEAR(kb.getVirtualCenter(), from - 2 * kb.model().dims().octaveWidth, 0.01);
  const float moved = kb.getVirtualCenter();
  // Lifts a further octave along, so a strip that also scrolled on release would be caught by the
  // next check.
  strip.touchesEnded(touchAt(TouchPhase::kEnded, start + QPointF(3 * octave, 3), 1.3));
  EXPECT_FLOAT_EQ(kb.getVirtualCenter(), moved);
  EXPECT_EQ(clicks, 0) << "the strip is never a button";
  // Back by one octave.
  strip.touchesBegan(touchAt(TouchPhase::kBegan, start, 2.0));
  strip.touchesMoved(touchAt(TouchPhase::kMoved, start - QPointF(octave, 0), 2.1));
  // The cancel comes four octaves to the left, yet only the one octave of the move before it
  // counts.
  strip.touchesCancelled(touchAt(TouchPhase::kCancelled, start - QPointF(4 * octave, 0), 2.2));
  EXPECT_NEAR(kb.getVirtualCenter(), moved + kb.model().dims().octaveWidth, 0.01);
}

TEST_P(KeysPanel, TheDualModeButtonIsDarkOnTheTabletExactlyWhileTheSecondKeyboardIsInView) {
  DigiButton* button = s.panel().dualModeButton();
  EXPECT_FALSE(KVZIsInView(&dual()));
  s.tap(button);
  EXPECT_EQ(dual().parentWidget(), s.main().view());
  // On the phone the button stays light even with the second keyboard in view.
  EXPECT_EQ(button->dark(), !phone());
  s.tap(button);
  EXPECT_FALSE(KVZIsInView(&dual()));
  EXPECT_FALSE(button->dark());
  // Taken away by a screen switch, too.
  s.tap(button);
  // Each family leaves through a screen switch of its own. The button isn't tapped here, so its
  // look has to follow the keyboard's removal itself.
  phone() ? s.main().showKeysView(nullptr) : s.main().showMainView();
  EXPECT_FALSE(KVZIsInView(&dual()));
  EXPECT_FALSE(button->dark());
}

TEST_P(KeysPanel, TheVoiceSelectorNamesTheOneInstrument) {
  DigiSelect* voice = s.panel().voiceSelect();
  ASSERT_NE(voice, nullptr);
  EXPECT_EQ(voice->target(), &s.panel());
  EXPECT_EQ(voice->digiLabel()->digiTitleString(), "Voice 1");
  // With a single instrument both directions have to end where they began. The label counts from 1
  // while the instrument's index counts from 0.
  for (bool up : {true, false}) {
    up ? voice->incAction() : voice->decAction();
    up ? voice->incActionEnd() : voice->decActionEnd();
    EXPECT_EQ(voice->digiLabel()->digiTitleString(), "Voice 1") << up;
    EXPECT_EQ(s.main().currentInstrument(), 0);
  }
}

// The lambda gives the tests readable endings, Phone and Tablet, in place of running numbers. They
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(BothFamilies, KeysPanel, testing::Values(DeviceFamily::kPhone, DeviceFamily::kTablet),
                         [](const auto& info) { return info.param == DeviceFamily::kPhone ? "Phone" : "Tablet"; });

}  // namespace
