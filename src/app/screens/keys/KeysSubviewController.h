#pragma once
// The keys panel: how the on-screen keyboards play. Play mode (poly, mono, legato; only with the
// arpeggiator off, stored under "Keyboard Mode"), hold (the playing keyboard only), velocity and
// lock (glissando) for both keyboards, octave shift and key size for both, the second keyboard,
// the overview strip of the playing keyboard, the voice selector, and the way to the arpeggiator
// panel. The keyboards and the instrument are the main screen's; the play modes are the rack's.

#include <QPointer>

#include "app/screens/keys/OverviewButton.h"
#include "ui/lcd/DigiButton.h"
#include "ui/lcd/DigiSelect.h"
#include "ui/lcd/DigiSelectTarget.h"
#include "ui/paint/Image.h"
#include "ui/views/BaseViewController.h"

class KeyboardView;
class KeysViewController;
class MainViewController;

namespace fenz::ui {
class ParameterRack;
}

class KeysSubviewController : public BaseViewController, public DigiSelectTarget {
  Q_OBJECT

 public:
  explicit KeysSubviewController(QObject* parent = nullptr);

  // The rack the panel calls (the shared rack unless a test gives another; not owned).
  void setRack(fenz::ui::ParameterRack* rack) { rack_ = rack; }
  KeysViewController* keysViewController() const { return keysViewController_.data(); }
  void setKeysViewController(KeysViewController* keys) { keysViewController_ = keys; }

  // ---- the buttons' actions
  void legato(QObject* sender);
  void hold(QObject* sender);
  void velo(QObject* sender);
  void lock(QObject* sender);
  void octDec(QObject* sender);
  void octInc(QObject* sender);
  void sizeInc(QObject* sender);
  void dualMode(QObject* sender);
  void arp(QObject* sender);

  void updateController() override;

  // ---- the voice selector
  std::string getValueString(DigiSelect* sender) override;
  void incValue(DigiSelect* sender) override;
  void decValue(DigiSelect* sender) override;
  void didSelect(DigiSelect* sender) override;

  // ---- the form's controls (for tests)
  DigiButton* legatoButton() const { return legatoButton_; }
  DigiButton* holdButton() const { return holdButton_; }
  DigiButton* veloButton() const { return veloButton_; }
  DigiButton* lockButton() const { return lockButton_; }
  DigiButton* octDecButton() const { return octDecButton_; }
  DigiButton* octIncButton() const { return octIncButton_; }
  DigiButton* sizeIncButton() const { return sizeIncButton_; }
  DigiButton* dualModeButton() const { return dualModeButton_; }
  DigiButton* arpButton() const { return arpButton_; }
  OverviewButton* octOverviewButton() const { return octOverviewButton_; }
  DigiSelect* voiceSelect() const { return voiceSelect_; }
  const fenz::ui::Image& lockImage() const { return lockImage_; }
  const fenz::ui::Image& slideImage() const { return slideImage_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  MainViewController* main() const;
  KeyboardView* keysView() const;
  KeyboardView* dualKeysView() const;
  // Whether the current instrument's arpeggiator is on.
  bool arpIsOn() const;
  // On the tablet the dual-mode button is dark exactly while the second keyboard is in view.
  void showDualKeyboardState();

  fenz::ui::ParameterRack* rack_;
  QPointer<KeysViewController> keysViewController_;
  QPointer<DigiButton> lockButton_, veloButton_, legatoButton_, octIncButton_, octDecButton_, sizeIncButton_,
      holdButton_, arpButton_, dualModeButton_;
  QPointer<OverviewButton> octOverviewButton_;
  QPointer<DigiSelect> voiceSelect_;
  fenz::ui::Image dualModeImage_, slideImage_, lockImage_, octOverviewImage_;
};
