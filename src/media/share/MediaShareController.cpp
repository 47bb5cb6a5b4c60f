/*
 * Runs the export and import menus of the media list and carries out the chosen way of sharing. A
 * menu's answer comes through actionSheet to answerMenu, which starts mail, the web server, the
 * general pasteboard, the copy/paste kit or the sound-sharing service. Services, server, kit and
 * temporary folder are made on first need and then kept. Copy and paste tools share one overlay
 * and one cleanup, closeTool, which also settles what becomes of a pasted file. Callbacks that may
 * outlast the controller hold it through a QPointer.
 */
#include "media/share/MediaShareController.h"

#include <stdlib.h>
#include <unistd.h>

#include <QDir>
#include <QGuiApplication>
#include <filesystem>

#include "app/delegate/Alerts.h"
#include "app/main/MainViewController.h"
#include "common/FenzLog.h"
#include "common/FenzPath.h"
#include "common/FenzText.h"
#include "host/audio/AudioManager.h"
#include "media/library/MediaViewController.h"
#include "media/share/BeatMakerPasteboard.h"
#include "media/share/ShareRules.h"
#include "media/sonoma/HideView.h"
#include "media/sonoma/SonomaCopyTool.h"
#include "media/sonoma/SonomaPasteTool.h"
#include "media/sonoma/SonomaToolView.h"
#include "platform/audio_file/AudioFileReader.h"
#include "platform/audio_file/AudioFileType.h"
#include "platform/audio_file/WaveFileWriter.h"
#include "platform/folders/Folders.h"
#include "platform/mail/MailComposer.h"
#include "platform/pasteboard/GeneralPasteboard.h"
#include "platform/preview_player/PreviewFileSource.h"
#include "platform/settings/Settings.h"
#include "ui/lists/ListView.h"
#include "ui/lists/MediaListItem.h"
#include "ui/sheet/ActionSheet.h"

