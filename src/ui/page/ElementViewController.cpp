/*
 * Connects a page's control slots to rack parameters. Parallel arrays indexed by slot hold the
 * control, parameter, group and instrument, and a parameter index below 0 marks the slot unbound.
 * A control's report is traced back to its slot by boundSlotOf, then sent to the rack at that
 * slot's address; steps and toggles read the rack again so that the control shows the value the
 * rack settled on. Load the view first, then bind with setControlIdx, then fill the controls with
 * updateGuiFromParams.
 */
#include "ui/page/ElementViewController.h"

#include "ui/controls/FenzControl.h"
#include "ui/kvz/KVZForms.h"
#include "ui/page/InstrumentDelegate.h"
#include "ui/page/ParameterRack.h"

ElementViewController::ElementViewController(QObject* parent)
    : BaseViewController(parent), rack_(&fenz::ui::sharedRackParameters()) {
  paramIdx_.fill(-1);
  paramGrounpIdx_.fill(0);
  instrumentIdx_.fill(-1);
}

void ElementViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  QWidget* v = view();
  for (int c = 0; c < kSlots; ++c) {
    const QByteArray name = "control" + QByteArray::number(c + 1);
    controls_[static_cast<size_t>(c)] = KVZOutlet<FenzControl>(v, name.constData());
    if (FenzControl* control = controls_[static_cast<size_t>(c)]) control->setTarget(this);
  }
  // Loading drops earlier parameter bindings, so a subclass must call setControlIdx after this
  // method has run.
  paramIdx_.fill(-1);
}

FenzControl* ElementViewController::control(int c) const {
  return c >= 0 && c < kSlots ? controls_[static_cast<size_t>(c)].data() : nullptr;
}

int ElementViewController::getInstrument(int c) const {
  // A fixed instrument of 0 or more wins. Otherwise the main controller is asked on each call, so
  // a slot bound to -1 follows a change of instrument without being bound again. If that
  // controller is no InstrumentDelegate, or there is none, the answer is 0.
  if (c >= 0 && c < kSlots && instrumentIdx_[static_cast<size_t>(c)] >= 0)
    return instrumentIdx_[static_cast<size_t>(c)];
  if (auto* delegate = dynamic_cast<InstrumentDelegate*>(mainViewController())) return delegate->getInstrument();
  return 0;
}

void ElementViewController::setControlIdx(int c, int p, int g, int i) {
  if (c < 0 || c >= kSlots) return;
  const auto s = static_cast<size_t>(c);
  paramIdx_[s] = p;
  paramGrounpIdx_[s] = g;
  // Store the instrument before getInstrument(c) below, or the control would be set up for the
  // slot's previous one. The binding is kept even when the page lacks this control.
  instrumentIdx_[s] = i;
  FenzControl* control = controls_[s];
  if (!control) return;
  const int inst = getInstrument(c);
  control->setTitle(rack_->getDisplayNameParamIdx(p, g, inst));
  control->setDefaultValue(rack_->getDefaultValueParamIdx(p, g, inst));
  control->setDisplayFunction(rack_->getDisplayFunctionParamIdx(p, g, inst));
  if (rack_->isDiscreteParamIdx(p, g, inst))
    control->setDiscreteSteps(rack_->getStepsParamIdx(p, g, inst));
  else
    control->setContinuous();
  control->setNeedsDisplay();
}

void ElementViewController::clearControlIdx(int c) {
  if (c < 0 || c >= kSlots) return;
  // This alone unbinds the slot: boundSlotOf and updateGuiFromParams then pass over it, and the
  // group and instrument left behind have no effect until the next binding.
  paramIdx_[static_cast<size_t>(c)] = -1;
  if (FenzControl* control = controls_[static_cast<size_t>(c)]) {
    control->setTitle(nullptr);
    control->setDisplayFunction(nullptr);
  }
}

int ElementViewController::boundSlotOf(const FenzControl* sender) const {
  if (!sender) return -1;
  // A control that belongs to the page but is unbound also gives -1, so the callers never hand the
  // rack a negative parameter index.
  for (int c = 0; c < kSlots; ++c)
    if (controls_[static_cast<size_t>(c)] == sender) return paramIdx_[static_cast<size_t>(c)] >= 0 ? c : -1;
  return -1;
}

void ElementViewController::setValue(float value, FenzControl* sender) {
  const int c = boundSlotOf(sender);
  if (c < 0) return;
  const auto s = static_cast<size_t>(c);
  rack_->setParamIdx(paramIdx_[s], paramGrounpIdx_[s], value, getInstrument(c));
}

void ElementViewController::incValueFrom(FenzControl* sender) {
  const int c = boundSlotOf(sender);
  if (c < 0) return;
  const auto s = static_cast<size_t>(c);
  // The instrument is resolved once, so the step and the read-back address the same one even if it
  // follows the current instrument.
  const int inst = getInstrument(c);
  rack_->incStepParamIdx(paramIdx_[s], paramGrounpIdx_[s], inst);
  sender->setValue(rack_->getParamIdx(paramIdx_[s], paramGrounpIdx_[s], inst));
}

void ElementViewController::decValueFrom(FenzControl* sender) {
  const int c = boundSlotOf(sender);
  if (c < 0) return;
  const auto s = static_cast<size_t>(c);
  const int inst = getInstrument(c);
  rack_->decStepParamIdx(paramIdx_[s], paramGrounpIdx_[s], inst);
  sender->setValue(rack_->getParamIdx(paramIdx_[s], paramGrounpIdx_[s], inst));
}

void ElementViewController::toggleValueFrom(FenzControl* sender) {
  const int c = boundSlotOf(sender);
  if (c < 0) return;
  const auto s = static_cast<size_t>(c);
  const int p = paramIdx_[s];
  const int g = paramGrounpIdx_[s];
  const int inst = getInstrument(c);
  const float before = rack_->getParamIdx(p, g, inst);
  rack_->incStepParamIdx(p, g, inst);
  float after = rack_->getParamIdx(p, g, inst);
  // A step that changes nothing means the parameter is at its top. With two steps at 0 and 1, the
  // first toggle goes from 0 to 1; the second finds 1 unchanged and sets 0. Both values come from
  // the same getter, so exact comparison works.
  if (after == before) {
    // The top step: wrap to the first.
    rack_->setParamIdx(p, g, 0.0f, inst);
    after = 0.0f;
  }
  sender->setValue(after);
}

void ElementViewController::updateGuiFromParams() {
  for (int c = 0; c < kSlots; ++c) {
    const auto s = static_cast<size_t>(c);
    FenzControl* control = controls_[s];
    if (!control || paramIdx_[s] < 0) continue;
    // The value goes only from the rack to the control here; unbound slots keep what they show.
    control->setValue(rack_->getParamIdx(paramIdx_[s], paramGrounpIdx_[s], getInstrument(c)));
  }
  if (isViewLoaded()) view()->update();
}
