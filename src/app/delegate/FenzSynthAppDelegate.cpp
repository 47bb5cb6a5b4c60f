/*
 * Runs the program from launch to quit: it builds the window, has the engine and sounds prepared
 * on a second thread, then joins screens, MIDI handlers and timers together. didFinishLaunching()
 * starts that thread and a timer; updatePrepare() polls the prepared_ mark, joins the thread, and
 * only then sets running_, opens the launch URL and starts MIDI. Opened files and links pass
 * through openURL(), which hands file reading and copying to workers_ and answers through a
 * callback. MIDI program changes and accessory buttons are brought to the main thread before they
 * touch a screen. Quitting goes through applicationWillTerminate() and pollSave(), which wait for
 * unfinished work up to a deadline.
 */
#include "app/delegate/FenzSynthAppDelegate.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QThread>
#include <QWidget>
#include <QWindowStateChangeEvent>
#include <typeinfo>
#include <utility>

#include "app/delegate/AccessoryControls.h"
#include "app/delegate/DiagnosticsReport.h"
#include "app/delegate/ProgramChange.h"
#include "app/device/DeviceClass.h"
#include "app/device/MainDefaults.h"
#include "app/device/MainSettings.h"
#include "app/launch/SingleInstance.h"
#include "app/main/GuiLog.h"
#include "app/main/MainViewController.h"
#include "app/url/MediaImport.h"
#include "app/url/PatchFile.h"
#include "app/url/PatchUrl.h"
#include "app/url/UrlRoute.h"
#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "common/MainThread.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "midi/accessory/AkaiMidiHandler.h"
#include "midi/accessory/Line6MidiHandler.h"
#include "midi/core/FenzMidiHandler.h"
#include "midi/core/RackMidiHost.h"
#include "midi/system/CoreMidiHandler.h"
#include "platform/folders/EnsureFolder.h"
#include "platform/mail/MailComposer.h"
#include "platform/midi_service/MidiServiceFactory.h"
#include "platform/settings/Settings.h"
#include "ui/DeviceFamily.h"
#include "ui/keyboard/KeyboardView.h"
#include "ui/kvz/KVZOpenURL.h"
#include "ui/kvz/KVZViewTree.h"
#include "ui/views/AboutViewController.h"
#include "ui/views/LoadView.h"
#include "ui/views/PrepareView.h"

