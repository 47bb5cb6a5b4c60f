/*
 * Checks how an incoming URL is sorted into an action by its scheme and, for local files, its
 * extension, and how a command-line argument becomes such a URL.
 */
#include <gtest/gtest.h>

#include "app/UrlRoute.h"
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
  // The path comes back decoded, with %20 turned into a space, ready for opening the file.
  EXPECT_EQ(fenz::routeUrl(QUrl("file:///home/u/Warm%20Pad.fenz")).path, "/home/u/Warm Pad.fenz");
}

// A relative name is resolved against the given working folder, while an absolute path ignores it,
// as the "/" passed with it shows. An argument that already has the fenzmidi scheme keeps it. A
// name with no file behind it still becomes a local file URL, so the failure shows up later, when
// the file is opened.
TEST(UrlRoute, CommandLineArgumentsBecomeUrls) {
  fenz::test::TempDir dir;
  dir.touch("some.fenz");
  const QString cwd = QString::fromStdString(dir.path());
  EXPECT_EQ(fenz::urlFromArgument("some.fenz", cwd), QUrl::fromLocalFile(cwd + "/some.fenz"));
  EXPECT_EQ(fenz::urlFromArgument(cwd + "/some.fenz", "/"), QUrl::fromLocalFile(cwd + "/some.fenz"));
  EXPECT_EQ(fenz::urlFromArgument("fenzmidi://patch?name=x", cwd).scheme(), "fenzmidi");
  EXPECT_TRUE(fenz::urlFromArgument("missing.wav", cwd).isLocalFile());
}

}  // namespace
