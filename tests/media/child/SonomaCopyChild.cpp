// A second FenzSynth for the copy/paste kit's test: the whole program on a fresh install of its
// own (its own data and media folders), sharing only the user's runtime folder with the test. It
// takes the audio file it is given into its media folder, opens the Sonoma Pasteboard's copy tool
// on it from the Export menu, presses Copy and, once the copy is down, prints "copied <name>".
//
//   fenz_media_copy_child <pasteboard root> <audio file>
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/support/AppHarness.h"
#include "media/library/MediaViewController.h"
#include "media/share/MediaShareController.h"
#include "media/sonoma/SonomaCopyTool.h"
#include "ui/sheet/ActionSheet.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s PASTEBOARD_ROOT AUDIO_FILE\n", argv[0]);
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication qt(argc, argv);
  QApplication::setApplicationDisplayName(QStringLiteral("Second FenzSynth"));
  const std::string root = argv[1], source = argv[2];
  int status = 1;
  {
    fenz::test::AppHarness app(fenz::ui::DeviceFamily::kTablet);
    fenz::registerBuiltScreens();
    fenz::registerScreen(fenz::ScreenSlot::kMedia, [&](MainViewController& m) -> BaseViewController* {
      auto* screen = new MediaViewController(m);
      fenz::media::ShareServices s;
      s.pasteboardRoot = root;
      screen->share().setServices(s);
      return screen;
    });
    if (!app.start()) return 1;
    const std::string name = std::filesystem::path(source).filename();
    std::filesystem::create_directories(app.install.folders.mediaDir);
    std::filesystem::copy_file(source, app.install.folders.mediaDir + "/" + name);
    app.main().showMediaView(nullptr);
    auto* media = dynamic_cast<MediaViewController*>(app.main().screen(fenz::ScreenSlot::kMedia));
    if (!media) return 1;
    media->loadFileList();
    media->selectName(QString::fromStdString(name));
    media->exportFile(nullptr);
    ActionSheet* menu = media->share().openMenu();
    if (!menu) return 1;
    for (int i = 0; i < menu->numberOfButtons(); ++i)
      if (menu->buttonTitleAtIndex(i) == QStringLiteral("Sonoma Pasteboard")) menu->dismissWithButtonIndex(i);
    QCoreApplication::processEvents();
    fenz::media::SonomaCopyTool* tool = media->share().copyTool();
    if (!tool) return 1;
    bool done = false, ok = false;
    QObject::connect(tool, &fenz::media::SonomaCopyTool::copyFinished, [&](bool result) {
      done = true;
      ok = result;
    });
    tool->copy();
    if (fenz::test::runEventLoopUntil([&] { return done; }) && ok) {
      std::printf("copied %s\n", name.c_str());
      status = 0;
    } else {
      std::fprintf(stderr, "the copy failed: %s\n", tool->lastResult().c_str());
    }
    tool->done();
  }
  return status;
}
