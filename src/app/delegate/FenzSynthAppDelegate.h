#pragma once
// The application's delegate: start-up, the life cycle, every file and URL opened in the program,
// the login callbacks of the sound-sharing service, and the answers every MIDI input handler asks
// for.
//
// Start-up (didFinishLaunching): the folders and the log, the window with the start-up picture,
// the main screen's preparation on a thread of its own, and a 0.05 s timer that, once preparation
// has finished, shows the main screen, replays the URL the program was started with (after the
// current program's selection), starts MIDI and applies the stored channel. While preparation
// runs, an open request is answered false and not kept.
//
// Life cycle on a desktop: closing the window quits; quitting waits for a WAVE file still being
// written, a file being copied into the media folder and for preparation (polled by a main-loop
// timer), then saves both keyboards' positions
// and the settings. The wait is bounded: a second quit request, or the wait limit, quits anyway.
// The window gaining and losing focus are the become-active and resign-active events; minimising
// it is entering the background.
//
// Threads: everything runs on the main thread except the note, velocity, performer and program
// questions of the MIDI handlers, which come on their input threads and read only atomics and the
// rack (the program change is posted to the main thread), and the reading of an opened patch file
// and the copy of an imported one, which run on a worker thread and report back on the main thread.

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "app/delegate/Alerts.h"
#include "app/delegate/Rotation.h"
#include "app/delegate/SharingService.h"
#include "app/delegate/WorkerQueue.h"
#include "app/device/Preparation.h"
#include "app/url/PatchFile.h"
#include "midi/core/MidiDelegate.h"
#include "midi/core/MidiHost.h"
#include "ui/kvz/KVZApplicationDelegate.h"

class LoadView;
class MainViewController;
class PrepareView;

namespace fenz {
class MailComposer;
class Settings;
}  // namespace fenz

