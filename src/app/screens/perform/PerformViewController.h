#pragma once
// The perform screen: the pitch and modulation wheels and the assignable performance knobs (four
// on the phone, eight on the tablet). Every control writes the current instrument's parameters
// with source 0 (on-screen), and all but the tablet's knobs 5 to 8 also send MIDI through the
// rack: the pitch wheel as pitch bend on parameter 66, the modulation wheel as controller 1 on the
// parameter that parameter 67 names, knobs 1 to 4 as the controllers stored under "Perf1
// Controller v2" to "Perf4 Controller v2". The knobs drive the pairs stored under "Performance
// Parameter n" and "Performance Group n".
//
// The wheel's target is a parameter reference inside the sound, outside data: it is decoded only
// by the rack's decoder, and a reference that names nothing leaves the wheel neither read nor
// written. A knob whose stored pair names no parameter stays unbound and blank.
//
// The base of the keys, X/Y and tape screens, which load their own forms (loadView) and extend
// the two refreshes. viewDidLoad runs updateController only for an object of exactly this class:
// a subclass runs it at the end of its own viewDidLoad, once its own parts are set up.

#include <QPointer>
#include <optional>

#include "app/screens/ScreenInterfaces.h"
#include "host/rack/AudioParamRef.h"
#include "ui/controls/FenzWheel.h"
#include "ui/page/ElementViewController.h"

class PerformViewController : public ElementViewController, public fenz::WheelsScreen {
  Q_OBJECT

 public:
  static constexpr int kModController = 1;
  // Knobs 1 to 4 (slots 0 to 3) on both families, 5 to 8 (slots 4 to 7) on the tablet.
  static constexpr int kMidiKnobs = 4;
  static constexpr int kTabletKnobs = 8;

  explicit PerformViewController(QObject* parent = nullptr);

  // Rebinds the knobs to their stored pairs and decodes the modulation wheel's target.
  void updateController() override;
  // The knobs from the rack, then the wheels.
  void updateGuiFromParams() override;
  // Both wheels show the engine's values (after MIDI input changed them).
  void updateWheels() override;
  void setValue(float value, FenzControl* sender) override;

  FenzWheel* pitchWheel() const { return pitchWheel_; }
  FenzWheel* modWheel() const { return modWheel_; }
  // The modulation wheel's target, when parameter 67 names one.
  std::optional<AudioParamRef> wheelTarget() const { return wheelTarget_; }
  // The MIDI controller knob slot 0..3 sends, as the settings hold it now.
  static int knobController(int slot);
  // The number of knob slots of the family.
  static int knobCount();

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;
  // The instrument the wheels and the pad address: the main screen's current one.
  int currentInstrument() const { return getInstrument(-1); }

 private:
  void bindKnobs();

  QPointer<FenzWheel> pitchWheel_;
  QPointer<FenzWheel> modWheel_;
  std::optional<AudioParamRef> wheelTarget_;
};
