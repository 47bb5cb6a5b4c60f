// fenzsynth: the synthesizer's window. "fenzsynth [--phone] [--midi alsa|jack|none] [FILE|URL]".
//
// Start-up order: the command line; the desktop session and the runtime folder, which Qt needs
// before it starts; the claim of this user's and data folder's one copy (a second
// start hands FILE|URL to the copy already running and ends); the settings with the main screen's
// table; the device family; the main-thread poster; the application delegate, which starts the
// log, shows the window and prepares the engine on a thread of its own. The end runs the other way: audio stops, the
// interface goes, then the rack and the audio manager.

#include <QApplication>
#include <QDir>
#include <QUrl>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/delegate/FenzSynthAppDelegate.h"
#include "app/device/MainDefaults.h"
#include "app/launch/CommandLine.h"
#include "app/launch/QuitSignals.h"
#include "app/launch/SingleInstance.h"
#include "app/launch/StartEnvironment.h"
#include "app/screens/ScreenRegistry.h"
#include "app/url/LocalPath.h"
#include "app/url/UrlRoute.h"
#include "common/FenzLog.h"
#include "common/FenzText.h"
#include "host/audio/AudioManager.h"
#include "host/rack/AudioRack.h"
#include "platform/PlatformLog.h"
#include "platform/folders/AppFolders.h"
#include "platform/folders/Folders.h"
#include "platform/main_thread/QtMainThreadPoster.h"
#include "platform/settings/Settings.h"
#include "ui/DeviceFamilyChoice.h"

int main(int argc, char** argv) {
  const auto processStart = std::chrono::steady_clock::now();
  QStringList args;
  // As the file system gives them: a file name need not be UTF-8.
  for (int i = 1; i < argc; ++i) args << fenz::localPathFromBytes(argv[i]);
  const fenz::CommandLine cl = fenz::parseCommandLine(args);
  if (cl.help) {
    std::fputs(fenz::commandLineUsage().toLocal8Bit().constData(), stdout);
    return 0;
  }
  if (cl.version) {
    std::printf("fenzsynth %s\n", FENZ_VERSION);
    return 0;
  }
  if (!cl.error.isEmpty()) {
    std::fprintf(stderr, "fenzsynth: %s; try --help\n", cl.error.toLocal8Bit().constData());
    return 2;
  }
  // Qt would abort with advice to reinstall the program; say what is missing instead.
  if (const std::optional<std::string> missing = fenz::missingDesktopSession(
          std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("QT_QPA_PLATFORM"))) {
    std::fprintf(stderr, "%s\n", missing->c_str());
    return 1;
  }
  fenz::prepareRuntimeFolderForQt();
  // What the platform layer reports (the audio output that opened, the MIDI service) belongs in the
  // program log with the rest.
  fenz::setPlatformLogSink([](const char* line) { FenzLog("%s", line); });

  QApplication::setApplicationName(QStringLiteral("FenzSynth"));
  QApplication::setApplicationDisplayName(QStringLiteral("FenzSynth"));
  QApplication::setDesktopFileName(QStringLiteral("fenzsynth"));
  QApplication app(argc, argv);

  const fenz::AppFolders folders = fenz::systemFolders();
  const QUrl launchUrl = cl.argument.isEmpty() ? QUrl() : fenz::urlFromArgument(cl.argument, fenz::currentWorkingDir());
  // One copy per user and data folder, settled before anything else is made: a second start hands
  // its argument to the first and ends, even when both start at the same moment.
  QString socketError;
  const std::optional<QString> serverName =
      fenz::SingleInstance::serverName(QString::fromStdString(folders.dataDir), &socketError);
  if (!serverName) {
    std::fprintf(stderr, "fenzsynth: no safe folder for the hand-off socket: %s\n",
                 FenzPrintable(socketError.toStdString()).c_str());
    return 1;
  }
  fenz::SingleInstance server;
  fenz::SingleInstance::HandOff handOff;
  switch (server.claimOrHandOff(*serverName, launchUrl.toString(QUrl::FullyEncoded), &handOff)) {
    case fenz::SingleInstance::Claim::kAnotherCopy: {
      const fenz::SingleInstance::Outcome outcome = fenz::SingleInstance::outcomeOf(handOff);
      if (!outcome.line.empty()) std::fprintf(stderr, "fenzsynth: %s\n", outcome.line.c_str());
      return outcome.exitStatus;
    }
    case fenz::SingleInstance::Claim::kFailed:
      std::fprintf(stderr, "fenzsynth: %s\n", FenzPrintable(server.errorString().toStdString()).c_str());
      return 1;
    case fenz::SingleInstance::Claim::kFirst:
      break;
  }

  const std::optional<std::string> resources = fenz::findResourceDir();
  if (!resources) {
    std::fprintf(stderr,
                 "fenzsynth: no resources (wave_0.bin) beside the program or in share/fenzsynth; "
                 "build it with cmake --build, or set FENZ_RESOURCE_DIR\n");
    return 1;
  }

  fenz::Settings& settings = fenz::Settings::createShared();
  fenz::registerMainScreenDefaults(settings);
  fenz::ui::setDeviceFamily(fenz::ui::chooseDeviceFamily(cl.phone, &settings));
  fenz::registerBuiltScreens();

  auto poster = std::make_unique<fenz::QtMainThreadPoster>();
  fenz::setMainThreadPoster(poster.get());

  FenzSynthAppDelegate::Options options;
  options.settings = &settings;
  options.folders = folders;
  options.resourceDir = *resources;
  if (const char* api = std::getenv("FENZ_AUDIO_API"); api && *api) options.output.api = api;
  options.midiService = cl.midi.toStdString();
  options.processStart = processStart;
  auto* delegate = new FenzSynthAppDelegate(std::move(options));

  server.setHandler([delegate](const QString& message, const fenz::SingleInstance::Reply& reply) {
    delegate->answerHandOff(message, reply);
  });
  fenz::QuitSignals quitSignals([delegate] { delegate->applicationWillTerminate([] { QCoreApplication::quit(); }); });

  delegate->didFinishLaunching(launchUrl);
  if (!server.listening())  // this copy is still the only one: a second start says it gets no answer
    FenzLog("No hand-off socket: %s", FenzPrintable(server.errorString().toStdString()).c_str());
  const int rc = app.exec();
  // A start from here on takes over once this copy has ended, rather than hand over to it.
  server.stopListening();
  server.setHandler({});

  delegate->waitForPreparation();  // a quit that would not wait may come while it runs
  if (AudioManager* m = AudioManager::sharedManager()) m->stopAudio();
  FenzSynthAppDelegate::destroyMidiHandlers();
  delete delegate;
  AudioRack::destroy();
  AudioManager::destroy();
  fenz::setMainThreadPoster(nullptr);
  poster.reset();
  FenzLog("FenzSynth ends");
  fenz::setPlatformLogSink(nullptr);
  FenzLogShutdown();
  fenz::Settings::destroyShared();
  return rc;
}
