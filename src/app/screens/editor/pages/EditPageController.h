#pragma once
// A parameter page of the sound editor: a form of its family ("AmpView" on the phone,
// "AmpView-iPad" on the tablet) whose slots it binds at load, from its table, to fixed parameters
// of the current instrument. Slots the table leaves out stay unbound.

#include <span>

#include "ui/page/ElementViewController.h"

// One slot of a page and the parameter (of group 0, the voice, or 1, the master effects) it edits.
struct SlotBinding {
  int slot;
  int param;
  int group;
};

class EditPageController : public ElementViewController {
  Q_OBJECT

 public:
  // The groups a page binds: the synth voice and the master effects.
  static constexpr int kVoice = 0;
  static constexpr int kEffects = 1;

  using FormMaker = QWidget* (*)();

  EditPageController(std::span<const SlotBinding> bindings, FormMaker form, QObject* parent);

  std::span<const SlotBinding> bindings() const { return bindings_; }

  // The base's answers, each followed by didReport.
  void setValue(float value, FenzControl* sender) override;
  void incValueFrom(FenzControl* sender) override;
  void decValueFrom(FenzControl* sender) override;
  void toggleValueFrom(FenzControl* sender) override;

 protected:
  // After the rack has been told of a control's change: a page whose controls depend on each
  // other refreshes here. Nothing in the base.
  virtual void didReport(FenzControl* sender);
  QWidget* loadView() override;
  // The base set-up, then every slot of the table bound to the current instrument.
  void viewDidLoad() override;

 private:
  std::span<const SlotBinding> bindings_;
  FormMaker form_;
};