namespace {

constexpr int kPrepareTimerMs = 50;
constexpr int kWheelsTimerMs = 40;
constexpr int kSavePollMs = 1000;
constexpr char kAlertTitle[] = "FenzSynth";

// Paths, links and error texts come from outside; they pass through here before logging so that no
// control character reaches the log or a terminal.
std::string printable(const QString& s) {
  return FenzPrintable(s.toStdString());
}

// Without an application object there is no main loop to post to, so the calling thread counts as
// the main one and the work runs directly.
bool onMainThread() {
  return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

FenzSynthAppDelegate::FenzSynthAppDelegate(Options options, QObject* parent)
    : QObject(parent), options_(std::move(options)), rotation_(fenz::ui::deviceFamily()) {
  // May still be null here: without an alerts object in the options, didFinishLaunching() makes
  // one once there is a window to put it over.
  alerts_ = options_.alerts;
  prepareTimer_.setInterval(kPrepareTimerMs);
  connect(&prepareTimer_, &QTimer::timeout, this, &FenzSynthAppDelegate::updatePrepare);
  diagnosticsTimer_.setInterval(fenz::kDiagnosticsIntervalMs);
  connect(&diagnosticsTimer_, &QTimer::timeout, this, [this] {
    if (AudioRack* rack = mainViewController_ ? mainViewController_->rack() : nullptr)
      fenz::logEngineDiagnostics(*rack);
    if (CoreMidiHandler* midi = CoreMidiHandler::sharedHandler()) midi->reportDroppedInput();
  });
  wheelsTimer_.setInterval(kWheelsTimerMs);
  connect(&wheelsTimer_, &QTimer::timeout, this, [this] {
    if (!mainViewController_) return;
    // Stands before the early return, so the playing keyboard is published on each 40 ms tick,
    // whether or not a wheel moved.
    mainViewController_->publishPlayingKeyboard();
    if (!fenz::takeWheelsChanged(mainViewController_->loopWorkState())) return;
    // The phone shows one screen at a time; the tablet keeps its perform family in view, and its
    // wheels stand on the perform screen (the X/Y pad fills the X/Y screen's area).
    if (fenz::ui::isPhone()) {
      // The cast gives null for a screen without wheels, which is then left alone.
      if (auto* wheels = dynamic_cast<fenz::WheelsScreen*>(mainViewController_->lastViewController()))
        wheels->updateWheels();
      return;
    }
    for (fenz::ScreenSlot slot : {fenz::ScreenSlot::kPerform, fenz::ScreenSlot::kKeys, fenz::ScreenSlot::kXY})
      if (auto* wheels = dynamic_cast<fenz::WheelsScreen*>(mainViewController_->screen(slot))) wheels->updateWheels();
  });
  KVZApplicationDelegate::setShared(this);
  fenz::setSharingClientSource([this] { return sharingServiceClient(); });
}

// The order matters. The preparation thread and the workers use this object and the main view
// controller, so both are finished before anything is deleted. The mapping source is taken back
// while midiHost_ still exists, because members are destroyed only after this body. The views are
// held by guarded pointers, so one that is already gone reads as null and its delete does nothing.
FenzSynthAppDelegate::~FenzSynthAppDelegate() {
  fenz::setSharingClientSource(nullptr);
  waitForPreparation();
  workers_.stopAndWait();  // a copy still running stops and removes its partial file
  FenzMidiHandler::setMappingSource(nullptr, nullptr, nullptr);
  KVZApplicationDelegate::setShared(nullptr);
  delete mainViewController_;
  delete loadView_.data();  // off the window since start-up ended
  delete prepareView_.data();
  delete window_.data();
}

PrepareView* FenzSynthAppDelegate::prepareView() const {
  return prepareView_.data();
}

// ---------------------------------------------------------------- launch

bool FenzSynthAppDelegate::didFinishLaunching(const QUrl& launchUrl) {
  // There is no older folder layout on Linux: the folders are the XDG ones from the first version.
  (void)fenz::ensureFolder(options_.folders.privateDir, fenz::kPrivateFolderMode);
  (void)fenz::ensureFolder(options_.folders.logDir, fenz::kPrivateFolderMode);
  // The log folder is created just above, before the log is started in it.
  FenzLogStart(options_.folders.logDir.c_str());
  FenzLog("FenzSynthAppDelegate:didFinishLaunchingWithOptions");
  // Kept until updatePrepare(): a patch link needs the rack, which preparation has yet to build.
  openUrl_ = launchUrl;

  const fenz::ui::FamilySize size = fenz::ui::familyWindowSize(fenz::ui::deviceFamily());
  auto* window = new QWidget;
  window_ = window;
  window->setWindowTitle(QStringLiteral("FenzSynth"));
  window->setObjectName(QStringLiteral("FenzSynthWindow"));
  window->setFixedSize(size.width, size.height);
  window->setAttribute(Qt::WA_OpaquePaintEvent);
  // The filter sees the window's close and minimise events; eventFilter() turns the first into a
  // quit request and the second into a save.
  window->installEventFilter(this);
  // Ctrl+Q quits as closing the window does.
  auto* quitKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), window);
  connect(quitKey, &QShortcut::activated, window, &QWidget::close);

  mainViewController_ = new MainViewController;
  fenz::PrepareEnvironment env;
  env.readers = options_.readers;
  env.settings = options_.settings;
  env.folders = options_.folders;
  env.resourceDir = options_.resourceDir;
  env.output = options_.output;
  env.makeOutput = options_.makeOutput;
  // Relaxed order is enough, as the number stands alone and no other data is published with it.
  env.setLoopWorkCycles = [](int n) { MidiHandler_LoopWork_Cycles.store(n, std::memory_order_relaxed); };
  mainViewController_->setPrepareEnvironment(std::move(env));
  // The render thread applies the parked MIDI values from the first callback on.
  mainViewController_->loopWorkState().applyParkedMidi = &MidiHandler::loopWork;
  mainViewController_->setMidiHooks(&FenzMidiHandler::initializeMappings,
                                    [](int note, int instrument) { return MidiHandler::isKeyOn(note, instrument); });
  mainViewController_->aboutViewController()->setDebugMappings(&MidiHandler::debugMappings);
  fenz::MailComposer* composer = options_.mailComposer;
  // A composer given in the options stays the caller's; only one made here is owned, through
  // ownMailComposer_.
  if (!composer) {
    ownMailComposer_ = fenz::makeSystemMailComposer(options_.folders);
    composer = ownMailComposer_.get();
  }
  mainViewController_->aboutViewController()->setMailComposer(composer);
  // The screens mail and load patch files as the application does; they alert through alerts().
  fenz::ScreenServices services;
  services.mailComposer = composer;
  services.loadPatchFile = [this](const QString& path, std::function<void(const QString&)> done) {
    loadPatchFromPath(path, std::move(done));
  };
  mainViewController_->setScreenServices(std::move(services));
  mainViewController_->aboutViewController()->setNotice([this](const QString& title, const QString& message) {
    // The check is needed because this callback is installed before alerts_ is certain to be set,
    // further down.
    if (alerts_) alerts_->show(fenz::Alert{title, message, {}, {}});
  });
  mainViewController_->view();

