// What sounds leaving the program are called and carry: the file name a title becomes, the
// escaped title of a mail, the two mails, and what the patch-file list lists and what a typed
// rename makes of a name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screens/sound/PatchExport.h"
#include "app/screens/sound/PatchListRules.h"
#include "common/PatchCodec.h"

namespace {

using namespace fenz::patch;

std::string decoded(const std::vector<unsigned char>& data) {
  const std::optional<std::string> text =
      uncompressBytesFromBase64(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  return text.value_or("<not a patch>");
}

TEST(PatchNames, ATitleBecomesOneVisibleFileName) {
  struct Case {
    const char* title;
    const char* file;
  } cases[] = {
      {"Warm Pad", "Warm Pad.fenz"},
      {"Caf\xc3\xa9", "Caf\xc3\xa9.fenz"},  // UTF-8 as it stands
      {"", "Untitled.fenz"},                // never the hidden ".fenz"
      {"...", "Untitled.fenz"},
      {"../x", "_x.fenz"},  // named safely, not refused
      {"a/b", "a_b.fenz"},
      {".hidden", "hidden.fenz"},
      {"tab\there", "tab_here.fenz"},
      {"Lead.fenz", "Lead.fenz.fenz"},  // a title is a title: the extension is added
  };
  for (const Case& c : cases) EXPECT_EQ(patchFileName(c.title), c.file) << c.title;
}

TEST(PatchNames, TheMailSpellsTheTitleWithPercentEscapes) {
  struct Case {
    const char* title;
    const char* escaped;
  } cases[] = {
      {"Warm Pad", "Warm%20Pad"}, {"Caf\xc3\xa9", "Caf%C3%A9"}, {"a/b", "a%2Fb"},   {"100%", "100%25"},
      {"x#y", "x%23y"},           {"A&B (v2)", "A&B%20(v2)"},   {"<b>", "%3Cb%3E"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(escapeTitleForMail(c.title), c.escaped) << c.title;
}

TEST(PatchNames, TheMailOfASound) {
  const std::optional<fenz::MailMessage> m = soundMail("Warm Pad & More", "bank header\nprogram text\n");
  ASSERT_TRUE(m);
  EXPECT_EQ(m->subject, "Warm%20Pad%20&%20More");
  EXPECT_TRUE(m->html);
  EXPECT_EQ(m->body,
            "<HTML><head></head><body><h4>Zive Rozor OREV</h4><p>Sound patch Warm%20Pad%20&amp;%20More</p></body>"
            "</HTML>");
  ASSERT_EQ(m->attachments.size(), 1u);
  EXPECT_EQ(m->attachments[0].fileName, "Warm%20Pad%20&%20More.fenz");
  EXPECT_EQ(m->attachments[0].mimeType, "binary/octet-stream");
  EXPECT_EQ(decoded(m->attachments[0].data), "bank header\nprogram text\n");
  // The attachment is the encoded text and nothing else.
  EXPECT_EQ(std::string(m->attachments[0].data.begin(), m->attachments[0].data.end()),
            *encodePatch("bank header\nprogram text\n"));

  const std::optional<fenz::MailMessage> untitled = soundMail("", "x");
  ASSERT_TRUE(untitled);
  EXPECT_EQ(untitled->attachments[0].fileName, "Untitled.fenz");
}

TEST(PatchNames, TheMailOfABankNamesEachSoundByItsTitle) {
  const fenz::MailMessage m = bankMail({{"Warm Pad", "one"}, {"Caf\xc3\xa9", "two"}, {"Warm Pad", "three"}});
  EXPECT_EQ(m.subject, "Zive Rozor OREV Bank");
  EXPECT_EQ(m.body, "<HTML><head></head><body><h4>Zive Rozor OREV Bank</h4></body></HTML>");
  EXPECT_TRUE(m.html);
  ASSERT_EQ(m.attachments.size(), 3u);
  const char* names[] = {"Warm Pad.fenz", "Caf\xc3\xa9.fenz", "Warm Pad.fenz"};
  const char* texts[] = {"one", "two", "three"};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(m.attachments[i].fileName, names[i]);
    EXPECT_EQ(m.attachments[i].mimeType, "binary/octet-stream");
    EXPECT_EQ(decoded(m.attachments[i].data), texts[i]);
  }
}

TEST(PatchList, ListsOnlyVisibleFilesWhoseExtensionIsFenz) {
  struct Case {
    const char* name;
    bool listed;
  } cases[] = {{"Warm Pad.fenz", true}, {"a.b.fenz", true}, {".fenz", false},  {".x.fenz", false},
               {"x.fenz.bak", false},   {"x.fenzx", false}, {"x.FENZ", false}, {"fenz", false},
               {"take.wav", false},     {"", false}};
  for (const Case& c : cases) EXPECT_EQ(isPatchFileName(c.name), c.listed) << c.name;
  EXPECT_EQ(nameStem("Warm.Pad.fenz"), "Warm.Pad");
  EXPECT_EQ(nameExtension("Warm.Pad.fenz"), "fenz");
  EXPECT_EQ(nameExtension(".hidden"), "");
  EXPECT_EQ(nameStem("plain"), "plain");
}

TEST(PatchList, ARenameKeepsTheExtensionAndRefusesASlash) {
  using Kind = Rename::Kind;
  struct Case {
    const char* typed;
    Kind kind;
    const char* newName;
  } cases[] = {
      {"Bass", Kind::kMove, "Bass.fenz"},
      {"Bass.txt", Kind::kMove, "Bass.fenz"},  // a typed extension gives way to the old one
      {"my.patch.v2", Kind::kMove, "my.patch.fenz"},
      {"Caf\xc3\xa9", Kind::kMove, "Caf\xc3\xa9.fenz"},
      {".hidden", Kind::kMove, "hidden.fenz"},  // never a hidden file
      {"Lead", Kind::kNothing, "Lead.fenz"},    // the same name: nothing to do
      {"Lead.fenz", Kind::kNothing, "Lead.fenz"},
      {"..", Kind::kNothing, "Lead.fenz"},  // nothing left of it: the old stem stays
      {"", Kind::kNothing, ""},
      {"a/b", Kind::kRefused, ""},
      {"../Lead", Kind::kRefused, ""},
  };
  for (const Case& c : cases) {
    const Rename r = renamedPatchName("Lead.fenz", c.typed);
    EXPECT_EQ(r.kind, c.kind) << c.typed;
    EXPECT_EQ(r.newName, c.newName) << c.typed;
    EXPECT_EQ(r.reason.empty(), c.kind != Kind::kRefused) << c.typed;
  }
}

}  // namespace
