// Renders every control and view of the interface toolkit, at several values, for both device
// families at 1x and 2x, into PNG files under the build folder (screenshots/ui) for people to look
// at. The only check is that nothing came out blank.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPainter>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/settings/Settings.h"
#include "support/TempDir.h"
#include "ui/DeviceFamily.h"
#include "ui/controls/FenzButton.h"
#include "ui/controls/FenzDigiControl.h"
#include "ui/controls/FenzDigiSlider.h"
#include "ui/controls/FenzDigiToggle.h"
#include "ui/controls/FenzSwitch.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiColor.h"
#include "ui/lcd/DigiField.h"
#include "ui/lcd/DigiSelect.h"
#include "ui/lcd/DigiSlider.h"
#include "ui/paint/Fonts.h"
#include "ui/support/Screenshots.h"
#include "ui/views/AboutViewController.h"
#include "ui/views/LoadView.h"
#include "ui/views/PrepareView.h"

namespace {

using fenz::ui::DeviceFamily;

void percent(float v, char* text, size_t size) {
  std::snprintf(text, size, "%.0f %%", v * 100.0f);
}
// Rounds to the nearest of five evenly spaced steps: 0.75 gives 3.5, cut to 3, "Square". The value
// must stay within 0..1, since the index is not clamped.
void waveName(float v, char* text, size_t size) {
  const char* names[] = {"Sine", "Triangle", "Saw", "Square", "Noise"};
  std::snprintf(text, size, "%s", names[static_cast<int>(v * 4.0f + 0.5f)]);
}
// Maps 0..1 onto 40..320, so 0.2857 reads "120 BPM".
void bpm(float v, char* text, size_t size) {
  std::snprintf(text, size, "%.0f BPM", 40.0f + v * 280.0f);
}
// Exactly 0.5 still reads "Off".
void onOff(float v, char* text, size_t size) {
  std::snprintf(text, size, "%s", v > 0.5f ? "On" : "Off");
}

// A target with one fixed value, whose steps and selection do nothing, so the picture is the same
// on each run.
struct Voice : DigiSelectTarget {
  std::string getValueString(DigiSelect*) override { return "Voice 1"; }
  void incValue(DigiSelect*) override {}
  void decValue(DigiSelect*) override {}
  void didSelect(DigiSelect*) override {}
};

// A caption over a row of the sheet.
void caption(QWidget* sheet, const QString& text, int x, int y, const QColor& colour) {
  // The sheet owns the label as its Qt parent. The font is set before adjustSize, which measures
  // the text with it.
  auto* l = new QLabel(text, sheet);
  l->setFont(fenz::ui::interfaceFont(12, true));
  QPalette p = l->palette();
  p.setColor(QPalette::WindowText, colour);
  l->setPalette(p);
  l->move(x, y);
  l->adjustSize();
}

// Builds the control as a child of the sheet, which deletes it; the returned pointer is only
// borrowed for further setup.
template <class T>
T* place(QWidget* sheet, int x, int y, int w, int h) {
  auto* c = new T(sheet);
  c->setGeometry(x, y, w, h);
  return c;
}

// The LCD controls on the pale ground, the parameter controls on the deep ground of the pages.
std::unique_ptr<QWidget> buildSheet(Voice& voice) {
  auto sheet = std::make_unique<QWidget>();
  sheet->resize(960, 640);
  QPalette lcd = sheet->palette();
  lcd.setColor(QPalette::Window, DigiColor::backgroundColor());
  sheet->setPalette(lcd);
  const QColor ink = DigiColor::foregroundColor();
  caption(sheet.get(), "DigiButton", 16, 8, ink);
  struct B {
    const char* title;
    bool centered, inverse, dark, frame;
  } buttons[] = {{"Default", false, false, false, true},
                 {"OK", true, false, false, true},
                 {"Oct\n+1", true, false, false, true},
                 {"Vol\n+", true, false, false, true},
                 {"Poly", true, true, false, true},
                 {"Hold\nOn", true, false, true, true},
                 {"Filter Envelope Amount", false, false, false, true},
                 {"Label", false, false, false, false},
                 {"Inverse", true, true, false, false}};
  // Each button is 96 wide with a gap of 8, so nine of them run from 16 to 944 on the 960-wide
  // sheet.
  int x = 16;
  for (const B& b : buttons) {
    auto* d = place<DigiButton>(sheet.get(), x, 28, 96, 44);
    d->setCentered(b.centered);
    d->setInverse(b.inverse);
    d->setDark(b.dark);
    d->setHasFrame(b.frame);
    d->setDigiTitle(b.title);
    x += 104;
  }
  // After the row x is 16 + 9 × 104 = 952, and taking the nine steps back puts this button at 16,
  // under the first. The 9 has to follow the number of entries in the table above.
  auto* pictured = place<DigiButton>(sheet.get(), x - 104 * 9, 80, 60, 60);
  pictured->setImage(fenz::ui::Image::named("knob_base.png"));
  caption(sheet.get(), "DigiField", 96, 84, ink);
  auto* field = place<DigiField>(sheet.get(), 96, 104, 180, 28);
  field->setText("Warm Pad");
  caption(sheet.get(), "DigiSelect", 300, 84, ink);
  auto* select = place<DigiSelect>(sheet.get(), 300, 104, 200, 44);
  select->setTarget(&voice);
  // Unlike the first one, this select is shown in its selected state.
  auto* selectable = place<DigiSelect>(sheet.get(), 520, 104, 200, 44);
  selectable->setSelectable(true);
  selectable->setSelected(true);
  selectable->setTarget(&voice);
  // A long centred title on the picker's button keeps its margins; a frameless dark label.
  auto* longTitle = place<DigiButton>(sheet.get(), 740, 104, 118, 38);
  longTitle->setCentered(true);
  longTitle->setDigiTitle("Osc2 Detune 3");
  auto* darkLabel = place<DigiButton>(sheet.get(), 866, 104, 86, 44);
  darkLabel->setCentered(true);
  darkLabel->setHasFrame(false);
  darkLabel->setDark(true);
  darkLabel->setDigiTitle("Dark");
  caption(sheet.get(), "DigiSlider", 16, 156, ink);
  const struct S {
    float v;
    bool vertical, centered;
  } sliders[] = {{0.25f, true, false}, {0.75f, true, false}, {0.3f, true, true}, {0.8f, true, true}};
  // Four columns, 52 apart, end at 172 + 40 = 212, clear of the horizontal sliders that start at
  // 240.
  x = 16;
  for (const S& s : sliders) {
    auto* d = place<DigiSlider>(sheet.get(), x, 176, 40, 120);
    d->setIsVertical(s.vertical);
    d->setIsCentered(s.centered);
    d->setValue(s.v);
    x += 52;
  }
  const S horizontal[] = {{0.6f, false, false}, {0.5f, false, true}, {0.25f, false, true}, {1.0f, false, false}};
  // The last horizontal slider starts at 176 + 3 × 32 = 272 and ends at 308, just above the deep
  // ground at 310.
  int y = 176;
  for (const S& s : horizontal) {
    auto* d = place<DigiSlider>(sheet.get(), 240, y, 200, 36);
    d->setIsVertical(false);
    d->setIsCentered(s.centered);
    d->setValue(s.v);
    y += 32;
  }

  // The knobs and switches carry white titles: they sit on the deep ground of the pages.
  auto* page = new QWidget(sheet.get());
  // The two deep grounds stack: this one ends at 310 + 140 = 450, where the switches' ground
  // begins and runs down to the sheet's bottom at 640. That second one is only 250 wide, which
  // leaves the LCD ground free to its right for the controls from x 270 on.
  page->setGeometry(0, 310, 960, 140);
  auto* switches = new QWidget(sheet.get());
  switches->setGeometry(0, 450, 250, 190);
  for (QWidget* ground : {page, switches}) {
    // A plain child widget lets its parent's background show through unless it fills its own, so
    // without this the white captions would land on the pale LCD ground.
    ground->setAutoFillBackground(true);
    QPalette deep = ground->palette();
    deep.setColor(QPalette::Window, QColor(33, 36, 70));
    ground->setPalette(deep);
  }
  caption(page, "FenzButton", 16, 6, Qt::white);
  // Zero steps leaves a knob without a call to setDiscreteSteps. The wave knob's five steps match
  // the five names in waveName.
  const struct K {
    const char* title;
    float v;
    int steps;
    AudioParamDisplayFunction f;
    int size;
  } knobs[] = {{"Cutoff", 0.0f, 0, percent, 96},      {"Resonance", 0.35f, 0, percent, 96},
               {"Volume", 0.5f, 0, percent, 96},      {"Drive", 1.0f, 0, percent, 96},
               {"Osc1 Wave", 0.75f, 5, waveName, 96}, {"Mix", 0.6f, 0, percent, 64},
               {"Unbound", 0.5f, 0, nullptr, 96}};
  x = 16;
  for (const K& k : knobs) {
    auto* knob = place<FenzButton>(page, x, 26, k.size, k.size);
    if (k.f) knob->setTitle(k.title);  // the last one stays unbound and blank
    knob->setDisplayFunction(k.f);
    if (k.steps) knob->setDiscreteSteps(k.steps);
    knob->setValue(k.v);
    // Advances by the knob's own size, so the 64-point one takes 76 and the last knob spans 632 to
    // 728.
    x += k.size + 12;
  }
  caption(switches, "FenzSwitch", 16, 6, Qt::white);
  // k doubles as the value, so "Decouple" is drawn at 0 and "Sync" at 1.
  for (int k = 0; k < 2; ++k) {
    auto* sw = place<FenzSwitch>(switches, 16 + 108 * k, 30, 96, 96);
    sw->setTitle(k ? "Sync" : "Decouple");
    sw->setValue(static_cast<float>(k));
  }
  // The LCD controls bound to parameters, on the LCD ground.
  caption(sheet.get(), "FenzDigiControl", 270, 456, ink);
  // The first shows 120 BPM; the second, at 0.5, gives 2.5, cut to 2, "Saw".
  for (int k = 0; k < 2; ++k) {
    auto* stepper = place<FenzDigiControl>(sheet.get(), 270, 476 + 54 * k, 220, 44);
    stepper->setDisplayFunction(k ? waveName : bpm);
    stepper->setValue(k ? 0.5f : 0.2857f);
  }
  caption(sheet.get(), "FenzDigiToggle", 510, 456, ink);
  // The dark toggle reads "Off" and the plain one "On".
  for (int k = 0; k < 2; ++k) {
    auto* toggle = place<FenzDigiToggle>(sheet.get(), 510, 476 + 54 * k, 110, 44);
    toggle->setDisplayFunction(onOff);
    toggle->setDark(k == 0);
    toggle->setValue(static_cast<float>(k));
  }
  caption(sheet.get(), "FenzDigiSlider", 650, 456, ink);
  // Values 0.2, 0.5 and 0.8, with only the last drawn from the centre.
  for (int k = 0; k < 3; ++k) {
    auto* slider = place<FenzDigiSlider>(sheet.get(), 650 + 52 * k, 476, 40, 150);
    slider->setCentered(k == 2);
    slider->setValue(0.2f + 0.3f * static_cast<float>(k));
  }
  return sheet;
}

// The parameter is the device family and the pixel scale. SetUp puts both the settings and the
// family in place before a test body builds its widgets, as these are process-wide state.
class Gallery : public testing::TestWithParam<std::tuple<DeviceFamily, int>> {
 protected:
  void SetUp() override {
    // The settings live in a file of the test's own folder. dir_ is declared before settings_, so
    // the settings object is destroyed while the folder's owner still exists.
    settings_ = std::make_unique<fenz::Settings>(dir_.file("FenzSynth.ini"));
    fenz::Settings::setShared(settings_.get());
    fenz::ui::setDeviceFamily(std::get<0>(GetParam()));
  }
  void TearDown() override {
    // Puts the family back to tablet whatever the parameter was, so that a phone run does not
    // carry over into the next test.
    fenz::ui::setDeviceFamily(DeviceFamily::kTablet);
    // Only a raw pointer was shared, so it is cleared before the fixture destroys settings_.
    fenz::Settings::setShared(nullptr);
  }