  prepareView_ = new PrepareView(window);
  prepareView_->setGeometry(0, 0, size.width, size.height);
  loadView_ = new LoadView(window);
  loadView_->setGeometry(size.width - 12, 0, 12, 40);
  loadView_->hide();
  window->show();
  windowShownAt_ = std::chrono::steady_clock::now();

  // Made only now because the boxes need the window as their parent. A recorder passed in the
  // options is used as it is and not owned.
  if (!alerts_) {
    ownAlerts_ = std::make_unique<fenz::MessageBoxAlerts>(window);
    alerts_ = ownAlerts_.get();
  }
  mainViewController_->setAlerts(alerts_);
  connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
      applicationDidBecomeActive();
    } else if (state == Qt::ApplicationInactive) {
      applicationWillResignActive();
    }
  });

  // Started after the environment, the hooks and the start-up picture are in place, since the
  // thread reads them without a lock. Anything preparation needs must be set above this line.
  prepareThread_ = std::thread([this] { prepareInThread(); });
  prepareTimer_.start();
  return true;
}

void FenzSynthAppDelegate::prepareInThread() {
  // The plain pointer stays good for the whole run: updatePrepare() and the destructor delete the
  // picture only after this thread has been joined.
  PrepareView* progress = prepareView_.data();
  if (progress) progress->setProgress(0.0f);
  mainViewController_->prepare(progress);
  if (progress) progress->setProgress(0.9f);
  // Every effect of preparation happens before the mark the main thread reads.
  prepared_.store(true, std::memory_order_release);
}

// Called every 50 ms on the main thread. Until the mark is set it only refreshes the start-up
// picture; the call that finds the mark set stops the timer, so everything below runs once. The
// acquire load pairs with the release store in prepareInThread() and makes the engine built there
// visible here.
void FenzSynthAppDelegate::updatePrepare() {
  if (prepareView_) prepareView_->update();
  if (!prepared_.load(std::memory_order_acquire)) return;
  prepareTimer_.stop();
  if (prepareThread_.joinable()) prepareThread_.join();
  if (prepareView_) prepareView_->setProgress(1.0f);
  MainViewController& main = *mainViewController_;
  KVZAddSubview(window_, main.view());
  main.view()->move(0, 0);
  // The controller mappings follow every program selection from here on.
  if (main.rack() && main.audioManager()) {
    // Needs both the rack and the audio manager. When either is missing midiHost_ stays null, and
    // startMidi() then does nothing.
    midiHost_ = std::make_unique<fenz::RackMidiHost>(*main.rack(), *main.audioManager());
    FenzMidiHandler::setMappingSource(
        midiHost_.get(), [this] { return mainViewController_->currentInstrument(); }, options_.settings);
  }

  // The stored program's selection sets the release limit, an arpeggiator program's keyboards and
  // the sounds screen's mark; a launch URL then works on that sound.
  main.selectProgram(main.currentPrgIdx(), main.currentInstrument());
  // From here handleOpenURL() accepts links and files, and saveState() stores the keyboard
  // positions.
  running_ = true;
  // Taken out of the member before it is opened, so the launch URL is handled once.
  const QUrl url = openUrl_;
  openUrl_ = QUrl();
  // A true answer means the route brings up its own screen, perhaps later: a patch file returns
  // true at once and shows the main screen when its read has finished. A refused link, a broken
  // one or a login redirect returns false, and the main screen is shown here.
  if (url.isEmpty() || !openURL(url)) main.showMainView();

  // Off the window, the view no longer has a parent to delete it, so the destructor does.
  if (loadView_) KVZRemoveFromSuperview(loadView_);
  // The main screen shows at once: the start-up picture goes without a pause.
  // Released and cleared at once (this runs from the start-up timer, not from the view's own
  // events), so nothing sees a start-up picture that is going.
  if (PrepareView* picture = prepareView_.data()) {
    prepareView_.clear();
    KVZRemoveFromSuperview(picture);
    delete picture;
  }
  if (loadView_) loadView_->startMonitoring();

  startMidi();

  diagnosticsTimer_.start();
  wheelsTimer_.start();
  logStartupTimes();
  emit mainScreenShown();
}

// Runs after preparation, because the handlers work on the rack through midiHost_. The channel
// loop comes last: it goes over the registered handlers, so those created above must exist by
// then.
void FenzSynthAppDelegate::startMidi() {
  MainViewController& main = *mainViewController_;
  if (!midiHost_) return;
  FenzMidiHandler::initializeMappings();
  CoreMidiHandler::sharedHandlerWithDelegate(this, *midiHost_,
                                             fenz::openMidiService(options_.midiService, CoreMidiHandler::kClientName));
  Line6MidiHandler::sharedHandlerWithDelegate(this, *midiHost_);
  AkaiMidiHandler::sharedHandlerWithDelegate(this, *midiHost_);
  main.rack()->initMidi();
  // A stored channel of 0 means omni. With 0 each handler gets channel 0 and omni on; with 5 it
  // gets channel 5 and omni off.
  const int channel = fenz::midiChannel(*options_.settings);
  for (MidiHandler* h : MidiHandler::getAllHandler()) {
    h->setActiveChannel(static_cast<int8_t>(channel));
    h->setIsOnmi(channel == 0);
  }
}

