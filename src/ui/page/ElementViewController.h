#pragma once
// The base of the parameter pages: twelve control slots ("control1" to "control12" in the page's
// view, each may be absent), each bound to one engine parameter (parameter, group, instrument;
// instrument -1 is the current one, asked of the main screen controller). The page is the target
// of its controls and turns their reports into the rack's parameter calls; updateGuiFromParams
// brings the rack's values into the controls.

#include <QPointer>
#include <array>

#include "ui/controls/FenzTarget.h"
#include "ui/views/BaseViewController.h"

class FenzControl;

namespace fenz::ui {
class ParameterRack;
}

class ElementViewController : public BaseViewController, public FenzTarget {
  Q_OBJECT

 public:
  static constexpr int kSlots = 12;

  explicit ElementViewController(QObject* parent = nullptr);

  // The rack the page calls (the shared rack unless a test gives another; not owned).
  void setRack(fenz::ui::ParameterRack* rack) { rack_ = rack; }

  // Binds slot c (0..11) to parameter p of group g of instrument i (-1: the current one) and sets
  // its control up from the parameter: title, default, display function, steps.
  void setControlIdx(int c, int p, int g, int i);
  // Leaves slot c unbound, its control blank.
  void clearControlIdx(int c);
  // The instrument slot c addresses.
  int getInstrument(int c) const;
  FenzControl* control(int c) const;
  int paramIdx(int c) const { return c >= 0 && c < kSlots ? paramIdx_[static_cast<size_t>(c)] : -1; }
  int paramGroupIdx(int c) const { return c >= 0 && c < kSlots ? paramGrounpIdx_[static_cast<size_t>(c)] : 0; }

  void setValue(float value, FenzControl* sender) override;
  void incValueFrom(FenzControl* sender) override;
  void decValueFrom(FenzControl* sender) override;
  void toggleValueFrom(FenzControl* sender) override;

  void updateGuiFromParams() override;

 protected:
  // Collects the slots and becomes their target. Pages run it first, then bind their slots.
  void viewDidLoad() override;
  // The slot of a control, or -1 when it is not one of the page's bound slots.
  int boundSlotOf(const FenzControl* sender) const;
  fenz::ui::ParameterRack& rack() const { return *rack_; }

 private:
  fenz::ui::ParameterRack* rack_;
  std::array<QPointer<FenzControl>, kSlots> controls_;
  std::array<int, kSlots> paramIdx_;
  std::array<int, kSlots> paramGrounpIdx_;
  std::array<int, kSlots> instrumentIdx_;
};
