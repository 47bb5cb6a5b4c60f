#pragma once
// The MIDI page: the receive channel ("Omni" or 1 to 16, under "Midi Channel", handed to every
// MIDI handler at once), the MIDI controller numbers of the four performance knobs and the pad's
// two axes (0 to 31, the selectors repeat while held; the old number's mapping is removed and the
// mappings rebuilt from the settings after each step), and MIDI through (the rack's, kept under
// "Midi Through"). Stored values are read through the shell's checked readers, so a value out of
// its range (a hand-edited file) reads and steps from its default.

#include <QPointer>
#include <array>

#include "app/screens/settings/SettingsSubviewController.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiSelect.h"
#include "ui/lcd/DigiSelectTarget.h"

class MidiSettingsViewController : public SettingsSubviewController, public DigiSelectTarget {
  Q_OBJECT

 public:
  // The controller selectors, in order: the knobs 1 to 4, then X and Y.
  static constexpr int kControllerSelects = 6;

  explicit MidiSettingsViewController(QObject* parent = nullptr);

  // DigiSelectTarget: the channel's or a controller number's text (empty for anything else), its
  // steps, and nothing for a touch on the label.
  std::string getValueString(DigiSelect* sender) override;
  void incValue(DigiSelect* sender) override;
  void decValue(DigiSelect* sender) override;
  void didSelect(DigiSelect* sender) override;
  // The button's action: MIDI through on or off.
  void through(QObject* sender);
  // The selectors' texts and the through button's title.
  void updateController() override;

  DigiSelect* channelSelect() const { return channelSelect_; }
  // Controller selector 0..5 (perf1Select to perf4Select, xSelect, ySelect).
  DigiSelect* controllerSelect(int k) const;
  DigiButton* throughButton() const { return throughButton_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  void stepChannel(int delta);
  void stepController(int k, int delta);
  int controllerIndexOf(const DigiSelect* sender) const;

  QPointer<DigiSelect> channelSelect_;
  std::array<QPointer<DigiSelect>, kControllerSelects> controllerSelects_{};
  QPointer<DigiButton> throughButton_;
};
