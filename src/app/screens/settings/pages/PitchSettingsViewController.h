#pragma once
// The Pitch page: the master tuning (415 to 466 Hz, kept under "Tuning 440") and the unison
// settings of the current sound: the voices per key (group 0 parameter 61, "Unisono OFF" or 2 to
// 4) and their detune, delay and pan (parameters 62 to 64, 0 to 10 steps each). Each is a label
// between its "-" and "+"; a step at a limit does nothing. The unison values are read and written
// as the engine reads them (SettingsRules.h), so a label names what the voice plays.

#include <QPointer>

#include "app/screens/settings/SettingsSubviewController.h"
#include "ui/lcd/DigiButton.h"

class PitchSettingsViewController : public SettingsSubviewController {
  Q_OBJECT

 public:
  explicit PitchSettingsViewController(QObject* parent = nullptr);

  // The buttons' actions.
  void incTuning(QObject* sender);
  void decTuning(QObject* sender);
  void incUnisono(QObject* sender);
  void decUnisono(QObject* sender);
  void incUniDetune(QObject* sender);
  void decUniDetune(QObject* sender);
  void incUniDelay(QObject* sender);
  void decUniDelay(QObject* sender);
  void incUniPan(QObject* sender);
  void decUniPan(QObject* sender);
  // The rack's master tuning, the label and the stored value from `tuning`.
  void updateTuning();
  // The unison settings and their labels from the current sound.
  void updateController() override;

  int tuning() const { return tuning_; }
  int unisono() const { return unisono_; }
  int uniDetune() const { return uniDetune_; }
  int uniDelay() const { return uniDelay_; }
  int uniPan() const { return uniPan_; }
  DigiButton* tuningLabel() const { return tuningLabel_; }
  DigiButton* unisonoLabel() const { return unisonoLabel_; }
  DigiButton* uniDetuneLabel() const { return uniDetuneLabel_; }
  DigiButton* uniDelayLabel() const { return uniDelayLabel_; }
  DigiButton* uniPanLabel() const { return uniPanLabel_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  // Steps one of the 0..10 settings of parameter `param` by `delta` within its range.
  void stepUnison(int& steps, int param, int delta);

  int tuning_ = 440;
  int unisono_ = 1;
  int uniDetune_ = 0;
  int uniDelay_ = 0;
  int uniPan_ = 0;
  QPointer<DigiButton> tuningLabel_, unisonoLabel_, uniDetuneLabel_, uniDelayLabel_, uniPanLabel_;
};
