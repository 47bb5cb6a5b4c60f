#pragma once
// The sharing side of the media screen: its Export and Import menus and the channels behind them.
// A file leaves by mail, over Wi-Fi through the built-in web server, through the two audio
// pasteboards (the copy/paste kit's "Sonoma Pasteboard" and the general pasteboard's "BeatMaker
// Pasteboard") and to the sound-sharing service; files come in over Wi-Fi, through the two
// pasteboards and from the service. Every file that comes in lands in the media folder under a
// free name through the media folder's module, the list is read again and the new file selected
// (and, from a pasteboard, renaming starts at once).
//
// The media screen owns it and forwards its menu buttons and the shell's calls
// (importSonomaPasteboard, continueAfterSoundCloudLogin) to it. Main thread only; the kit's tools
// copy and paste on threads of their own.

#include <QObject>
#include <QPointer>
#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "media/share/MediaFileTransfer.h"
#include "media/share/SharingGate.h"
#include "media/sonoma/SonomaKit.h"
#include "media/webserver/WebServer.h"
#include "platform/network/LocalNetwork.h"
#include "ui/sheet/ActionSheetDelegate.h"

class MediaViewController;
class MainViewController;

namespace fenz {
class GeneralPasteboard;
class MailComposer;
class Settings;
}  // namespace fenz

class ActionSheet;

namespace fenz::media {

class HideView;
class SonomaCopyTool;
class SonomaPasteTool;

// What the channels work with; tests give their own.
struct ShareServices {
  std::shared_ptr<MailComposer> mail;             // null: the system's composer
  std::shared_ptr<GeneralPasteboard> pasteboard;  // null: the desktop's clipboard
  LocalNetworkProbe network = nullptr;            // null: this machine's interfaces
  std::optional<WebServerConfig> web;             // unset: port 8080 on every address, announced
  std::optional<std::string> pasteboardRoot;      // unset: the kit's pasteboards in the runtime folder
};

class MediaShareController : public QObject,
                             public ActionSheetDelegate,
                             public SonomaCopyDelegate,
                             public SonomaPasteDelegate {
  Q_OBJECT

 public:
  MediaShareController(MediaViewController& screen, MainViewController& main);
  ~MediaShareController() override;

  // Before the first use of a channel.
  void setServices(ShareServices services);
  // The upload limit's setting.
  static void registerDefaults(Settings& settings);

  // The screen's view has loaded: the kit's pasteboard is made and its programs read.
  void viewDidLoad();

  // ---- the menus (the Export and Import buttons)
  void exportMenu();
  void importMenu();
  // The open menu, or null.
  ActionSheet* openMenu() const;
  // ActionSheetDelegate: a menu's answer, by the title of the button chosen.
  void actionSheet(ActionSheet* sheet, int buttonIndex, const QString& buttonTitle) override;

  // ---- the channels
  void exportEmail();
  void showWiFi();
  void exportBeatmakerPasteboard();
  void importBeatmakerPasteboard();
  void exportSonomaPasteboard();
  void importSonomaPasteboard();
  void exportSoundCloud();
  void importSoundCloud();
  void continueAfterSoundCloudLogin();
  // The "MediaList" alert.
  void showAlert(const QString& message);

  // ---- the copy/paste kit's tools: one closing for every way they end (their Done, a touch on
  // the overlay, the screen going): the preview stops, the overlay goes, and a paste target is
  // taken into the list (after a paste) or deleted. A second call does nothing.
  void closeTool();
  HideView* overlay() const;
  SonomaCopyTool* copyTool() const;
  SonomaPasteTool* pasteTool() const;
  const std::optional<std::string>& pasteTargetPath() const { return pasteTarget_; }
  bool pasted() const { return pasted_; }
  SonomaKit& kit() { return *kit_; }

  WebServer* webServer() const { return server_.get(); }
  const std::optional<std::string>& lastUpload() const { return lastUpload_; }
  std::optional<SharingAction> waitingForLogin() const { return soundCloudSelector_; }
  // The private temporary folder (made on first use, removed with the screen).
  const std::string& tempDir();

  // ---- SonomaCopyDelegate
  std::string fileToCopy() override;
  std::string senderName() override;
  double tempo() override { return 0; }
  bool shouldRender() override { return false; }
  double renderProgress() override { return 1.0; }
  bool renderDone() override { return true; }
  void previewPlay() override;
  void previewStop() override;
  bool isPreviewPlaying() override { return previewPlaying_; }
  void copyToolClosed() override { closeTool(); }

  // ---- SonomaPasteDelegate
  std::vector<QVariantMap> pasteTargets() override;
  int chosenTargetIndex() override { return 0; }
  PastePosition currentPosition() override { return {}; }
  void willPaste() override {}
  void didPaste() override {}
  void pastedBlock(uint64_t, uint64_t) override {}
  void pasteSucceeded(double tempo, int64_t packetPosition, const std::string& copyName) override;
  void pasteToolClosed() override { closeTool(); }

 private:
  MainViewController* main() const;
  void answerMenu(bool exporting, const QString& title);
  void showMenu(bool exporting, const QString& title, const std::vector<std::string>& buttons);
  void presentTool(QWidget* toolView);
  void webServerDone();
  void soundCloud(SharingAction action);
  void runSharingAction(SharingAction action);
  GeneralPasteboard& pasteboard();
  MailComposer* mailComposer();
  void alert(const QString& title, const QString& message, const QString& button, std::function<void(int)> done = {});

  MediaViewController& screen_;
  QPointer<MainViewController> main_;
  ShareServices services_;
  std::unique_ptr<SonomaKit> kit_;
  std::string tempDir_;
  QPointer<ActionSheet> menu_;
  bool menuExports_ = false;  // the open menu is the Export menu

  // Wi-Fi: the resource before the server, so the server goes first.
  std::unique_ptr<MediaFileTransfer> transfer_;
  std::unique_ptr<WebServer> server_;
  std::optional<std::string> lastUpload_;

  // The copy/paste kit.
  QPointer<HideView> overlay_;
  QPointer<SonomaCopyTool> copyTool_;
  QPointer<SonomaPasteTool> pasteTool_;
  std::string copyPath_;
  std::optional<std::string> pasteTarget_;
  bool pasted_ = false;
  bool previewPlaying_ = false;

  // The sound-sharing service.
  std::map<SharingAction, std::unique_ptr<SharingPanel>> panels_;
  std::optional<SharingAction> soundCloudSelector_;
  bool loggedNoService_ = false;
  bool destroying_ = false;
};

}  // namespace fenz::media
