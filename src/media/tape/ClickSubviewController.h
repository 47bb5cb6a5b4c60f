#pragma once
// The click panel: the metronome's mode (off, on, or only while a take records), its volume, its
// accent pattern and its tempo, with tap tempo on the tempo's value. The mode is the audio
// manager's; the three parameters are the click instrument's (engine slot 1), set through the
// rack. Exit goes back to the tape panel.

#include <QPointer>

#include "app/screens/keys/TapTempo.h"
#include "media/tape/TapeViewController.h"
#include "ui/controls/FenzDigiControlTarget.h"
#include "ui/lcd/DigiButton.h"
#include "ui/page/ElementViewController.h"

class ClickSubviewController : public ElementViewController, public FenzDigiControlTarget {
  Q_OBJECT

 public:
  // The slots and what they hold (parameter, group) of the click instrument.
  static constexpr int kVolumeSlot = 0;   // 0 of group 1: the volume
  static constexpr int kPatternSlot = 1;  // 1 of group 2: ClickPattern, the accent
  static constexpr int kTempoSlot = 2;    // 0 of group 2: ClickBpm, 40 + 280 v

  explicit ClickSubviewController(QObject* parent = nullptr);

  TapeViewController* tapeViewController() const { return tapeViewController_.data(); }
  void setTapeViewController(TapeViewController* tape) { tapeViewController_ = tape; }

  // The mode button: off, on, with recording only, and round again.
  void mode(QObject* sender);
  // A touch on the tempo's value at t seconds.
  void tapAt(double t) override;
  void exit(QObject* sender);
  void updateController() override;

  int clickInstrumentIdx() const { return clickInstrumentIdx_; }
  DigiButton* modeButton() const { return modeButton_; }
  DigiButton* volLabel() const { return volLabel_; }
  DigiButton* exitButton() const { return exitButton_; }
  const fenz::keys::TapTempo& tapTempo() const { return tapTempo_; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  QPointer<TapeViewController> tapeViewController_;
  QPointer<DigiButton> modeButton_, volLabel_, exitButton_;
  fenz::keys::TapTempo tapTempo_;
  int clickInstrumentIdx_ = 1;
};
