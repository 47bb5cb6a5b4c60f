#pragma once
// The envelope settings page (form "EnvSettingsView"): four labels and the slots its owner binds.
// It binds none itself; every refresh of the page also brings its controls up to date.

#include <QPointer>
#include <array>

#include "app/screens/settings/SettingsSubviewController.h"
#include "ui/lcd/DigiButton.h"

class EnvSettingsViewController : public SettingsSubviewController {
  Q_OBJECT

 public:
  explicit EnvSettingsViewController(QObject* parent = nullptr);

  // The base's refresh, then the controls from the rack.
  void updateController() override;

  DigiButton* envLabel(int k) const { return k >= 0 && k < 4 ? labels_[static_cast<size_t>(k)].data() : nullptr; }

 protected:
  QWidget* loadView() override;
  void viewDidLoad() override;

 private:
  std::array<QPointer<DigiButton>, 4> labels_;
};
