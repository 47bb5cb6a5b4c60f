#pragma once
// The settings screen: a menu of five pages, "Pitch" (master tuning and unison), "Perf" (what the
// four performance knobs drive), "Wheels" (what the modulation wheel drives, the pitch-bend range),
// "XY" (what the pad's axes drive) and "MIDI" (receive channel, controller numbers, MIDI through).
// The lit menu button shows the page in front; each page is made on first use from its form, given
// the main screen and kept, and stands under the menu at y 49.
//
// One form ("SettingsView") on both families: on the tablet the screen takes the right-hand
// panel's width and its menu row spreads over it. The main screen shows it on the phone over the
// 80-point keyboard band and on the tablet in the right-hand panel. Main thread only.

#include <QPointer>
#include <array>

#include "app/screens/settings/SettingsSubviewController.h"
#include "ui/lcd/DigiButton.h"
#include "ui/views/BaseViewController.h"

class MidiSettingsViewController;
class PerfSettingsViewController;
class PitchSettingsViewController;
class WheelsSettingsViewController;
class XYSettingsViewController;

namespace fenz::ui {
class ParameterRack;
}

class SettingsViewController : public BaseViewController {
  Q_OBJECT

 public:
  static constexpr int kMenuButtons = 6;
  static constexpr int kPages = 5;
  // Where the pages stand in the screen.
  static constexpr int kPageY = 49;

  explicit SettingsViewController(QObject* parent = nullptr);

  // The rack every page is made with (the shared rack unless a test gives another; not owned).
  void setRack(fenz::ui::ParameterRack* rack) { rack_ = rack; }

  // The menu's actions: each shows its page; the sixth button is hidden and does nothing.
  void menu1(QObject* sender);
  void menu2(QObject* sender);
  void menu3(QObject* sender);
  void menu4(QObject* sender);
  void menu5(QObject* sender);
  void menu6(QObject* sender);
  // Takes the shown page away and unlights the menu.
  void cleanBeforeMenu();
  // Puts the page at its place under the menu, in front, and refreshes it.
  void applyViewController(SettingsSubviewController* page);
  // The base's, then the shown page's.
  void updateController() override;

  // ---- what it holds (a page is null until it was first shown)
  SettingsSubviewController* lastViewController() const { return lastViewController_.data(); }
  PitchSettingsViewController* pitchViewController() const;
  PerfSettingsViewController* perfViewController() const;
  WheelsSettingsViewController* wheelsViewController() const;
  XYSettingsViewController* xyViewController() const;
  MidiSettingsViewController* midiViewController() const;
  // Menu button 1..6.
  DigiButton* menuButton(int k) const;

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  void showPage(int page);
  SettingsSubviewController* pageMadeOnce(int page);

  fenz::ui::ParameterRack* rack_;
  std::array<QPointer<DigiButton>, kMenuButtons> menuButtons_{};
  std::array<SettingsSubviewController*, kPages> pages_{};
  QPointer<SettingsSubviewController> lastViewController_;
};