namespace fenz::media {

namespace {

// The largest recording a mail carries.
constexpr uint64_t kMaxMailBytes = uint64_t{256} << 20;

std::string printable(const std::string& s) {
  return FenzPrintable(s);
}

QString q(const std::string& s) {
  return QString::fromStdString(s);
}

ShareLog logLines() {
  // The line is passed as an argument, not as the format, so a percent sign in a file name is
  // printed as it is.
  return [](const std::string& line) { FenzLog("%s", line.c_str()); };
}

}  // namespace

MediaShareController::MediaShareController(MediaViewController& screen, MainViewController& main)
    : screen_(screen), main_(&main) {
  if (Settings* s = Settings::shared()) registerDefaults(*s);
}

// The order matters: closeTool reads destroying_ and may still delete a target in the temporary
// folder, so the flag is set before it and the folder is removed last.
MediaShareController::~MediaShareController() {
  // An open menu goes first and tells nobody.
  delete menu_.data();
  // The screen is going: its list is not read again; a pasted file already in the media folder
  // stays there, an empty target goes.
  destroying_ = true;
  closeTool();
  // The server goes before the resource it answers with.
  server_.reset();
  transfer_.reset();
  if (!tempDir_.empty()) {
    std::error_code ec;
    // The error_code form reports trouble without throwing, which a destructor must not do.
    std::filesystem::remove_all(tempDir_, ec);
  }
}

// Dropping the kit makes the next viewDidLoad build one on the new pasteboard root. Call this
// while no tool is open, since tools are built on *kit_. A web server that already exists keeps
// its old configuration.
void MediaShareController::setServices(ShareServices services) {
  services_ = std::move(services);
  kit_.reset();
}

void MediaShareController::registerDefaults(Settings& settings) {
  settings.registerDefault(kUploadLimitSetting, std::to_string(kUploadLimitDefaultMB));
}

MainViewController* MediaShareController::main() const {
  return main_.data();
}

// Made on first use. mkdtemp replaces the X's in pattern with a unique ending and creates the
// folder. If that fails the answer is an empty string, and the next call tries again.
const std::string& MediaShareController::tempDir() {
  if (tempDir_.empty()) {
    std::string pattern = QDir::tempPath().toStdString() + "/fenzsynth-share-XXXXXX";
    if (mkdtemp(pattern.data())) tempDir_ = pattern;
  }
  return tempDir_;
}

// The kit is made only if there is none, so this can run again; both tool openers call it when
// they find no kit.
void MediaShareController::viewDidLoad() {
  if (!kit_) kit_ = std::make_unique<SonomaKit>(services_.pasteboardRoot);
  kit_->createPasteboard();
  kit_->refreshCompatibleApps();
}

// With no Alerts to show it, the message is logged and done runs at once with -1, before this
// returns. Work tied to closing the alert, such as stopping the web server, therefore still
// happens.
void MediaShareController::alert(const QString& title, const QString& message, const QString& button,
                                 std::function<void(int)> done) {
  Alerts* alerts = main() ? main()->alerts() : nullptr;
  if (!alerts) {
    FenzLog("%s: %s", title.toStdString().c_str(), message.toStdString().c_str());
    if (done) done(-1);
    return;
  }
  alerts->show({title, message, {button}, std::move(done)});
}

void MediaShareController::showAlert(const QString& message) {
  alert(QString::fromLatin1(kListAlertTitle), message, QString::fromLatin1(kListAlertButton));
}

// ---------------------------------------------------------------- the menus

void MediaShareController::exportMenu() {
  const std::optional<std::string> name = screen_.getSelectedName();
  const fenz::ui::MediaListItem* item = screen_.getSelectedItem();
  if (!name || !item) return;
  ExportKind kind = ExportKind::kMidi;
  // A MIDI item needs no probe. Anything else is opened to see its format, which decides the
  // buttons offered; if it cannot be read, no menu appears.
  if (item->type() != fenz::ui::kMediaTypeMidi) {
    const AudioFileInfoResult probe = probeAudioFile(screen_.mediaFolder().pathOf(*name));
    if (!probe) {
      FenzLog("%s returns %d for %s", probe.step == AudioFileStep::Open ? "ExtAudioFileOpenURL" : "ExtAudioFileGetProperty",
              probe.code, printable(*name).c_str());
      return;
    }
    kind = audioExportKind(probe.info);
  }
  showMenu(true, q(exportMenuTitle(*name)), exportButtons(kind));
}

void MediaShareController::importMenu() {
  showMenu(false, QString::fromLatin1(kImportMenuTitle), importButtons());
}

void MediaShareController::showMenu(bool exporting, const QString& title, const std::vector<std::string>& buttons) {
  // An older menu is dismissed before menuExports_ changes, so if that dismissal brings an answer,
  // it is still read with the old menu's direction.
  if (menu_) menu_->dismissWithButtonIndex(-1);
  QStringList others;
  for (const std::string& b : buttons) others << q(b);
  menuExports_ = exporting;
  menu_ = new ActionSheet(title, this, QString::fromLatin1(kMenuCancelButton), QString(), others);
  menu_->showInView(main() ? main()->view() : screen_.view());
}

ActionSheet* MediaShareController::openMenu() const {
  return menu_;
}

void MediaShareController::actionSheet(ActionSheet* sheet, int, const QString& buttonTitle) {
  // An answer from a sheet that is no longer the current one is ignored. menu_ is cleared before
  // acting, so the chosen action starts with no menu open.
  if (sheet != menu_) return;
  menu_ = nullptr;
  answerMenu(menuExports_, buttonTitle);
}

// Matches by title, because the position of a button depends on which buttons the menu was given.
// Mail and Wi-Fi do the same from either menu, the other three follow exporting, and an unknown
// title does nothing.
void MediaShareController::answerMenu(bool exporting, const QString& title) {
  const std::string t = title.toStdString();
  if (t == kEmailButton) {
    exportEmail();
  } else if (t == kWiFiButton) {
    showWiFi();
  } else if (t == kSoundCloudButton) {
    exporting ? exportSoundCloud() : importSoundCloud();
  } else if (t == kBeatMakerButton) {
    exporting ? exportBeatmakerPasteboard() : importBeatmakerPasteboard();
  } else if (t == kSonomaButton) {
    exporting ? exportSonomaPasteboard() : importSonomaPasteboard();
  }
}

// ---------------------------------------------------------------- mail

MailComposer* MediaShareController::mailComposer() {
  // Without a main controller there is no folder to give the composer, so this may return null,
  // which exportEmail checks.
  if (!services_.mail && main()) services_.mail = makeSystemMailComposer(main()->mediaDir());
  return services_.mail.get();
}

void MediaShareController::exportEmail() {
  const std::optional<std::string> name = screen_.getSelectedName();
  const fenz::ui::MediaListItem* item = screen_.getSelectedItem();
  MailComposer* composer = mailComposer();
  if (!name || !item || !composer || !composer->canSendMail()) return;
  // The whole recording is held in memory, so one above 256 MiB is refused here with a log line
  // only.
  FileResult<std::string> bytes = screen_.mediaFolder().read(*name, kMaxMailBytes);
  if (!bytes) {
    FenzLog("Email: %s", bytes.error().message().c_str());
    return;
  }
  const bool midi = item->type() == fenz::ui::kMediaTypeMidi;
  const std::string mime = midi ? "" : audioFileMimeType(screen_.mediaFolder().pathOf(*name));
  const MailMessage message = recordingMail(*name, std::move(bytes.value()), midi, mime);
  // The answer may come after the controller is gone. A failure is logged before self is tested,
  // so it is recorded even then; the alerts need the controller.
  QPointer<MediaShareController> self(this);
  composer->sendInBackground(message, [self](const MailResult& result) {
    if (result.outcome == MailOutcome::kFailed)
      FenzLog("Cannot send the recording: %s", printable(result.error).c_str());
    if (!self) return;
    if (result.outcome == MailOutcome::kSavedAsFile)
      self->showAlert(QStringLiteral("No mail program took the recording. It is saved as \u201C%1\u201D, ready to "
                                     "attach to a mail.")
                          .arg(q(result.savedPath)));
    else if (result.outcome == MailOutcome::kFailed)
      self->showAlert(QStringLiteral("The recording could not be mailed or saved: %1").arg(q(result.error)));
  });
}

// ---------------------------------------------------------------- Wi-Fi

void MediaShareController::showWiFi() {
  // Forgets the upload of an earlier session, so that webServerDone selects only one made in this
  // session.
  lastUpload_.reset();
  const LocalNetwork network = services_.network ? services_.network() : probeLocalNetwork();
  if (!network.reachable) {
    alert(QString::fromLatin1(kWiFiAlertTitle), QString::fromLatin1(kWiFiNotReachable),
          QString::fromLatin1(kWiFiOkButton));
    return;
  }
  // Built once and reused by later sessions. transfer_ comes first because the server is made with
  // a reference to it. The two lambdas hold this, and the destructor drops server_ and transfer_
  // before the members they use.
  if (!server_) {
    transfer_ = std::make_unique<MediaFileTransfer>(
        screen_.mediaFolder(),
        [this] {
          std::vector<std::string> names;
          for (const auto& row : screen_.fileList()) names.push_back(row->name());
          return names;
        },
        [this](const std::string& stored) {
          lastUpload_ = stored;
          // Reloads after each upload, so the list shows new files while the server is still
          // running.
          screen_.loadFileList();
        });
    WebServerConfig config;
    if (services_.web) {
      config = *services_.web;
    } else {
      config.port = kWebServerPort;
      config.serviceName = kServiceName;
      config.serviceType = kServiceType;
    }
    if (config.documentRoot.empty())
      if (const std::optional<std::string> dir = findResourceDir()) config.documentRoot = *dir + "/docroot";
    server_ = std::make_unique<WebServer>(*transfer_, config);
  }
  const Settings* settings = Settings::shared();
  const int limitMB =
      settings ? settings->integerForKey(kUploadLimitSetting, 1, kUploadLimitMaxMB) : kUploadLimitDefaultMB;
  // The limit is read anew each time, so a changed setting applies at the next start. It is
  // widened before the shift because 2048 MB, as 2,147,483,648 bytes, would already overflow an
  // int.
  server_->setMaxUploadBytes(static_cast<uint64_t>(limitMB) << 20);
  std::string error;
  if (!server_->start(&error)) {
    FenzLog("Error starting HTTP Server: %s", error.c_str());
    return;
  }
  QPointer<MediaShareController> self(this);
  // The port is asked for after start, so the message shows what the server reports once running.
  // Closing the alert is what ends the session.
  alert(QString::fromLatin1(kWebServerAlertTitle), q(webServerMessage(network.address, server_->port())),
        QString::fromLatin1(kWebServerDoneButton), [self](int) {
          if (self) self->webServerDone();
        });
}

// The server stops first, so no further upload can change the list during the selection. Without
// an upload the current selection is left alone.
void MediaShareController::webServerDone() {
  if (server_) server_->stop();
  if (!lastUpload_) return;
  screen_.loadFileList();
  if (ListView* list = screen_.listView()) {
    list->selectName(*lastUpload_);
    list->update();
  }
}

// ---------------------------------------------------------------- the general pasteboard

GeneralPasteboard& MediaShareController::pasteboard() {
  if (!services_.pasteboard) services_.pasteboard = makeSystemPasteboard();
  return *services_.pasteboard;
}

void MediaShareController::exportBeatmakerPasteboard() {
  const std::optional<std::string> name = screen_.getSelectedName();
  if (!name) return;
  exportBeatMakerPasteboard(screen_.mediaFolder(), *name, tempDir(), pasteboard(), logLines());
}

void MediaShareController::importBeatmakerPasteboard() {
  const BeatMakerImport result = importBeatMakerPasteboard(pasteboard(), screen_.mediaFolder(), tempDir(), logLines());
  // The alerts do not decide the outcome: an import can raise one and still store a file, so only
  // storedName is tested.
  for (const std::string& a : result.alerts) showAlert(q(a));
  if (!result.storedName) return;
  // The list must hold the new row before it can be selected, and the rename that follows acts on
  // that file.
  screen_.loadFileList();
  screen_.selectName(q(*result.storedName));
  screen_.renameFile(*result.storedName);
}

// ---------------------------------------------------------------- the copy/paste kit

void MediaShareController::presentTool(QWidget* toolView) {
  // Puts the tool in the middle of a cover laid over the main view, or over the screen when there
  // is no main controller. The cover's callback is closeTool, and the tool view becomes the
  // cover's child, so it is shown and removed with it.
  QWidget* host = main() ? main()->view() : screen_.view();
  if (!host) return;
  overlay_ = new HideView(
      host->rect(), [this] { closeTool(); }, host);
  const QRect bounds = overlay_->rect();
  toolView->setParent(overlay_);
  toolView->setGeometry((bounds.width() - kSonomaToolWidth) / 2, (bounds.height() - kSonomaToolHeight) / 2,
                        kSonomaToolWidth, kSonomaToolHeight);
  toolView->show();
  overlay_->show();
  overlay_->raise();
}

void MediaShareController::exportSonomaPasteboard() {
  const std::optional<std::string> path = screen_.getSelectedPath();
  // An open tool makes a second copy request do nothing, whereas importSonomaPasteboard closes the
  // open tool and goes on.
  if (!path || overlay_) return;
  if (!kit_) viewDidLoad();
  // The library's own preview gives way to the tool's.
  if (screen_.isPlayingAudio()) screen_.play(nullptr);
  // Set before the tool exists, because the tool gets its file by asking fileToCopy.
  copyPath_ = *path;
  copyTool_ = new SonomaCopyTool(*kit_, this, this);
  SonomaToolView* v = copyTool_->view();
  copyTool_->viewWillAppear();
  presentTool(v);
}

void MediaShareController::importSonomaPasteboard() {
  pasteTarget_.reset();
  pasted_ = false;
  if (overlay_) closeTool();
  if (!kit_) viewDidLoad();
  // The tool gets this controller for its questions and reports: where to paste through
  // pasteTargets, and the end of a paste through pasteSucceeded.
  pasteTool_ = new SonomaPasteTool(*kit_, this, this);
  SonomaToolView* v = pasteTool_->view();
  pasteTool_->viewWillAppear();
  presentTool(v);
}

std::string MediaShareController::fileToCopy() {
  return copyPath_;
}

std::string MediaShareController::senderName() {
  return QGuiApplication::applicationDisplayName().toStdString();
}

void MediaShareController::previewPlay() {
  AudioManager* am = main() ? main()->audioManager() : nullptr;
  // Any earlier preview ends first, even if nothing new can be played.
  previewStop();
  if (!am || copyPath_.empty()) return;
  AudioFileStatus status;
  std::unique_ptr<PreviewSource> source = openPreviewFile(copyPath_, &status);
  if (!source) {
    FenzLog("Cannot play %s: %s", printable(copyPath_).c_str(), printable(status.error).c_str());
    return;
  }
  // Set before play, so that an end reported from within that call is not overwritten and the flag
  // left true.
  previewPlaying_ = true;
  QPointer<MediaShareController> self(this);
  am->previewPlayer().play(std::move(source), [self](PreviewPlayer::End, const std::string& error) {
    if (!error.empty()) FenzLog("%s", FenzPrintable(error).c_str());
    if (!self) return;
    self->previewPlaying_ = false;
    // The tool may have been closed while the sound played, so it is told only if it is still
    // there.
    if (self->copyTool_) self->copyTool_->previewStateChanged();
  });
}

void MediaShareController::previewStop() {
  // Leaves the shared player alone unless this controller started it. The flag falls before stop,
  // so a nested call returns here.
  if (!previewPlaying_) return;
  previewPlaying_ = false;
  if (AudioManager* am = main() ? main()->audioManager() : nullptr) am->previewPlayer().stop();
}

// The first call creates an empty WAVE file to paste into; later calls offer the same one until
// pasteTarget_ is reset. If it cannot be made the list is empty, and the next call tries again.
std::vector<QVariantMap> MediaShareController::pasteTargets() {
  if (!pasteTarget_) {
    // A free name in our own folder: nothing stands there, so nothing is replaced.
    const std::optional<std::string> path = FenzUniquePath(tempDir(), kSonomaTargetName);
    WaveFileWriter writer;
    if (!path || !writer.open(*path, WaveContainer::Wave, ExistingFile::Keep) || !writer.commit()) {
      FenzLog("failed to create file");
    } else {
      pasteTarget_ = *path;
    }
  }
  if (!pasteTarget_) return {};
  return {QVariantMap{{QString::fromLatin1(kPasteTargetPath), q(*pasteTarget_)},
                      {QString::fromLatin1(kPasteTargetName), QString::fromLatin1(kPasteTargetDisplayName)},
                      {QString::fromLatin1(kPasteTargetHasData), false}}};
}

void MediaShareController::pasteSucceeded(double, int64_t, const std::string& copyName) {
  // Set before any check, so closeTool does not delete the target even if the copy below fails.
  pasted_ = true;
  std::error_code ec;
  if (!pasteTarget_ || !std::filesystem::is_regular_file(*pasteTarget_, ec)) return;
  const std::string name = sonomaPasteFileName(copyName);
  const FileResult<std::string> placed = screen_.mediaFolder().importCopy(*pasteTarget_, name);
  if (!placed) {
    FenzLog("Sonoma Paste error: %s", placed.error().message().c_str());
    return;
  }
  unlink(pasteTarget_->c_str());
  // From here the target is the file in the media folder, which closeTool will select and offer
  // for renaming.
  pasteTarget_ = *placed;
}

HideView* MediaShareController::overlay() const {
  return overlay_;
}

SonomaCopyTool* MediaShareController::copyTool() const {
  return copyTool_;
}

SonomaPasteTool* MediaShareController::pasteTool() const {
  return pasteTool_;
}

void MediaShareController::closeTool() {
  // Makes a repeated or nested call harmless once everything has been let go.
  if (!overlay_ && !copyTool_ && !pasteTool_ && !pasteTarget_) return;
  // A copy or paste under way stops first, so nothing writes the target after it is dealt with.
  for (QObject* tool : {static_cast<QObject*>(copyTool_.data()), static_cast<QObject*>(pasteTool_.data())}) {
    if (!tool) continue;
    if (auto* c = qobject_cast<SonomaCopyTool*>(tool)) c->stopAndWait();
    if (auto* p = qobject_cast<SonomaPasteTool*>(tool)) p->stopAndWait();
    // Deleted later and not at once, since this can be running inside a callback of the tool or of
    // the cover.
    tool->deleteLater();
  }
  copyTool_ = nullptr;
  pasteTool_ = nullptr;
  // copyTool_ is already null, so an end report from this stop does not reach the closing tool.
  previewStop();
  if (overlay_) {
    overlay_->hide();
    overlay_->deleteLater();
    overlay_ = nullptr;
  }
  copyPath_.clear();
  if (pasteTarget_) {
    const std::string target = *pasteTarget_;
    // Cleared before the screen is called, so that if reloading or renaming leads back here, the
    // same file is not handled twice.
    pasteTarget_.reset();
    // Three outcomes: a pasted file is left alone while the controller is being destroyed,
    // otherwise it is selected and offered for renaming; a target that received nothing is
    // deleted.
    if (pasted_ && destroying_) {
      // Kept: in the media folder after the paste, or where the failed copy left it.
    } else if (pasted_) {
      const std::string name(FenzLastPathComponent(target));
      screen_.loadFileList();
      screen_.selectName(q(name));
      screen_.renameFile(name);
    } else {
      unlink(target.c_str());
    }
  }
  pasted_ = false;
}

// ---------------------------------------------------------------- the sound-sharing service

void MediaShareController::exportSoundCloud() {
  soundCloud(SharingAction::kExport);
}

void MediaShareController::importSoundCloud() {
  soundCloud(SharingAction::kImport);
}

// Needs both a complete set of hooks and a main controller; the lack of either is logged once.
// Each action's panel is made once and kept for later use.
void MediaShareController::soundCloud(SharingAction action) {
  const SharingGateHooks& hooks = sharingGateHooks();
  if (!hooks.complete() || !main()) {
    if (!loggedNoService_) FenzLog("SoundCloud: the sound-sharing service is not part of this build yet");
    loggedNoService_ = true;
    return;
  }
  if (!panels_[action]) panels_[action] = hooks.makePanel(action, *main());
  if (!panels_[action]) return;
  if (hooks.isLoggedIn()) {
    runSharingAction(action);
    return;
  }
  // Noted before the login check, so an answer that comes back at once finds the action waiting.
  soundCloudSelector_ = action;
  hooks.checkLogin();
}

void MediaShareController::runSharingAction(SharingAction action) {
  SharingPanel* panel = panels_[action].get();
  if (!panel) return;
  // The panel's view exists before it is asked to read anything.
  QWidget* v = panel->panelView();
  panel->refresh();
  screen_.setInnerView(v);
}

void MediaShareController::continueAfterSoundCloudLogin() {
  // The waiting action is taken out whether or not the login worked, so an abandoned request
  // cannot start after some later login.
  const std::optional<SharingAction> waiting = soundCloudSelector_;
  soundCloudSelector_.reset();
  const SharingGateHooks& hooks = sharingGateHooks();
  if (waiting && hooks.complete() && hooks.isLoggedIn()) runSharingAction(*waiting);
}

}  // namespace fenz::media
