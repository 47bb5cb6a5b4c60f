#include <gtest/gtest.h>

#include <fstream>

#include "app/url/LocalPath.h"
#include "app/url/UrlRoute.h"
#include "support/TempDir.h"

namespace {

using fenz::UrlAction;

TEST(UrlRoute, TheDispatchTable) {
  struct Case {
    const char* url;
    UrlAction action;
  } cases[] = {
      {"file:///home/u/Warm%20Pad.fenz", UrlAction::kLoadPatchFile},
      {"file:///home/u/bank.fenzbank", UrlAction::kLoadPatchFile},  // alike on both families
      {"file:///home/u/take.wav", UrlAction::kImportMedia},
      {"file:///home/u/noextension", UrlAction::kImportMedia},
      {"fenzmidi://audiocopy?source=x", UrlAction::kCopyPasteReturn},
      {"fenzmidi://patch?name=a___patch=b", UrlAction::kPatchUrl},
      {"fenzmidi:name=a___patch=b", UrlAction::kPatchUrl},
      {"fenzmidi-oa2://oauth?code=123", UrlAction::kLoginRedirect},
      {"https://example.org/x.fenz", UrlAction::kRefuse},
      {"mailto:someone@example.org", UrlAction::kRefuse},
  };
  for (const Case& c : cases) EXPECT_EQ(fenz::routeUrl(QUrl(c.url)).action, c.action) << c.url;
  EXPECT_EQ(fenz::routeUrl(QUrl("file:///home/u/Warm%20Pad.fenz")).path, "/home/u/Warm Pad.fenz");
}

TEST(UrlRoute, CommandLineArgumentsBecomeUrls) {
  fenz::test::TempDir dir;
  dir.touch("some.fenz");
  const QString cwd = QString::fromStdString(dir.path());
  EXPECT_EQ(fenz::urlFromArgument("some.fenz", cwd), QUrl::fromLocalFile(cwd + "/some.fenz"));
  EXPECT_EQ(fenz::urlFromArgument(cwd + "/some.fenz", "/"), QUrl::fromLocalFile(cwd + "/some.fenz"));
  EXPECT_EQ(fenz::urlFromArgument("fenzmidi://patch?name=x", cwd).scheme(), "fenzmidi");
  EXPECT_TRUE(fenz::urlFromArgument("missing.wav", cwd).isLocalFile());
  // A name that begins with ":" is a file in the working folder like any other.
  dir.touch(":take.wav");
  EXPECT_EQ(fenz::routeUrl(fenz::urlFromArgument(":take.wav", cwd)).path, cwd + "/:take.wav");
}

// Whatever begins with the program's scheme is a link: one the strict check refuses is refused as
// damaged, its text shortened and escaped, even where the working folder holds a file of that name.
TEST(UrlRoute, ADamagedLinkIsRefusedAndNeverTakenAsAFile) {
  fenz::test::TempDir dir;
  const QString cwd = QString::fromStdString(dir.path());
  const std::string longName(200, 'n');
  struct Case {
    std::string argument;
    const char* shown;  // what the reason quotes
  } cases[] = {
      {"fenzmidi:name=a b___patch=eJx", "\u201Cfenzmidi:name=a b___patch=eJx\u201D"},
      {"fenzmidi:name=\x01x", "\u201Cfenzmidi:name=\\x01x\u201D"},
      {"fenzmidi:name=%ZZ", "\u201Cfenzmidi:name=%ZZ\u201D"},
      {"FENZMIDI:a b", "\u201CFENZMIDI:a b\u201D"},
      {"fenzmidi:\xef\xbf\xbf x", "\u201Cfenzmidi:\uFFFF x\u201D"},  // a noncharacter stays itself
      {"fenzmidi:name=" + longName + " ___patch=x",
       "\u201Cfenzmidi:name=nnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnnn\u2026\u201D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    if (c.argument.size() < 100) std::ofstream(dir.file(c.argument)) << "RIFF";  // a file of that very name
    const QString argument = QString::fromStdString(c.argument);
    for (const QUrl& url : {fenz::urlFromArgument(argument, cwd), fenz::urlFromHandOff(argument),
                            fenz::urlFromHandOff(fenz::urlFromArgument(argument, cwd).toString(QUrl::FullyEncoded))}) {
      const fenz::UrlRoute route = fenz::routeUrl(url);
      EXPECT_EQ(route.action, fenz::UrlAction::kBadLink) << url.toString().toStdString();
      EXPECT_TRUE(route.reason.contains(QString::fromUtf8(c.shown))) << route.reason.toStdString();
      EXPECT_TRUE(route.reason.contains("damaged"));
    }
  }
  EXPECT_EQ(fenz::routeUrl(fenz::urlFromArgument("fenzmidi:name=a%20b___patch=x", cwd)).action,
            fenz::UrlAction::kPatchUrl)
      << "an escaped space is no damage";
}

// One limit for a link, at start and handed over, said in the refusal.
TEST(UrlRoute, ALinkPastTheLimitIsRefusedSayingSo) {
  const QString atLimit = "fenzmidi:name=x___patch=" + QString(fenz::kMaxLinkBytes - 24, 'A');
  EXPECT_EQ(fenz::routeUrl(fenz::urlFromArgument(atLimit, "/")).action, fenz::UrlAction::kPatchUrl);
  const QString past = "fenzmidi:name=x___patch=" + QString(70000 - 24, 'A');
  const fenz::UrlRoute route = fenz::routeUrl(fenz::urlFromArgument(past, "/"));
  EXPECT_EQ(route.action, fenz::UrlAction::kBadLink);
  EXPECT_EQ(route.reason, "The link is 70,000 bytes long; FenzSynth opens links of up to 65,536 bytes.");
  EXPECT_EQ(route.reason, fenz::linkTooLongMessage(70000));
}

// A name the file system gives as bytes that are not UTF-8 reaches the file actions as those bytes,
// from the command line and through the hand-off alike.
TEST(UrlRoute, AFileWhoseNameIsNotUtf8KeepsItsBytes) {
  fenz::test::TempDir dir;
  for (const QByteArray& name : {QByteArray("Warm \xe9t\xe9.fenz"), QByteArray("take \xff.wav")}) {
    const QByteArray raw = QByteArray::fromStdString(dir.path()) + "/" + name;
    std::ofstream(raw.toStdString()) << "x";
    const QUrl url = fenz::urlFromArgument(fenz::localPathFromBytes(name), QString::fromStdString(dir.path()));
    for (const QUrl& u : {url, fenz::urlFromHandOff(url.toString(QUrl::FullyEncoded))}) {
      const fenz::UrlRoute route = fenz::routeUrl(u);
      EXPECT_EQ(route.action, name.endsWith(".fenz") ? fenz::UrlAction::kLoadPatchFile : fenz::UrlAction::kImportMedia);
      EXPECT_EQ(fenz::localPathBytes(route.path), raw) << u.toString(QUrl::FullyEncoded).toStdString();
    }
  }
}

}  // namespace