// Takes the handlers down in the reverse order of startMidi(). They were handed this object and
// the MIDI host, so call it while both still exist.
void FenzSynthAppDelegate::destroyMidiHandlers() {
  AkaiMidiHandler::destroyShared();
  Line6MidiHandler::destroyShared();
  CoreMidiHandler::destroyShared();
}

void FenzSynthAppDelegate::logStartupTimes() {
  using std::chrono::duration;
  const auto now = std::chrono::steady_clock::now();
  const auto& p = mainViewController_->prepared();
  // The window and main screen times count from the start of the process, while the engine, wave
  // table and bank times are lengths of single steps. The five numbers overlap and do not add up
  // to a total.
  FenzLog("Start-up: window %.0f ms, engine %.0f ms, wave tables %.0f ms, bank %.0f ms, main screen %.0f ms",
          duration<double, std::milli>(windowShownAt_ - options_.processStart).count(), p.engineSeconds * 1e3,
          p.wavesSeconds * 1e3, p.bankSeconds * 1e3, duration<double, std::milli>(now - options_.processStart).count());
}

// ---------------------------------------------------------------- life cycle

void FenzSynthAppDelegate::applicationWillResignActive() {
  FenzLog("FenzSynthAppDelegate:applicationWillResignActive");
  rotation_.resignActive();
}

void FenzSynthAppDelegate::applicationDidBecomeActive() {
  FenzLog("FenzSynthAppDelegate:applicationDidBecomeActive");
}

void FenzSynthAppDelegate::applicationDidEnterBackground() {
  // A desktop program goes on running when minimised; what it keeps is saved all the same.
  saveState();
}

// Asks to quit and returns at once; done runs when pollSave() finds nothing left to wait for or
// gives up. The first call fixes the callback and the deadline. A second call while waiting sets
// forceQuit_, which ends the wait, and its own callback is dropped in favour of the first.
void FenzSynthAppDelegate::applicationWillTerminate(std::function<void()> done) {
  if (quitting_) {
    // Asked again while waiting: the person wants out now.
    if (!quitDone_) return;
    forceQuit_ = true;
    pollSave();
    return;
  }
  quitting_ = true;
  quitDone_ = std::move(done);
  quitDeadline_ = std::chrono::steady_clock::now() + options_.quitWaitLimit;
  pollSave();
}

void FenzSynthAppDelegate::pollSave() {
  if (!quitDone_) return;  // quit already
  // The acquire load comes first: it makes the manager that preparation set visible here.
  const bool preparing = isPreparing();
  AudioManager* m = !preparing && mainViewController_ ? mainViewController_->audioManager() : nullptr;
  // Two kinds of work hold up the quit: a recording still being saved, and worker jobs such as a
  // media copy or a patch file being read.
  const bool saving = (m && m->isInBackgroundSave()) || workers_.busy();
  if (preparing || saving) {
    // The deadline is looked at only once per poll, so the quit can come up to about a second
    // after it. With a limit of 2.5 s the polls fall at about 0, 1, 2 and 3 s, and the one at 3 s
    // gives up.
    if (!forceQuit_ && std::chrono::steady_clock::now() < quitDeadline_) {
      // Wait on the main loop, which keeps the window answering, until the recording is written
      // (and preparation, which builds what is saved, has finished).
      QTimer::singleShot(kSavePollMs, this, [this] { pollSave(); });
      return;
    }
    FenzLog("Quitting without waiting any longer for %s",
            preparing ? "the start-up to finish" : "the files being written");
  }
  // During preparation nothing of the keyboards is shown yet, and the start-up thread still reads
  // the settings: there is nothing to save.
  if (!preparing) saveState();
  // The window may close now: quitting closes it, and must not be turned down by it.
  canClose_ = true;
  // The callback is moved out before it runs, so a poll timer still pending after a forced quit
  // finds quitDone_ empty and returns.
  if (std::function<void()> done = std::exchange(quitDone_, {})) done();
}

