/*
 * Links the sound-sharing panels to the main screen and to the media screen's login gate. The
 * gate's hooks look the shared client up on each call and keep no pointer to it, so they can be
 * installed while there is none; without a client the user counts as logged out and the login
 * check does nothing.
 */
#include "media/soundcloud/SoundCloudPanels.h"

#include <QLabel>

#include "app/delegate/Alerts.h"
#include "app/delegate/SharingService.h"
#include "app/main/MainViewController.h"
#include "media/library/MediaViewController.h"
#include "media/share/SharingGate.h"
#include "media/soundcloud/SoundCloudClient.h"
#include "media/soundcloud/SoundCloudImportViewController.h"
#include "media/soundcloud/SoundCloudUploadViewController.h"
#include "ui/lcd/DigiColor.h"
#include "ui/paint/Fonts.h"

namespace fenz::media {

MediaViewController* mediaScreenOf(MainViewController* main) {
  // A null main screen, an empty slot or a screen of another class gives null, so callers test the
  // result.
  return main ? dynamic_cast<MediaViewController*>(main->screen(ScreenSlot::kMedia)) : nullptr;
}

void stylePanelLabels(QWidget* view) {
  for (QLabel* label : view->findChildren<QLabel*>()) {
    label->setFont(ui::interfaceFont(13, true));
    QPalette p = label->palette();
    // A palette holds a colour per group; setting all three keeps a label's colour when its window
    // is inactive or the label is disabled.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      p.setColor(g, QPalette::WindowText, DigiColor::foregroundColor());
    label->setPalette(p);
  }
}

void showSoundCloudFailure(MainViewController* main, const QString& error, const char* button) {
  Alerts* alerts = main ? main->alerts() : nullptr;
  if (!alerts) return;
  alerts->show({QString::fromLatin1(kSoundCloudFailureTitle), error, {QString::fromLatin1(button)}, nullptr});
}

void registerSoundCloud() {
  registerSoundCloudClient();
  SharingGateHooks hooks;
  hooks.isLoggedIn = [] {
    SharingServiceClient* client = sharedSharingClient();
    return client && client->isLoggedIn();
  };
  hooks.checkLogin = [] {
    if (SharingServiceClient* client = sharedSharingClient()) client->checkLogin();
  };
  hooks.makePanel = [](SharingAction action, MainViewController& main) -> std::unique_ptr<SharingPanel> {
    // An action other than kExport gets the import panel.
    if (action == SharingAction::kExport) return std::make_unique<SoundCloudUploadViewController>(main);
    return std::make_unique<SoundCloudImportViewController>(main);
  };
  setSharingGateHooks(std::move(hooks));
}

}  // namespace fenz::media
