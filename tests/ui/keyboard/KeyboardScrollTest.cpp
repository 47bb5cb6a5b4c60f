// The scroll model: stored positions and width steps as the settings file may hold them, the ends
// of the scroll range, octave re-centring with the lit keys, the listener's window, width steps,
// a container wider than the keyboard, and scrolling to the lowest held key.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/keyboard/KeyboardSettings.h"
#include "ui/keyboard/KeyboardTestKit.h"

namespace fenz::ui::test {
namespace {

using fenz::test::TempDir;

// Settings in a temporary file with the keyboard's defaults registered.
struct TestSettings {
  // Declared before settings, because members are built in order: the folder must exist before the
  // file path in it is taken, and it is removed only after settings is destroyed.
  TempDir dir;
  Settings settings{dir.file("FenzSynth.ini")};
  TestSettings() { registerKeyboardDefaults(settings); }
};

// A model set up from settings, in a container of the given width.
struct StoredKeyboard {
  // The settings and observer go in before setUp, so the stored width and position shape the first
  // layout and the observer receives its frame. No roles are set, so these tests only scroll and
  // lay out.
  explicit StoredKeyboard(Settings& s, KeyboardKind kind = KeyboardKind::kMain, float container = 1024.0f,
                          DeviceFamily family = DeviceFamily::kTablet)
      : model(family, kind, rack, clock) {
    model.setSettings(&s);
    model.setObserver(&observer);
    model.setUp({0.0f, 0.0f, 0.0f, 200.0f}, container);
  }
  // Octaves scrolled up from the low end. The virtual centre falls as higher keys come into view,
  // so the low end is the maximum and the difference is taken from there.
  float position() const {
    return (model.dims().maxVirtualCenterX - model.getVirtualCenter()) / model.dims().octaveWidth;
  }
  float rangeOctaves() const {
    return (model.dims().maxVirtualCenterX - model.dims().minVirtualCenterX) / model.dims().octaveWidth;
  }
  // The rack, clock and observer stand before the model, which is handed references or a pointer
  // to them; they are built first and destroyed after it.
  RecordingRack rack;
  TestClock clock;
  RecordingObserver observer;
  KeyboardModel model;
};

TEST(KeyboardStoredSettings, ScrollPositionsOutOfRangeCountAsZero) {
  // NaN fails every ordered comparison, so a check that only rejects values below 0 or above 10
  // would let it through.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    // Out-of-range values fall to 0 rather than to the nearer limit: 10.5 gives 0, not 10, while
    // 10 itself is accepted.
    float in, out;
  } values[] = {{nan, 0.0f},   {inf, 0.0f},  {-inf, 0.0f},   {-0.5f, 0.0f},
                {10.5f, 0.0f}, {0.0f, 0.0f}, {10.0f, 10.0f}, {2.5f, 2.5f}};
  for (const auto& v : values) EXPECT_EQ(storedScrollPosition(v.in), v.out) << v.in;