// Does nothing once updatePrepare() has joined the thread. A plain join could hang, as the thread
// may be waiting for a step that only this thread can run, so events are processed until the mark
// is set. The timer is stopped first; otherwise those events could run updatePrepare() and bring
// up the main screen during destruction.
void FenzSynthAppDelegate::waitForPreparation() {
  if (!prepareThread_.joinable()) return;
  prepareTimer_.stop();
  // Its interface steps wait for the main thread, whose loop may have ended already.
  while (!prepared_.load(std::memory_order_acquire)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // processEvents() returns as soon as the queue is empty; the pause keeps the loop from
    // spinning.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  prepareThread_.join();
}

void FenzSynthAppDelegate::saveState() {
  // Before running_ is set the keyboards have not been shown, so they have no position worth
  // storing; the settings are still written.
  if (running_ && mainViewController_) {
    for (KeyboardView* kb : {mainViewController_->keysView(), mainViewController_->dualKeysView()})
      if (kb) kb->saveVirtualPositionToDefaults();
  }
  if (options_.settings && !options_.settings->synchronize()) FenzLog("Cannot write the settings file");
}

void FenzSynthAppDelegate::applicationDidReceiveMemoryWarning() {
  FenzLog("applicationDidReceiveMemoryWarning!");
}

bool FenzSynthAppDelegate::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
  return rotation_.shouldAutorotate(orientation);
}

void FenzSynthAppDelegate::receivedRotate(int deviceOrientation) {
  // The phone does not follow device rotation here; on the tablet rotation_ decides whether the
  // main view has to turn.
  if (fenz::ui::isPhone()) return;
  FenzLog("FenzSynthAppDelegate::receivedRotate: %d", deviceOrientation);
  const fenz::Rotation::Turn t = rotation_.receivedRotate(deviceOrientation);
  if (t.setMainTransform && mainViewController_) mainViewController_->setTransformRight(t.right);
}

bool FenzSynthAppDelegate::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_.data()) {
    if (event->type() == QEvent::Close) {
      // Set by pollSave() just before it calls back, so the close that comes with quitting passes.
      // Until then a close is swallowed and becomes a quit request, and closing the window again
      // while that one waits forces the quit.
      if (canClose_) return QObject::eventFilter(watched, event);
      event->ignore();
      applicationWillTerminate([] { QCoreApplication::quit(); });
      return true;
    }
    if (event->type() == QEvent::WindowStateChange && window_->isMinimized()) applicationDidEnterBackground();
  }
  return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------- URLs and files

bool FenzSynthAppDelegate::handleOpenURL(const QUrl& url, OpenDone done) {
  // running_ covers the gap between the end of the preparation thread and updatePrepare(). When
  // declined here, done is not called; answerHandOff() relies on that to send its own reply.
  if (isPreparing() || !running_) {
    FenzLog("openURL %s declined: still starting", printable(url.toString(QUrl::FullyEncoded)).c_str());
    return false;
  }
  return openURL(url, std::move(done));
}

// Answers another start of the program, with one reply for each message. An empty message only
// asks for the window to be brought forward. Otherwise the reply is copied into the callback,
// because a file is read or copied on a worker and its result arrives after this function has
// returned.
void FenzSynthAppDelegate::answerHandOff(const QString& message, const std::function<void(const QString&)>& reply) {
  if (message.isEmpty()) {
    if (QWidget* w = window()) {
      w->showNormal();
      w->raise();
      w->activateWindow();
    }
    reply(QString::fromLatin1(fenz::SingleInstance::kShown));
    return;
  }
  const bool taken = handleOpenURL(fenz::urlFromHandOff(message), [reply](const QString& failure) {
    reply(failure.isEmpty() ? QString::fromLatin1(fenz::SingleInstance::kOpened)
                            : fenz::SingleInstance::refusedReply(failure));
  });
  // A false result alone does not call for a reply: a refused link also returns false, but
  // openURL() has already answered it through the callback. Only a link declined during start-up
  // is still unanswered.
  if (!taken && (isPreparing() || !running_)) reply(QString::fromLatin1(fenz::SingleInstance::kStarting));
}

