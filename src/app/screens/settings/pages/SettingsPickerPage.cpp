/*
 * Runs the picking cycle for the derived pages and translates between table items, parameter
 * references and titles. showPerfSelectView widens the page over its parent and hides its
 * controls; the picker answers through select, which puts the page back before a valid item
 * reaches the derived page's choose. The lookups go through the rack with the current instrument,
 * so a title follows the sound selected at that moment.
 */
#include "app/screens/settings/pages/SettingsPickerPage.h"

#include <algorithm>

#include "ui/kvz/KVZViewTree.h"
#include "ui/lists/ItemSelectViewController.h"
#include "ui/page/ParameterRack.h"

namespace {
// Where the LCD plate of the settings screen's backgrounds begins.
constexpr int kPlateLeft = 6;
}  // namespace

SettingsPickerPage::SettingsPickerPage(QObject* parent) : SettingsSubviewController(parent) {}

bool SettingsPickerPage::isPicking() const {
  return itemSelectViewController_ && itemSelectViewController_->isViewLoaded() &&
         KVZIsInView(itemSelectViewController_->view());
}

void SettingsPickerPage::showPerfSelectView() {
  QWidget* page = view();
  if (!itemSelectViewController_) {
    itemSelectViewController_ = new ItemSelectViewController(this);
    itemSelectViewController_->view();
    itemSelectViewController_->setTarget(this);
    itemSelectViewController_->setItemCount(kPerfParamCount);
  }
  // The frame is saved only while the picker is not yet in view. A second call with it open would
  // otherwise store the widened geometry, and select would leave the page covering the screen.
  if (!isPicking()) {
    pageFrame_ = page->geometry();
    if (QWidget* screen = page->parentWidget()) {
      page->setGeometry(screen->rect());
      page->raise();
    }
  }
  // Over the LCD plate of the screen's background, from its left edge, as far as the screen has
  // room (the phone's screen is no wider than the picker).
  QWidget* picker = itemSelectViewController_->view();
  // The inner max keeps the upper bound from going below 0, which std::clamp requires. A page 480
  // wide with a picker 320 wide gives clamp(6, 0, 160) = 6; equal widths give clamp(6, 0, 0) = 0.
  picker->move(std::clamp(kPlateLeft, 0, std::max(0, page->width() - picker->width())), 0);
  KVZAddSubview(page, picker);
  for (QWidget* w : pageControls())
    if (w) w->hide();
}

void SettingsPickerPage::select(bool confirmed, int item, ItemSelectViewController*) {
  for (QWidget* w : pageControls())
    if (w) w->show();
  // A null frame means the page was not widened, so its geometry is left alone. Clearing it keeps
  // a later call from restoring an old frame.
  if (!pageFrame_.isNull()) view()->setGeometry(pageFrame_);
  pageFrame_ = QRect();
  if (!confirmed || item < 0 || item >= kPerfParamCount) return;
  choose(item);
  if (auto* main = dynamic_cast<BaseViewController*>(mainViewController())) main->updateController();
}

std::string SettingsPickerPage::getTitleForItem(int item, ItemSelectViewController*) {
  if (item < 0 || item >= kPerfParamCount) return {};
  const char* name = rack().getNameParamIdx(FZperfParamIdx[item], FZperfGroupIdx[item], currentInstrument());
  return name ? name : "";
}

std::optional<AudioParamRef> SettingsPickerPage::referencedTarget(int refParam) {
  const int inst = currentInstrument();
  return rack().decodeParamRef(rack().getParamIdx(refParam, 0, inst), inst);
}

std::optional<AudioParamRef> SettingsPickerPage::storeReference(int refParam, int item) {
  const AudioParamRef target = itemTarget(item);
  const std::optional<float> reference = AudioParamRefEncode(target.group, target.param);
  if (!reference) return std::nullopt;
  rack().setParamIdx(refParam, 0, *reference, currentInstrument());
  return target;
}

std::optional<AudioParamRef> SettingsPickerPage::checkedTarget(int param, int group) {
  if (!rack().hasParamIdx(param, group, currentInstrument())) return std::nullopt;
  return AudioParamRef{group, param};
}

std::string SettingsPickerPage::targetTitle(const std::optional<AudioParamRef>& target) {
  if (!target) return kNoTarget;
  const char* name = rack().getNameParamIdx(target->param, target->group, currentInstrument());
  return name && *name ? name : kNoTarget;
}

int SettingsPickerPage::itemOf(const std::optional<AudioParamRef>& target) {
  return target ? findParamIdx(target->param, target->group) : 0;
}
