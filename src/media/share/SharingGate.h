#pragma once
// What the media screen's login gate asks of the sound-sharing service, registered by the
// service's part of the program (its client and its two panels). Until that part is built nothing
// is registered: the two menu entries do nothing but say so in the log, once.
//
// The gate: a sharing action (upload or import) opens its panel in the media screen's content area
// when the client is logged in; otherwise it waits while the client checks the login (which may
// lead the user through the service's login page), and goes on when the login comes back.

#include <QWidget>
#include <functional>
#include <memory>

class MainViewController;

namespace fenz::media {

enum class SharingAction { kExport, kImport };

// One of the service's panels, made once and kept by the media screen.
class SharingPanel {
 public:
  virtual ~SharingPanel() = default;
  // The panel's view, made on first use.
  virtual QWidget* panelView() = 0;
  // Reads what the panel shows again (the user's tracks, the file to upload).
  virtual void refresh() = 0;
};

struct SharingGateHooks {
  std::function<bool()> isLoggedIn;
  // Asks the client to check the login; its answer comes back through the media screen's
  // continueAfterSoundCloudLogin.
  std::function<void()> checkLogin;
  std::function<std::unique_ptr<SharingPanel>(SharingAction action, MainViewController& main)> makePanel;

  bool complete() const { return isLoggedIn && checkLogin && makePanel; }
};

void setSharingGateHooks(SharingGateHooks hooks);
const SharingGateHooks& sharingGateHooks();

}  // namespace fenz::media
