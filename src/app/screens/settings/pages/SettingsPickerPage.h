#pragma once
// The settings pages that choose what a performance control drives (Perf, Wheels, XY): their
// buttons show the targets by name and open the item picker over the 42 parameters of the choice
// table. While the picker is open it stands in for the page's own controls, which hide, and the
// page covers the whole settings screen, the menu too: the picker's grid needs all of its height,
// and no other page can be chosen until the picker is closed. OK or Cancel puts the page back.
//
// A confirmed choice is the page's to store (choose); every one ends with the main screen's
// refresh, so the perform screen and the pad rebind. A cancelled choice changes nothing.
//
// Targets come from the sound (parameter references, outside data) or from the settings file
// (hand-editable), so a button names a target only after the rack has checked it; one that names
// no parameter shows "-" and preselects the first item.

#include <QPointer>
#include <QRect>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/settings/SettingsSubviewController.h"
#include "host/rack/AudioParamRef.h"
#include "ui/lists/ItemSelectTarget.h"
#include "ui/lists/ItemSelectViewController.h"

class SettingsPickerPage : public SettingsSubviewController, public ItemSelectTarget {
  Q_OBJECT

 public:
  // A button's title for a target that names no parameter.
  static constexpr const char* kNoTarget = "-";

  explicit SettingsPickerPage(QObject* parent = nullptr);

  // The picker, made on first use.
  ItemSelectViewController* itemSelectViewController() const { return itemSelectViewController_; }
  bool isPicking() const;

  // ItemSelectTarget: the name of the table's item (empty past the table).
  std::string getTitleForItem(int item, ItemSelectViewController* controller) override;
  // Shows the page's controls again; a confirmed choice of an item of the table is stored
  // (choose) and ends with the main screen's refresh.
  void select(bool confirmed, int item, ItemSelectViewController* controller) override;

 protected:
  // Makes the picker on first use (its 42 items, this page its target), shows it over the page and
  // hides the page's controls. The caller then gives it its heading and preselected item.
  void showPerfSelectView();
  // The page's own controls, which the picker stands in for.
  virtual std::vector<QWidget*> pageControls() const = 0;
  // A confirmed choice of table item 0..41.
  virtual void choose(int item) = 0;

  // The instrument the page addresses: the main screen's current one.
  int currentInstrument() const { return getInstrument(-1); }
  // The target a reference parameter (group 0) of the current sound names, checked by the rack.
  std::optional<AudioParamRef> referencedTarget(int refParam);
  // Writes table item `item`, as a reference, into reference parameter refParam (group 0) of the
  // current sound; the item's target, or nothing when it has no reference.
  std::optional<AudioParamRef> storeReference(int refParam, int item);
  // The target of a stored pair, when it names a parameter of the current sound.
  std::optional<AudioParamRef> checkedTarget(int param, int group);
  // The name of a checked target, or "-".
  std::string targetTitle(const std::optional<AudioParamRef>& target);
  // The table item a target preselects: its own, or the first.
  static int itemOf(const std::optional<AudioParamRef>& target);
  // The table's item as a target.
  static AudioParamRef itemTarget(int item) { return {FZperfGroupIdx[item], FZperfParamIdx[item]}; }

 private:
  QPointer<ItemSelectViewController> itemSelectViewController_;
  QRect pageFrame_;  // where the page stood before the picker covered the screen
};
