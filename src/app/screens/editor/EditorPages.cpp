/*
 * Holds the editor's page rules as functions of their arguments alone, with no state kept between
 * calls. On a press the editor asks repeatSteps and inFamily whether to step, takes the new index
 * from nextIndex, and uses it for buttonTitle and pageFor; the page found then selects its
 * background.
 */
#include "app/screens/editor/EditorPages.h"

namespace fenz::editor {

std::optional<PageId> pageFor(EditorPage button, int index) {
  struct Row {
    EditorPage button;
    PageId pages[3];
    int count;
  };
  // count guards the unfilled places, which would read as PageId 0, kOsc1. For Lfo at index 3 the
  // count of 2 gives no page instead of the oscillator page.
  static constexpr Row kRows[] = {
      {EditorPage::kOsc, {PageId::kOsc1}, 1},
      {EditorPage::kFilter, {PageId::kFilter1}, 1},
      {EditorPage::kAmp, {PageId::kAmp, PageId::kEffect1, PageId::kEffect2}, 3},
      {EditorPage::kMod, {PageId::kMod1, PageId::kMod2, PageId::kMod3}, 3},
      {EditorPage::kLfo, {PageId::kMod1, PageId::kMod2}, 2},
      {EditorPage::kEnv, {PageId::kEnv, PageId::kMod3}, 2},
  };
  for (const Row& r : kRows)
    if (r.button == button) {
      if (index < 1 || index > r.count) return std::nullopt;
      return r.pages[index - 1];
    }
  return std::nullopt;
}

// Pages whose case does not look at the family use one file name on both. Null is left for a value
// outside the enum.
const char* backgroundOf(PageId page, ui::DeviceFamily family) {
  const bool tablet = family == ui::DeviceFamily::kTablet;
  switch (page) {
    case PageId::kOsc1:
      return tablet ? "back_osc1-iPad.png" : "back_osc1.png";
    case PageId::kFilter1:
      return tablet ? "back_filter1-iPad.png" : "back_filter1.png";
    case PageId::kAmp:
      return "back_amp.png";
    case PageId::kMod1:
      return tablet ? "back_mod1-iPad.png" : "back_mod1.png";
    case PageId::kMod2:
      return tablet ? "back_mod2-iPad.png" : "back_mod2.png";
    case PageId::kMod3:
      return tablet ? "back_mod3-iPad.png" : "back_mod3.png";
    case PageId::kEffect1:
      return tablet ? "back_effect1-iPad.png" : "back_effect1.png";
    case PageId::kEffect2:
      // One name on both families; the phone's picture is its "~phone" set.
      return "back_effect2.png";
    case PageId::kEnv:
      return "back_env-iPad.png";
  }
  return nullptr;
}

QString buttonTitle(EditorPage button, int index, ui::DeviceFamily family) {
  const bool tablet = family == ui::DeviceFamily::kTablet;
  switch (button) {
    case EditorPage::kOsc:
      return QStringLiteral("  Osc");
    case EditorPage::kFilter:
      return QStringLiteral("  Filt");
    case EditorPage::kLfo:
      return QStringLiteral("  Lfo");
    case EditorPage::kEnv:
      return QStringLiteral("  Env");
    case EditorPage::kAmp:
      if (tablet) return QStringLiteral("  Eff");
      if (index == 2) return QStringLiteral("  Eff1");
      if (index == 3) return QStringLiteral("  Eff2");
      return QStringLiteral("  Amp1");
    case EditorPage::kMod:
      if (tablet) return QStringLiteral("  Mod");
      // The number goes in as it is below 5, whether or not pageFor has a page for it.
      return index < 5 ? QStringLiteral("  Mod%1").arg(index) : QStringLiteral("  Matrix");
  }
  return {};
}

bool repeatSteps(EditorPage button, ui::DeviceFamily family) {
  return button == EditorPage::kMod || (button == EditorPage::kAmp && family == ui::DeviceFamily::kPhone);
}

// Must agree with the Amp and Mod rows of pageFor: a page missing here would not step when its
// button is pressed again.
bool inFamily(EditorPage button, PageId page) {
  if (button == EditorPage::kAmp) return page == PageId::kAmp || page == PageId::kEffect1 || page == PageId::kEffect2;
  if (button == EditorPage::kMod) return page == PageId::kMod1 || page == PageId::kMod2 || page == PageId::kMod3;
  return false;
}

int nextIndex(int index) {
  // 1 % 3 + 1 is 2 and 3 % 3 + 1 is 1. The range test keeps 4 from wrapping to 2.
  return index >= 1 && index <= 3 ? index % 3 + 1 : index;
}

}  // namespace fenz::editor
