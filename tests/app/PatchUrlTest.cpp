#include <gtest/gtest.h>

#include <QByteArray>

#include "app/PatchUrl.h"
#include "common/PatchCodec.h"

namespace {

std::string escaped(const std::string& text) {
  const std::string coded = *compressStrToBase64(text.c_str());
  return QByteArray(coded.data(), static_cast<qsizetype>(coded.size())).toPercentEncoding().toStdString();
}

const std::string kProgram = "FenzSynth\t2.6\nProgramName\tWarm Pad\n";

TEST(PatchUrl, APatchUrlGivesItsNameAndItsDecodedText) {
  const std::string url = "fenzmidi://patch?name=Warm%20Pad___patch=" + escaped(kProgram);
  const auto p = fenz::parsePatchUrl(url);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name, "Warm%20Pad");  // offered as written
  EXPECT_EQ(p->programText, kProgram);
}

TEST(PatchUrl, UrlsWithoutAPatchOrWithADamagedOneGiveNothing) {
  const std::string good = escaped(kProgram);
  const char* cases[] = {"",
                         "fenzmidi://patch?name=x",
                         "fenzmidi://___patch=" /* no name= */,
                         "fenzmidi://name=x___patch=",
                         "fenzmidi://name=x___patch=%%%%",
                         "fenzmidi://name=x___patch=AAAA"};
  for (const char* c : cases) EXPECT_FALSE(fenz::parsePatchUrl(c)) << c;
  std::string cut = "fenzmidi://name=x___patch=" + good.substr(0, good.size() / 2);
  EXPECT_FALSE(fenz::parsePatchUrl(cut));
}

TEST(PatchUrl, ANameAfterThePatchMarkerIsAnEmptyName) {
  // The first "name=" follows "___patch=": there is no name range. What follows the end of the
  // compressed stream is ignored, so the patch itself still loads.
  // (The tail is two whole groups of four characters, as the decoder reads them.)
  const auto p = fenz::parsePatchUrl("fenzmidi://x___patch=" + escaped(kProgram) + "&name=ab");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name, "");
  EXPECT_EQ(p->programText, kProgram);
  const auto q = fenz::parsePatchUrl("fenzmidi://name=___patch=" + escaped(kProgram));
  ASSERT_TRUE(q);
  EXPECT_EQ(q->name, "");
}

}  // namespace
