/*
 * Builds the X/Y screen from the phone or tablet form and keeps its pad in step with the current
 * sound. Loading the view ends in a refresh, and each later refresh repeats the same path: read
 * the two axis parameters from the rack, decode them to targets, then place the point at the
 * targets' values.
 */
#include "app/screens/perform/XYViewController.h"

#include "app/screens/perform/XYView.h"
#include "engine/synth/voice/FZSynthParams.h"
#include "ui/page/ParameterRack.h"
#include "ui_XYView-iPad.h"
#include "ui_XYView.h"

namespace {
constexpr int kVoiceGroup = 0;
}  // namespace

XYViewController::XYViewController(QObject* parent) : PerformViewController(parent) {}

QWidget* XYViewController::loadView() {
  auto* view = new XYView;
  if (fenz::ui::isTablet()) {
    Ui::XYViewIPad form;
    form.setupUi(view);
  } else {
    Ui::XYView form;
    form.setupUi(view);
  }
  return view;
}

void XYViewController::viewDidLoad() {
  PerformViewController::viewDidLoad();
  xyView_ = static_cast<XYView*>(view());
  updateController();
}

void XYViewController::updateController() {
  PerformViewController::updateController();
  // Null until viewDidLoad stores the pad, and again once the widget is deleted; a refresh at such
  // a time ends after the base's part.
  if (!xyView_) return;
  xyView_->setMainViewController(mainViewController());
  xyView_->setRack(&rack());
  const int inst = currentInstrument();
  fenz::ui::ParameterRack& r = rack();
  const std::optional<AudioParamRef> x = r.decodeParamRef(r.getParamIdx(fzsynth::kXParam, kVoiceGroup, inst), inst);
  const std::optional<AudioParamRef> y = r.decodeParamRef(r.getParamIdx(fzsynth::kYParam, kVoiceGroup, inst), inst);
  xyView_->setTargets(x, y);
  // Each axis is settled separately: one without a decoded target keeps the pad's present value
  // instead of jumping to 0.
  xyView_->setXY(x ? r.getParamIdx(x->param, x->group, inst) : xyView_->valueX(),
                 y ? r.getParamIdx(y->param, y->group, inst) : xyView_->valueY());
}