// Two results leave here. The return value says whether the route takes care of the screen, and
// done reports the outcome, with an empty text for success. For a file the return value is true
// before anything has been read, so a failure shows only in done.
bool FenzSynthAppDelegate::openURL(const QUrl& url, OpenDone done) {
  const fenz::UrlRoute route = fenz::routeUrl(url);
  // The login redirect carries the service's one-time code: its query stays out of the log.
  const QUrl shown = route.action == fenz::UrlAction::kLoginRedirect ? url.adjusted(QUrl::RemoveQuery) : url;
  FenzLog("openURL %s", printable(shown.toString(QUrl::FullyEncoded)).c_str());
  MainViewController& main = *mainViewController_;
  // Holds done by reference and serves only the branches that end before this function returns.
  // The two file branches move done away, so finish() must not be called after them.
  auto finish = [&done](const QString& failure = {}) {
    if (done) done(failure);
  };
  switch (route.action) {
    case fenz::UrlAction::kLoadPatchFile:
      loadPatchFromPath(route.path, [this, done = std::move(done)](const QString& failure) {
        mainViewController_->showMainView();
        if (done) done(failure);
      });
      return true;
    case fenz::UrlAction::kImportMedia:
      importMedia(route.path, std::move(done));
      return true;
    case fenz::UrlAction::kLoginRedirect:
      if (fenz::SharingServiceClient* client = sharingServiceClient()) {
        client->handleRedirect(url);
        finish();
      } else {
        finish(QStringLiteral("the sound-sharing service is not part of this build"));
      }
      // False even when the client took the redirect: a login brings up no screen of its own here.
      return false;
    case fenz::UrlAction::kBadLink:
      showAlert(QStringLiteral("Cannot open the link"), route.reason);
      finish(route.reason);
      return false;
    case fenz::UrlAction::kRefuse:
      finish(QStringLiteral("FenzSynth opens files and fenzmidi: links, not this"));
      return false;
    case fenz::UrlAction::kCopyPasteReturn:
      if (fenz::ui::isTablet()) main.showMainView();
      main.showMediaView(this);
      main.importSonomaPasteboard();
      finish();
      return true;
    case fenz::UrlAction::kPatchUrl: {
      QString failure;
      // Loaded directly rather than on a worker, since the patch text is in the link itself and no
      // file is read.
      const bool loaded = loadPatchFromURL(url, &failure);
      finish(failure);
      return loaded;
    }
  }
  return false;
}

void FenzSynthAppDelegate::importMedia(const QString& path, OpenDone done) {
  // The copy of a large file takes a while: MIDI notes for the playing keyboard must not queue
  // behind it on the main thread.
  const QString mediaDir = QString::fromStdString(options_.folders.mediaDir);
  // The flag belongs to workers_ and is passed by pointer, so that stopAndWait() can interrupt a
  // copy under way. The job otherwise works on its own copies of the paths and touches no member
  // of this object.
  const std::atomic<bool>* stop = &workers_.stopping();
  workers_.run<fenz::MediaImportResult>(
      [path, mediaDir, stop] {
        return fenz::importIntoMediaFolder(path, mediaDir, {stop, {}});
      },
      [this, path, done = std::move(done)](const fenz::MediaImportResult& r) {
        if (!r.ok) {
          FenzLog("Error importing media file: %s", printable(r.error).c_str());
          const QString message = QStringLiteral("\u201C%1\u201D could not be copied into the media folder: %2.")
                                      .arg(QFileInfo(path).fileName(), r.error);
          showAlert(QStringLiteral("Cannot import a file"), message);
          if (done) done(message);
          return;
        }
        MainViewController& main = *mainViewController_;
        if (fenz::ui::isTablet()) main.showMainView();
        main.showMediaView(this);
        // The name comes from copyPath, the file now in the media folder, not from the path that
        // was opened.
        main.selectName(QFileInfo(r.copyPath).fileName());
        if (done) done({});
      });
}

// Brings what depends on the current sound back in line after a patch text has gone to the rack:
// held notes, the keyboards, the key map and the engine's settings.
void FenzSynthAppDelegate::afterPatchLoad() {
  MainViewController& main = *mainViewController_;
  main.releaseHold();
  main.updateKeyboards();
  main.loadKeyMapFromLastEdits();
  main.adjustEngineToHardwareAndParams();
}

bool FenzSynthAppDelegate::loadPatchFromURL(const QUrl& url, QString* failureText) {
  MainViewController& main = *mainViewController_;
  const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
  const std::optional<fenz::PatchUrl> patch = fenz::parsePatchUrl(text);
  // The starting value is what gets reported when the link holds no readable patch or there is no
  // rack; otherwise the rack's own status replaces it.
  fenz::PatchFailure failure = fenz::PatchFailure::kNotEncoded;
  if (patch && main.rack())
    failure = fenz::failureOf(main.rack()->setProgramCoding(patch->programText, main.currentInstrument()));
  afterPatchLoad();
  if (failure != fenz::PatchFailure::kNone) {
    const QString message = fenz::patchFailureMessage(failure, QString());
    showAlert(QStringLiteral("Cannot load the sound"), message);
    if (failureText) *failureText = message;
    return false;
  }
  const QString name = QString::fromStdString(patch->name);
  if (fenz::ui::isTablet()) {
    main.showMainView();
    main.showSaveView(this);
  } else {
    main.showEditView(this);
  }
  // Comes after the save or edit screen has been shown. The name still has its percent escapes, as
  // parsePatchUrl() leaves them in.
  main.saveName(name);
  return true;
}

void FenzSynthAppDelegate::loadPatchFromPath(const QString& path, OpenDone done) {
  // Off the main thread: the file may sit on a slow disk, and the main thread must keep answering
  // the hand-off, SIGTERM and the MIDI notes queued for the keyboard meanwhile.
  workers_.run<fenz::PatchText>([path] { return fenz::readPatchFile(path); },
                                [this, path, done = std::move(done)](const fenz::PatchText& patch) {
                                  const QString failure = applyPatchFile(path, patch);
                                  if (done) done(failure);
                                });
}

