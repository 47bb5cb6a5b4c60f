#pragma once
// The sound editor's pages as data: which page each button shows by its index, each page's
// background on each family, the buttons' titles, and how a repeated press steps through a
// family of pages. Plain functions, so the editor's rules can be read and tested in one place.
//
// | index        | 1                 | 2                 | 3                 | other   |
// | osc          | oscillator page 1 | -                 | -                 | -       |
// | filter       | filter page 1     | -                 | -                 | -       |
// | amp          | amplifier page    | effect page 1     | effect page 2     | -       |
// | mod          | modulation page 1 | modulation page 2 | modulation page 3 | -       |
// | lfo          | modulation page 1 | modulation page 2 | -                 | -       |
// | env          | envelope page     | modulation page 3 | -                 | -       |

#include <QString>
#include <optional>

#include "app/screens/ScreenInterfaces.h"
#include "ui/DeviceFamily.h"

namespace fenz::editor {

enum class PageId { kOsc1, kFilter1, kAmp, kMod1, kMod2, kMod3, kEffect1, kEffect2, kEnv };
inline constexpr int kPageCount = 9;
inline constexpr int kEditorButtons = 6;  // the EditorPage values

// The page a button shows at an index, or none ("no page": the button lights and retitles only).
std::optional<PageId> pageFor(EditorPage button, int index);

// The background picture of a page (its file name) on a family.
const char* backgroundOf(PageId page, ui::DeviceFamily family);
inline constexpr const char kSaveBackgroundPhone[] = "back_digi.png";
inline constexpr const char kSaveBackgroundTablet[] = "back_digi-iPad.png";

// The title of a button at its index, two blanks first.
QString buttonTitle(EditorPage button, int index, ui::DeviceFamily family);

// Whether a repeated press of the button steps through its pages on the family: amp on the phone,
// mod on both.
bool repeatSteps(EditorPage button, ui::DeviceFamily family);
// Whether a page belongs to the family of pages the button steps through.
bool inFamily(EditorPage button, PageId page);
// The index after a repeated press: 1, 2, 3, 1, ... An index that names none of the family's three
// pages stays where it is.
int nextIndex(int index);

}  // namespace fenz::editor