  // Renders the widget at the test's scale on the LCD ground, saves it and checks it is not blank.
  void shoot(QWidget& w, const std::string& name) {
    fenz::test::shoot(w, name, std::get<0>(GetParam()), std::get<1>(GetParam()), DigiColor::backgroundColor());
  }

  fenz::test::TempDir dir_;
  std::unique_ptr<fenz::Settings> settings_;
};

TEST_P(Gallery, Controls) {
  // Declared before the sheet so that it outlives the selects that were given its address.
  Voice voice;
  std::unique_ptr<QWidget> sheet = buildSheet(voice);
  shoot(*sheet, "controls");
}

// Views without a fixed size take the family's window size, so the pictures show them as they fill
// that window.
TEST_P(Gallery, StartUpAndAbout) {
  const fenz::ui::FamilySize size = fenz::ui::familyWindowSize(std::get<0>(GetParam()));
  PrepareView prepare;
  prepare.resize(size.width, size.height);
  prepare.setProgress(0.6f);
  shoot(prepare, "prepare");
  AboutViewController about;
  KVZViewController main;
  // The about page is shot through the main controller's view, which therefore gets its size
  // before showAbout is called.
  main.view()->resize(size.width, size.height);
  about.setMainViewController(&main);
  about.showAbout(nullptr);
  shoot(*main.view(), "about");
  // The holder leaves 10 points of ground on each side of the 40 by 100 view and owns it, hence
  // the plain new.
  QWidget holder;
  holder.resize(60, 120);
  auto* load = new LoadView(&holder);
  load->setGeometry(10, 10, 40, 100);
  shoot(holder, "load");
}

// Two families by two scales make four runs of each test, with names such as Phone2x. The suffixes
// must be unique and hold only letters, digits and underscores for googletest to accept them.
INSTANTIATE_TEST_SUITE_P(Families, Gallery,
                         testing::Combine(testing::Values(DeviceFamily::kTablet, DeviceFamily::kPhone),
                                          testing::Values(1, 2)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == DeviceFamily::kPhone ? "Phone" : "Tablet") +
                                  std::to_string(std::get<1>(info.param)) + "x";
                         });

}  // namespace