// Second half of loadPatchFromPath(), run with the worker's result. The reader's failure stands
// when there is no text; when there is one, the rack's status replaces it. Returns an empty text
// for success or the message already shown to the user, which the caller passes on to done.
QString FenzSynthAppDelegate::applyPatchFile(const QString& path, const fenz::PatchText& patch) {
  MainViewController& main = *mainViewController_;
  fenz::PatchFailure failure = patch.failure;
  if (patch.text && main.rack())
    failure = fenz::failureOf(main.rack()->setProgramCoding(*patch.text, main.currentInstrument()));
  if (failure != fenz::PatchFailure::kNone) {
    FenzLog("Cannot load the patch file %s%s%s", printable(path).c_str(), patch.detail.isEmpty() ? "" : ": ",
            printable(patch.detail).c_str());
    const QString message = fenz::patchFailureMessage(failure, QFileInfo(path).fileName(), patch.detail);
    showAlert(QStringLiteral("Cannot load the sound"), message);
    return message;
  }
  afterPatchLoad();
  return {};
}

void FenzSynthAppDelegate::showAlert(const QString& title, const QString& message) {
  // Without buttons or a callback this is a notice, so MessageBoxAlerts counts repeats under the
  // same title into one box. An empty title becomes the program's name.
  if (alerts_) alerts_->show({title.isEmpty() ? QString::fromLatin1(kAlertTitle) : title, message, {}, nullptr});
}

void FenzSynthAppDelegate::guiLog(const QString& text) {
  // The text goes in as an argument, not as the format, so a percent sign in it is printed as it
  // stands.
  FenzGuiLog("%s", text.toUtf8().constData());
}

// ---------------------------------------------------------------- MIDI

void FenzSynthAppDelegate::keyOn(int64_t time, uint16_t key, float velocity, int performer) {
  // Notes go straight to the router on the calling thread, without a detour through the main loop;
  // with no router they are dropped.
  if (fenz::NoteRouter* r = mainViewController_->noteRouter()) r->keyOn(time, key, velocity, performer);
}

void FenzSynthAppDelegate::keyOff(int64_t time, uint16_t key, int performer) {
  if (fenz::NoteRouter* r = mainViewController_->noteRouter()) r->keyOff(time, key, performer);
}

void FenzSynthAppDelegate::didProgramChange(int program, int instrument) {
  // Program and instrument are packed into one number for the trip to the main thread, where
  // selectProgramForTimbre() unpacks it. The selection changes screens, so it must not run on the
  // thread that delivered the MIDI message.
  const int number = fenz::encodeProgramChange(program, instrument);
  fenz::postToMainThread([this, number] { selectProgramForTimbre(number); });
}

void FenzSynthAppDelegate::selectProgramForTimbre(int number) {
  // Gives none for a number that stands for no program; it is logged and the current sound stays.
  const std::optional<fenz::ProgramChoice> c = fenz::decodeProgramChange(number);
  if (!c) {
    FenzLog("Program change %d refused: no such program", number);
    return;
  }
  mainViewController_->setCurrentPrgIdx(c->program);
  mainViewController_->selectProgram(c->program, c->instrument);
}

bool FenzSynthAppDelegate::wantsController(int controller, int value, MidiHandler* handler, int instrument) {
  // The null test comes first because typeid on a dereferenced null pointer throws. The comparison
  // is for the exact class, so a class derived from AkaiMidiHandler would not match.
  return wantsAccessoryController(controller, value, handler && typeid(*handler) == typeid(AkaiMidiHandler),
                                  instrument);
}

// True means the controller is used up here and must not reach the sound. Controllers from other
// handlers, for another instrument or without an action return false and stay ordinary ones.
bool FenzSynthAppDelegate::wantsAccessoryController(int controller, int value, bool fromAkai, int instrument) {
  if (!fromAkai || instrument != mainViewController_->currentInstrument()) return false;
  const std::optional<fenz::AccessoryAction> action = fenz::accessoryActionFor(controller, fenz::ui::deviceFamily());
  if (!action) return false;
  // A button's release is used up without acting: 127 followed by 0 runs the action once, and
  // neither value reaches the sound.
  if (value < 1) return true;
  const int a = static_cast<int>(*action);
  // Actions change screens, so they run at once on the main thread and are posted there from any
  // other.
  if (onMainThread()) {
    runAccessoryAction(a);
  } else {
    fenz::postToMainThread([this, a] { runAccessoryAction(a); });
  }
  return true;
}