  // The same rule through the settings file. With nothing stored the registered defaults hold, 2
  // octaves for the main keyboard and 3 for the dual one, but unreadable text such as "abc" gives
  // 0, not the default.
  const struct {
    const char* text;  // nullptr: nothing stored
    KeyboardKind kind;
    // The stored 10 passes the check yet exceeds what can be scrolled. At 2400 points, 45
    // reachable white keys of 77.4 points less the 1024 container leave about 4.54 octaves, where
    // the position ends up.
    float position;  // -1: the far end of the range
  } stored[] = {
      {nullptr, KeyboardKind::kMain, 2.0f}, {nullptr, KeyboardKind::kDual, 3.0f}, {"nan", KeyboardKind::kMain, 0.0f},
      {"inf", KeyboardKind::kMain, 0.0f},   {"-1", KeyboardKind::kDual, 0.0f},    {"11", KeyboardKind::kMain, 0.0f},
      {"abc", KeyboardKind::kMain, 0.0f},   {"1.5", KeyboardKind::kDual, 1.5f},   {"10", KeyboardKind::kMain, -1.0f}};
  for (const auto& c : stored) {
    SCOPED_TRACE(testing::Message() << (c.text ? c.text : "(none)") << " dual " << (c.kind == KeyboardKind::kDual));
    TestSettings s;
    // Written before the keyboard is built, since the model takes the position up during its
    // construction.
    if (c.text) s.settings.setString(defaultScrollName(c.kind), c.text);
    StoredKeyboard k(s.settings, c.kind);
    // Any position is clamped into the range when it is applied.
    EXPECT_NEAR(k.position(), c.position < 0.0f ? k.rangeOctaves() : c.position, 1e-4f);
  }
}

TEST(KeyboardStoredSettings, KeyboardSizeIsClampedToTheFourSteps) {
  const struct {
    const char* text;
    // Numbers outside 0 to 3 go to the nearer end, unlike scroll positions. Text that is no number
    // gives step 1, the same as nothing stored.
    int idx;
  } cases[] = {{nullptr, 1}, {"0", 0}, {"3", 3}, {"-5", 0}, {"7", 3}, {"2147483647", 3}, {"abc", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "(none)");
    TestSettings s;
    if (c.text) s.settings.setString(kKeyboardSizeKey, c.text);
    StoredKeyboard k(s.settings);
    EXPECT_EQ(k.model.keyboardWidthIdx(), c.idx);
    EXPECT_FLOAT_EQ(k.model.frame().w, keyboardWidths(DeviceFamily::kTablet)[static_cast<size_t>(c.idx)]);
    EXPECT_FLOAT_EQ(k.observer.frame.w, k.model.frame().w);
  }
}

TEST(KeyboardStoredSettings, ModesAndPositionGoBackToTheSettings) {
  TestSettings s;
  s.settings.setString(kUseVelocityKey, "NO");
  s.settings.setString(kKeyboardLockKey, "YES");
  StoredKeyboard k(s.settings, KeyboardKind::kDual);
  EXPECT_FALSE(k.model.useVelocity());
  EXPECT_TRUE(k.model.locked());
  EXPECT_FALSE(k.model.isHold());
  // Spelled out as text because settings files hold the position under this name; a changed name
  // would lose it.
  EXPECT_EQ(k.model.getDefaultScrollName(), "Dual Keyboard Scroll Position");
  k.model.setUseVelocity(true);
  k.model.setLocked(false);
  k.model.scrollOctaves(-1.25f);  // from 3 to 1.75 octaves
  k.model.saveVirtualPositionToDefaults();
  EXPECT_TRUE(s.settings.boolForKey(kUseVelocityKey));
  EXPECT_FALSE(s.settings.boolForKey(kKeyboardLockKey));
  // The dual keyboard writes to its own key, so saving it must leave the main keyboard's position
  // at its default of 2.
  EXPECT_NEAR(s.settings.floatForKey(kDualKeyboardScrollPositionKey, 0.0f, 10.0f), 1.75f, 1e-4f);
  EXPECT_NEAR(s.settings.floatForKey(kKeyboardScrollPositionKey, 0.0f, 10.0f), 2.0f, 1e-6f);  // untouched
}

class KeyboardScrolling : public KeyboardFixture {};

TEST_F(KeyboardScrolling, BothEndsOfTheRangeReachTheOuterKeys) {
  model.setVirtualCenter(1e9f);  // clamped to the low end
  EXPECT_FLOAT_EQ(model.getVirtualCenter(), model.dims().maxVirtualCenterX);
  // octaveDelta is the octave shift of the keys the view shows: its leftmost key is 36 at -1, 48
  // at 0 and 60 at +1.
  EXPECT_EQ(model.octaveDelta(), -1);
  EXPECT_FLOAT_EQ(model.frame().x, 0.0f);
  EXPECT_EQ(midiKeyAt(atContainerX(1.0f)), 36);
  EXPECT_FLOAT_EQ(observer.left, 0.0f);
  // The viewport's left is a fraction of the scroll range, 0 to 1, but its width is in octaves:
  // 1024 / 541.9 is about 1.89.
  EXPECT_FLOAT_EQ(observer.width, kContainer / model.dims().octaveWidth);
  model.scrollOctDec();  // already at the low end
  EXPECT_FLOAT_EQ(model.getVirtualCenter(), model.dims().maxVirtualCenterX);

  model.setVirtualCenter(-1e9f);  // the high end
  EXPECT_FLOAT_EQ(model.getVirtualCenter(), model.dims().minVirtualCenterX);
  EXPECT_EQ(model.octaveDelta(), 1);
  EXPECT_FLOAT_EQ(model.frame().right(), kContainer);
  // The view spans 31 white keys, so from 60 at delta +1 its last key is 112.
  EXPECT_EQ(midiKeyAt(atContainerX(kContainer - 1.0f)), 112);
  EXPECT_FLOAT_EQ(observer.left, 1.0f);
  model.scrollOctInc();
  EXPECT_FLOAT_EQ(model.getVirtualCenter(), model.dims().minVirtualCenterX);
}

TEST_F(KeyboardScrolling, EachOctaveStepShowsTheNextOctaveAndTheListenerFollows) {
  model.setVirtualCenter(model.dims().maxVirtualCenterX);
  // The lowest key is 36 here, and the steps below lead to 48, 72 and 60. The furthest is 3
  // octaves up, short of the end, so no step is clamped.
  const int lowest = midiKeyAt(atContainerX(1.0f));
  model.scrollOctInc();
  EXPECT_EQ(midiKeyAt(atContainerX(1.0f)), lowest + 12);
  model.scrollOctaves(2.0f);
  EXPECT_EQ(midiKeyAt(atContainerX(1.0f)), lowest + 36);
  model.scrollOctDec();
  EXPECT_EQ(midiKeyAt(atContainerX(1.0f)), lowest + 24);
  const KeyboardDimensions& d = model.dims();
  EXPECT_NEAR(observer.left, 2.0f * d.octaveWidth / (d.maxVirtualCenterX - d.minVirtualCenterX), 1e-5f);
  EXPECT_EQ(observer.left, model.viewport().left);
}

// Highlight frames are in view coordinates, so each re-centring must shift them by an octave. Key
// 60 is white key 14 of the view at delta -1, 7 at 0 and 0 at +1, so it stays within the view
// throughout.
TEST_F(KeyboardScrolling, LitKeysStayOnTheirKeysWhenTheViewReCentres) {
  model.setVirtualCenter(model.dims().maxVirtualCenterX);
  model.pressKey(60, 0);  // C4, white
  model.pressKey(61, 0);  // C#4, black
  ASSERT_EQ(model.highlights().litCount(), 2);
  const int changes = observer.viewChanges;
  // From the low end (delta -1) to the high end (delta +1) in small steps across both re-centrings.
  int deltas = 0;
  // Sixty steps of a tenth make 6 octaves, more than the range of about 4.54, so the last steps
  // rest clamped at the high end.
  for (int i = 0; i < 60; ++i) {
    const int before = model.octaveDelta();
    model.setVirtualCenter(model.getVirtualCenter() - model.dims().octaveWidth / 10.0f);
    deltas += model.octaveDelta() != before;
    const std::vector<ModelRect> lit = litFrames();
    EXPECT_EQ(keyUnder(lit[0], false), 60) << i;
    EXPECT_EQ(keyUnder(lit[1], true), 61) << i;
  }
  EXPECT_EQ(model.octaveDelta(), 1);
  EXPECT_EQ(deltas, 2);
  EXPECT_EQ(observer.viewChanges, changes + 2);  // the whole view repaints only when the lit keys move
}

TEST_F(KeyboardScrolling, WidthStepsCycleAndKeepThePosition) {
  TempDir dir;
  Settings settings(dir.file("FenzSynth.ini"));
  registerKeyboardDefaults(settings);
  model.setSettings(&settings);
  model.scrollOctaves(0.5f);  // 2.5 octaves from the low end
  model.pressKey(64, 0);
  const struct {
    int idx;
    // Starting from step 1, four increases pass through each width and wrap from 3 to 0. The
    // position is kept in octaves, not points: 2.5 octaves are 1355 points at width 2400 but 1694
    // at 3000.
    float width;
  } steps[] = {{2, 3000.0f}, {3, 3700.0f}, {0, 2000.0f}, {1, 2400.0f}};
  for (const auto& s : steps) {
    model.increaseWidth();
    EXPECT_EQ(model.keyboardWidthIdx(), s.idx);
    EXPECT_FLOAT_EQ(model.frame().w, s.width);
    EXPECT_FLOAT_EQ(model.dims().whiteKeyWidth, s.width / 31.0f);
    EXPECT_NEAR((model.dims().maxVirtualCenterX - model.getVirtualCenter()) / model.dims().octaveWidth, 2.5f, 1e-4f);
    EXPECT_EQ(settings.integerForKey(kKeyboardSizeKey, 0, 3), s.idx);
    ASSERT_EQ(litFrames().size(), 1u);
    EXPECT_FLOAT_EQ(litFrames()[0].w, model.dims().whiteKeyWidth);
    EXPECT_EQ(keyUnder(litFrames()[0], false), 64);
  }
}

TEST_F(KeyboardScrolling, ANewHeightReLaysTheHighlightsToTheKeyBand) {
  model.pressKey(60, 0);
  // A copy taken before the height changes; only the height may differ afterwards, not x or the
  // width.
  const ModelRect before = litFrames()[0];
  model.adaptLayer(120.0f);
  EXPECT_EQ(litFrames()[0], (ModelRect{before.x, 0.0f, before.w, 120.0f}));
  EXPECT_FLOAT_EQ(model.frame().h, 120.0f);
}

TEST(KeyboardLayout, AContainerWiderThanTheKeyboardKeepsTheRangeTheRightWayRound) {
  TestSettings s;
  s.settings.setString(kKeyboardSizeKey, "0");
  StoredKeyboard k(s.settings, KeyboardKind::kMain, 2560.0f);
  const KeyboardDimensions& d = k.model.dims();
  // Step 0 is 2000 points, narrower than the container, so the keyboard is stretched to fill it.
  // Otherwise the limits of the centre would cross.
  EXPECT_FLOAT_EQ(k.model.frame().w, 2560.0f);
  EXPECT_LE(d.minCenterX, d.maxCenterX);
  EXPECT_LT(d.minVirtualCenterX, d.maxVirtualCenterX);
  k.model.setVirtualCenter(d.maxVirtualCenterX);
  EXPECT_EQ(k.model.calcKeyForPoint({k.model.frame().x * -1.0f + 1.0f, 190.0f}, nullptr), 0);
  k.model.setVirtualCenter(d.minVirtualCenterX);
  // Keys here are counted without the transposition: 0 to 76 is the same span as MIDI 36 to 112.
  EXPECT_EQ(k.model.calcKeyForPoint({2559.0f - k.model.frame().x, 190.0f}, nullptr), 76);

  // The window grows past the keyboard, then shrinks again: the position in octaves stays.
  StoredKeyboard n(s.settings);
  // Starts from the default of 2, as the first keyboard saved no position. When stretched to 2560
  // the range is just 2 octaves, so 1.5 still fits and survives the resize unclamped.
  n.model.scrollOctaves(-0.5f);  // 1.5 octaves
  n.model.containerResized(2560.0f);
  EXPECT_FLOAT_EQ(n.model.frame().w, 2560.0f);
  EXPECT_LE(n.model.dims().minCenterX, n.model.dims().maxCenterX);
  EXPECT_NEAR(n.position(), 1.5f, 1e-4f);
  n.model.containerResized(1024.0f);
  EXPECT_FLOAT_EQ(n.model.frame().w, 2000.0f);
  EXPECT_NEAR(n.position(), 1.5f, 1e-4f);
}

TEST_F(KeyboardScrolling, TheLowestHeldKeyComesJustInsideTheLeftEnd) {
  const float starts[] = {1e9f, 0.0f, -1e9f};  // low end (delta -1), middle (0), high end (+1)
  for (int key : {48, 60, 67}) {
    for (float start : starts) {
      SCOPED_TRACE(testing::Message() << "key " << key << " from " << start);
      model.allKeysOff();
      // The higher key goes down first, so scrolling to the first key held instead of the lowest
      // would fail.
      model.pressKey(key + 7, 0);
      model.pressKey(key, 0);
      // A start of 0 stands for the middle of the frame's own centre range, not for a virtual
      // centre of 0.
      model.setVirtualCenter(start == 0.0f ? (model.dims().minCenterX + model.dims().maxCenterX) / 2.0f : start);
      model.scrollToLowestKeyDown();
      // The key's left edge, in the container, lies within the window's first white key.
      const ModelRect lit = litFrames()[1];
      // The highlight's x is relative to the view, so the frame's x is added to place it in the
      // container. Index 1 is the lower key, pressed second.
      const float left = lit.x + model.frame().x;
      EXPECT_GE(left, 0.0f);
      EXPECT_LT(left, whiteKey());
    }
  }
  model.allKeysOff();
  const float vc = model.getVirtualCenter();
  model.scrollToLowestKeyDown();  // nothing held: nothing moves
  EXPECT_EQ(model.getVirtualCenter(), vc);
}

}  // namespace
}  // namespace fenz::ui::test