class FenzSynthAppDelegate : public QObject,
                             public KVZApplicationDelegate,
                             public MidiDelegate,
                             public fenz::SharingLoginDelegate {
  Q_OBJECT

 public:
  struct Options {
    fenz::Settings* settings = nullptr;  // with the main screen's table registered; must be set
    fenz::AppFolders folders;
    std::string resourceDir;
    fenz::AudioOutputSettings output;
    std::function<std::unique_ptr<fenz::AudioOutput>()> makeOutput;  // tests: a manual output
    fenz::DeviceReaders readers = fenz::systemDeviceReaders();
    // The MIDI service: "alsa", "jack", "none", or empty for the first that opens.
    std::string midiService;
    // Where the user is told of problems; null: message boxes over the window.
    fenz::Alerts* alerts = nullptr;
    // What the About page's log report is mailed with; null: the system's (xdg-email).
    fenz::MailComposer* mailComposer = nullptr;
    // When the process started, for the start-up times in the log.
    std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();
    // How long quitting waits for a WAVE file being written or for preparation.
    std::chrono::milliseconds quitWaitLimit{30000};
  };

  explicit FenzSynthAppDelegate(Options options, QObject* parent = nullptr);
  ~FenzSynthAppDelegate() override;

  // ---- life cycle
  // Starts the program; launchUrl (may be empty) is replayed once the main screen shows.
  bool didFinishLaunching(const QUrl& launchUrl);
  void applicationWillResignActive();
  void applicationDidBecomeActive();
  void applicationDidEnterBackground();
  // Waits for a recording being written, saves the keyboards and the settings, then calls done
  // (QCoreApplication::quit in the program). A request while one waits quits without waiting any
  // longer (the first request's done runs), as does the wait limit.
  void applicationWillTerminate(std::function<void()> done);
  // Ends the preparation thread, running its interface steps meanwhile; before audio stops at the
  // end, since preparation may still start it.
  void waitForPreparation();
  void applicationDidReceiveMemoryWarning();
  bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const override;
  void receivedRotate(int deviceOrientation);
  int orientation() const { return rotation_.orientation(); }

  bool isPreparing() const { return !prepared_.load(std::memory_order_acquire); }
  bool isRunning() const { return running_; }

  // ---- URLs and files
  // What became of an opened URL, once that is known (on the main thread): empty when it worked,
  // else why not, in words for the person who asked.
  using OpenDone = std::function<void(const QString& failure)>;
  // A request from outside: false while preparation runs (declined, not kept; done is not called).
  bool handleOpenURL(const QUrl& url, OpenDone done = {});
  // True when a screen was shown for the URL, also for a file that failed (the alert says so);
  // done learns whether it worked.
  bool openURL(const QUrl& url, OpenDone done = {});
  bool loadPatchFromURL(const QUrl& url, QString* failure = nullptr);
  // Reads the patch file on the worker and loads it on the main thread; done learns whether it
  // loaded (when not, the alert is shown). Only a regular file is read: a FIFO or a device of that
  // name is refused without blocking anything.
  void loadPatchFromPath(const QString& path, OpenDone done = {});
  // Answers a second start (the hand-off's handler): message is its URL, or empty to bring the
  // window forward; reply gets SingleInstance's answer once the outcome is known.
  void answerHandOff(const QString& message, const std::function<void(const QString&)>& reply);

  // ---- logging: a line to the program log and the on-screen log
  void guiLog(const QString& text);

  // ---- MIDI (MidiDelegate: the answers every handler asks for)
  void keyOn(int64_t time, uint16_t key, float velocity, int performer) override;
  void keyOff(int64_t time, uint16_t key, int performer) override;
  void didProgramChange(int program, int instrument) override;
  bool wantsController(int controller, int value, MidiHandler* handler, int instrument) override;
  bool doesUseVelocityForHandler(MidiHandler* handler, int instrument) override;
  int getPerformerIdxForHandler(MidiHandler* handler, int instrument) override;
  bool mayConnectSource(const fenz::MidiEndpoint* endpoint, int port, MidiHandler* handler) override;
  bool mayConnectDestination(const fenz::MidiEndpoint* endpoint, int port, MidiHandler* handler) override;
  // The same, by what the handler is: fromAkai, exactly the Akai accessory's handler; fromLine6,
  // exactly the Line 6 interface's, which slow machines do not feed.
  bool wantsAccessoryController(int controller, int value, bool fromAkai, int instrument);
  bool mayConnectDestinationFor(bool fromLine6) const;
  // The posted program change, on the main thread.
  void selectProgramForTimbre(int number);
  // The handlers made at start-up (the system client, Line 6, Akai), ended at the end.
  static void destroyMidiHandlers();

  // ---- the sound-sharing service
  // The one client, made by the registered factory on first use (also what sharedSharingClient
  // answers while the delegate lives); null, said once in the log, when none is registered.
  fenz::SharingServiceClient* sharingServiceClient();
  void authorizationPageReady(const QUrl& page) override;
  void authenticated() override;
  void authenticationRemoved() override;
  void noAccessToken(const QString& error) override;

  // ---- parts
  QWidget* window() const { return window_; }
  MainViewController* mainViewController() const { return mainViewController_; }
  PrepareView* prepareView() const;
  const std::string& documentsPath() const { return options_.folders.mediaDir; }
  const std::string& fenzPrivatePath() const { return options_.folders.privateDir; }

 signals:
  // The main screen is in the window and preparation has ended.
  void mainScreenShown();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void prepareInThread();
  void updatePrepare();
  void showAlert(const QString& title, const QString& message);
  void runAccessoryAction(int action);
  void afterPatchLoad();
  // Loads what readPatchFile gave into the current sound: empty, or the failure's message (shown).
  QString applyPatchFile(const QString& path, const fenz::PatchText& patch);
  void saveState();
  void pollSave();
  void logStartupTimes();
  void startMidi();
  void importMedia(const QString& path, OpenDone done);

  Options options_;
  std::unique_ptr<fenz::Alerts> ownAlerts_;
  fenz::Alerts* alerts_ = nullptr;
  QPointer<QWidget> window_;
  MainViewController* mainViewController_ = nullptr;
  QPointer<PrepareView> prepareView_;
  QPointer<LoadView> loadView_;
  std::thread prepareThread_;
  std::atomic<bool> prepared_{false};
  bool running_ = false;
  bool quitting_ = false;
  bool forceQuit_ = false;
  std::function<void()> quitDone_;
  std::chrono::steady_clock::time_point quitDeadline_;
  bool canClose_ = false;
  QTimer prepareTimer_;
  QTimer diagnosticsTimer_;
  QTimer wheelsTimer_;
  QUrl openUrl_;
  fenz::Rotation rotation_;
  std::unique_ptr<fenz::SharingServiceClient> sharingClient_;
  bool noSharingClientLogged_ = false;
  std::unique_ptr<MidiHost> midiHost_;
  std::unique_ptr<fenz::MailComposer> ownMailComposer_;
  // Declared last, so it ends first: what still runs there reports back to the parts above.
  fenz::WorkerQueue workers_;
  QUrl authURL_;
  std::chrono::steady_clock::time_point windowShownAt_;
};