void FenzSynthAppDelegate::runAccessoryAction(int a) {
  MainViewController& main = *mainViewController_;
  // Steps around the ends of the program list: from 223 a step of 1 gives 0, and from 0 a step of
  // -1 gives 223. The instrument stays the same.
  auto stepProgram = [&main](int delta) {
    const int p = fenz::steppedProgram(main.currentPrgIdx(), delta);
    main.setCurrentPrgIdx(p);
    main.selectProgram(p, main.currentInstrument());
  };
  switch (static_cast<fenz::AccessoryAction>(a)) {
    case fenz::AccessoryAction::kShowPerform:
      main.showPerformView(this);
      break;
    case fenz::AccessoryAction::kShowAmp:
      main.showAmp(this);
      break;
    case fenz::AccessoryAction::kTapeRecord:
      main.showTapeView(this);
      main.tapeRecord(this);
      break;
    case fenz::AccessoryAction::kTapePlay:
      main.showTapeView(this);
      main.tapePlay(this);
      break;
    case fenz::AccessoryAction::kShowEdit:
      main.showEditView(this);
      break;
    case fenz::AccessoryAction::kShowFilter:
      main.showFilter(this);
      break;
    case fenz::AccessoryAction::kNextProgram:
      stepProgram(1);
      break;
    case fenz::AccessoryAction::kPreviousProgram:
      stepProgram(-1);
      break;
  }
}

bool FenzSynthAppDelegate::doesUseVelocityForHandler(MidiHandler*, int instrument) {
  // The keyboard's velocity setting applies only to the instrument it plays; the others always
  // take velocity.
  if (instrument != mainViewController_->currentInstrument()) return true;
  return mainViewController_->playingKeyboardUsesVelocity();
}

int FenzSynthAppDelegate::getPerformerIdxForHandler(MidiHandler*, int instrument) {
  return mainViewController_->getPerformerIdxForTimbre(instrument);
}

bool FenzSynthAppDelegate::mayConnectSource(const fenz::MidiEndpoint*, int, MidiHandler*) {
  return true;
}

bool FenzSynthAppDelegate::mayConnectDestination(const fenz::MidiEndpoint*, int, MidiHandler* handler) {
  return mayConnectDestinationFor(handler && typeid(*handler) == typeid(Line6MidiHandler));
}

bool FenzSynthAppDelegate::mayConnectDestinationFor(bool fromLine6) const {
  // Only the Line6 handler's output depends on speed: at 599 MHz it is turned down, at 600 MHz
  // allowed. A machine whose speed could not be read counts as 1000 MHz and so connects.
  return !fromLine6 || mainViewController_->cpuSpeed() >= fenz::kFastDeviceMHz;
}

// ---------------------------------------------------------------- the sound-sharing service

fenz::SharingServiceClient* FenzSynthAppDelegate::sharingServiceClient() {
  // Made on first use and kept. Without a factory the lack is logged once, though each call looks
  // again, so a factory set later is still picked up. Callers must expect null.
  if (!sharingClient_) {
    if (!fenz::sharingClientFactory()) {
      if (!noSharingClientLogged_) FenzLog("sharingServiceClient: the sound-sharing service is not part of this build");
      noSharingClientLogged_ = true;
      return nullptr;
    }
    sharingClient_ = fenz::sharingClientFactory()(*this);
  }
  return sharingClient_.get();
}

void FenzSynthAppDelegate::authorizationPageReady(const QUrl& page) {
  FenzLog("SoundCloud authorization page ready");
  authURL_ = page;
  // The button and the callback keep this from being a notice, so it is not merged with another
  // alert. The page address waits in authURL_ for the answer: pressing the button opens it,
  // closing the box gives -1 and opens nothing, and both clear it.
  alerts_->show({QStringLiteral("SoundCloud Authentication"),
                 QStringLiteral("The application will launch the SoundCloud website to allow you to authorize it."),
                 {QStringLiteral("Launch")},
                 [this](int button) {
                   if (button != -1 && !authURL_.isEmpty()) KVZOpenURL(authURL_);
                   authURL_ = QUrl();
                 }});
}

void FenzSynthAppDelegate::authenticated() {
  FenzLog("SoundCloud authenticated");
  mainViewController_->continueAfterSoundCloudLogin();
}

void FenzSynthAppDelegate::authenticationRemoved() {
  FenzLog("SoundCloud authentication removed");
}

void FenzSynthAppDelegate::noAccessToken(const QString& error) {
  FenzLog("SoundCloud no access token: %s", printable(error).c_str());
  alerts_->show({QStringLiteral("SoundCloud Failure"), error, {QStringLiteral("Continue")}, nullptr});
  // The alert does not block, so this runs while it is still up. What was waiting for the login
  // goes on without a token too.
  mainViewController_->continueAfterSoundCloudLogin();
  mainViewController_->updateMediaController();
}
