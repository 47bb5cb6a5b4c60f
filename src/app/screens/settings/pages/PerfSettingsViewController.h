#pragma once
// The Perf page: what the four assignable performance knobs drive. Each knob's button shows the
// pair stored under "Performance Parameter n" and "Performance Group n" by name and opens the
// picker ("Set Param n:"); a confirmed choice stores the item's pair for that knob and maps the
// MIDI controller stored under "Perfn Controller v2" to it. The settings hold for every sound.
// (The tablet's knobs 5 to 8 keep their registered pairs.)

#include <QPointer>
#include <array>

#include "app/screens/settings/pages/SettingsPickerPage.h"
#include "ui/lcd/DigiButton.h"

class PerfSettingsViewController : public SettingsPickerPage {
  Q_OBJECT

 public:
  static constexpr int kKnobs = 4;

  explicit PerfSettingsViewController(QObject* parent = nullptr);

  // The buttons' actions: the picker for knob 1 to 4.
  void perf1(QObject* sender);
  void perf2(QObject* sender);
  void perf3(QObject* sender);
  void perf4(QObject* sender);
  // The buttons' titles from the stored pairs.
  void updateController() override;

  // The knob being set, 1 to 4 (0 before the first).
  int perfIdx() const { return perfIdx_; }
  // Knob 1..4's button and label.
  DigiButton* perfButton(int knob) const;
  DigiButton* perfLabel(int knob) const;

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;
  std::vector<QWidget*> pageControls() const override;
  void choose(int item) override;

 private:
  void perf(int knob);
  // The stored pair of knob 1..4, when it names a parameter of the current sound.
  std::optional<AudioParamRef> storedTarget(int knob);
  void titleButton(int knob);

  int perfIdx_ = 0;
  std::array<QPointer<DigiButton>, kKnobs> buttons_{};
  std::array<QPointer<DigiButton>, kKnobs> labels_{};
};
