// Pictures of the sound page and the patch-file list as the main screen shows them, on both
// families at 1x and 2x, into screenshots/app for people to look at: the page on its second page
// of a user bank with a UTF-8 title, its export sheet, the list with a name being typed, and the
// delete question. Each is checked for the part that must show.
#include <QImage>
#include <QLineEdit>

#include "app/screens/sound/PatchExport.h"
#include "app/screens/sound/SoundTestKit.h"
#include "ui/support/Screenshots.h"

namespace {

using namespace fenz;
using namespace fenz::test;

class SoundGallery : public SoundScreens {
 protected:
  // The main view as the window shows it; returns the 1x picture.
  QImage shoot(const std::string& name) {
    QImage first;
    for (int scale : {1, 2}) {
      const QImage img = renderAt(*main().view(), scale, Qt::black);
      const std::string path = screenshotPath(name, GetParam(), scale);
      EXPECT_TRUE(img.save(QString::fromStdString(path))) << path;
      if (scale == 1) first = img;
    }
    return first;
  }
  // Whether the picture differs from one colour inside r (so something is drawn there).
  static bool drawnIn(const QImage& img, const QRect& r) {
    const QRgb c = img.pixel(r.topLeft());
    for (int y = r.top(); y <= r.bottom(); y += 2)
      for (int x = r.left(); x <= r.right(); x += 2)
        if (img.pixel(x, y) != c) return true;
    return false;
  }
};

TEST_P(SoundGallery, TheSoundPageAndItsExportSheet) {
  rack().saveEditsToBank(44, kCafe, 0);
  SoundViewController* page = sounds();
  page->selectSound(44);  // User 1, page 2
  page->updateController();
  const QImage img = shoot("sounds");
  for (QWidget* w : {static_cast<QWidget*>(page->soundButton(0, 0)), static_cast<QWidget*>(page->emailLabel()),
                     static_cast<QWidget*>(page->importButton()), static_cast<QWidget*>(page->pageButton(2))})
    EXPECT_TRUE(drawnIn(img, QRect(w->mapTo(main().view(), QPoint(0, 0)), w->size()))) << w->objectName().toStdString();
  EXPECT_STREQ(page->soundButton(0, 0)->digiTitle(), kCafe);

  click(page->emailSoundButton());
  ASSERT_NE(page->exportSheet(), nullptr);
  shoot("sounds-export");
  QTest::keyClick(page->exportSheet(), Qt::Key_Escape);
}

TEST_P(SoundGallery, ThePatchListWhileANameIsTypedAndTheDeleteQuestion) {
  const char* names[] = {"Fat Saw Bass.fenz", "Caf\xc3\xa9 Nights.fenz", "Warm Pad.fenz", "Glass Pad.fenz",
                         "Acid Line.fenz",    "Deep Sub.fenz",           "Whistle.fenz",  "Ring Lead.fenz"};
  for (const char* n : names) writeBytes(media(n), *patch::encodePatch("x"));
  ITunesPatchViewController* list = patches();
  ASSERT_EQ(list->fileList().size(), 8u);
  const QImage img = shoot("patches");
  QWidget* well = list->view()->findChild<QWidget*>("listWell");
  ASSERT_NE(well, nullptr);
  EXPECT_TRUE(drawnIn(img, QRect(well->mapTo(main().view(), QPoint(0, 0)), well->size())));

  list->selectName("Warm Pad.fenz");
  click(list->renameButton());
  QLineEdit* field = list->listView()->nameViews()[static_cast<size_t>(list->listView()->selIdx())];
  field->setText("Warm Pad Evening");
  shoot("patches-renaming");
  field->clearFocus();

  list->selectName(names[1]);
  click(list->deleteButton());
  ASSERT_NE(list->deleteActionSheet(), nullptr);
  shoot("patches-delete");
  QTest::keyClick(list->deleteActionSheet(), Qt::Key_Escape);
}

INSTANTIATE_TEST_SUITE_P(Families, SoundGallery, testing::Values(ui::DeviceFamily::kTablet, ui::DeviceFamily::kPhone),
                         familyName);

}  // namespace
