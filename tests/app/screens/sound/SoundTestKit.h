#pragma once
// The sound page and the patch-file list on the whole application: the program's own screens
// registered, mail through a composer that keeps what it is given, the media folder and the log
// of a fresh install in a temporary folder. Both families.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/screens/sound/ITunesPatchViewController.h"
#include "app/screens/sound/SoundViewController.h"
#include "app/support/AppHarness.h"
#include "common/FenzLog.h"
#include "common/PatchCodec.h"
#include "platform/mail/MailComposer.h"
#include "ui/support/Families.h"

namespace fenz::test {

// Keeps every message; answers as told.
class FakeComposer final : public MailComposer {
 public:
  bool available = true;
  MailResult answer{MailOutcome::kHandedToMailClient, {}, {}};
  std::vector<MailMessage> sent;
  bool canSendMail() const override { return available; }
  MailResult send(const MailMessage& m) override {
    sent.push_back(m);
    return answer;
  }
};

inline std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

inline std::string decodePatch(const std::string& bytes) {
  return uncompressBytesFromBase64(std::string_view(bytes)).value_or("<not a patch>");
}

inline void click(QAbstractButton* b) {
  ASSERT_NE(b, nullptr);
  ASSERT_TRUE(b->isEnabled());
  QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, 5));
}

class SoundScreens : public testing::TestWithParam<ui::DeviceFamily> {
 protected:
  void SetUp() override {
    app = std::make_unique<AppHarness>(GetParam());
    app->options.mailComposer = &mail;
    registerBuiltScreens();
    ASSERT_TRUE(app->start());
    std::filesystem::create_directories(mediaDir());
  }
  void TearDown() override { app.reset(); }

  bool phone() const { return GetParam() == ui::DeviceFamily::kPhone; }
  MainViewController& main() { return app->main(); }
  AudioRack& rack() { return app->rack(); }
  const std::string& mediaDir() { return app->install.folders.mediaDir; }
  std::string media(const std::string& name) { return mediaDir() + "/" + name; }

  SoundViewController* sounds() {
    main().showSoundView(nullptr);
    return dynamic_cast<SoundViewController*>(main().screen(ScreenSlot::kSounds));
  }
  ITunesPatchViewController* patches() {
    main().showITunesView(nullptr);
    return dynamic_cast<ITunesPatchViewController*>(main().screen(ScreenSlot::kPatchFiles));
  }
  // The names of the regular files in the media folder, sorted.
  std::vector<std::string> mediaFiles() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(mediaDir()))
      if (e.is_regular_file()) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The program log so far.
  std::string log() {
    FenzLogFlush();
    return readBytes(app->install.folders.logDir + "/log.txt");
  }
  // Chooses an answer of the sheet now shown over the main view.
  void answerSheet(ActionSheet* sheet, const QString& title) {
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    for (int i = 0; i < sheet->numberOfButtons(); ++i)
      if (sheet->buttonTitleAtIndex(i) == title) {
        QTest::mouseClick(sheet->button(i), Qt::LeftButton, {}, sheet->button(i)->innerRect().center().toPoint());
        return;
      }
    FAIL() << "no button " << title.toStdString();
  }
  // Waits for a load of the patch-file list to end.
  bool loaded(ITunesPatchViewController* list) {
    return runEventLoopUntil([list] { return !list->isLoading(); }, 10.0);
  }

  FakeComposer mail;
  std::unique_ptr<AppHarness> app;
};

inline constexpr char kCafe[] = "Caf\xc3\xa9";
inline constexpr int kCutoff = 15;  // VcfCutOff, group 0

}  // namespace fenz::test
