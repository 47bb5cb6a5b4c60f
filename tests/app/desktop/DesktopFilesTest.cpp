// The desktop agrees with the program: the MIME type of sounds takes exactly the file names the
// program loads as a sound, matched as the desktop matches globs (fnmatch, and case as written
// where a glob says so).

#include <fnmatch.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QUrl>
#include <QXmlStreamReader>

#include "app/url/UrlRoute.h"

namespace {

QString desktopFile(const char* name) {
  return QStringLiteral(FENZ_FIXTURE_DIR "/../../resources/desktop/") + name;
}

struct Glob {
  QString pattern;
  bool caseSensitive = false;
};

std::vector<Glob> soundGlobs() {
  QFile f(desktopFile("fenzsynth-mime.xml"));
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&f);
  std::vector<Glob> globs;
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("glob"))
      globs.push_back({xml.attributes().value("pattern").toString(),
                       xml.attributes().value("case-sensitive") == QLatin1String("true")});
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  return globs;
}

bool desktopTakesAsSound(const std::vector<Glob>& globs, const QString& name) {
  for (const Glob& g : globs) {
    const QByteArray p = (g.caseSensitive ? g.pattern : g.pattern.toLower()).toUtf8();
    const QByteArray n = (g.caseSensitive ? name : name.toLower()).toUtf8();
    if (fnmatch(p.constData(), n.constData(), 0) == 0) return true;
  }
  return false;
}

TEST(DesktopFiles, TheSoundTypeTakesTheFilesTheProgramLoadsAsSounds) {
  const std::vector<Glob> globs = soundGlobs();
  ASSERT_FALSE(globs.empty());
  const char* names[] = {"Warm.fenz", "Warm.fenzbank", "Warm.fenz1",     "x.fenzabcdefgh", "Warm.FENZ",
                         "Warm.Fenz", "Warm.fenz.wav", "Warm.fenzb.mid", "take.wav",       "fenz",
                         "a.b.fenz",  "fenz.wav",      "Warm.fen",       "Warm.xfenz",     ".fenz"};
  for (const char* name : names) {
    const QString n = QString::fromLatin1(name);
    const bool program = fenz::routeUrl(QUrl::fromLocalFile("/music/" + n)).action == fenz::UrlAction::kLoadPatchFile;
    EXPECT_EQ(desktopTakesAsSound(globs, n), program) << name << (program ? ": a sound to the program" : ": media");
  }
}

// The desktop hands the program both of its link schemes: its own links, and the sound-sharing
// service's login redirect, which the browser opens when the login is done.
TEST(DesktopFiles, TheEntryTakesTheProgramsLinkSchemes) {
  QFile f(desktopFile("fenzsynth.desktop"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QStringList types;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (line.startsWith("MimeType=")) types = QString::fromUtf8(line.mid(9)).split(';', Qt::SkipEmptyParts);
  const QUrl redirect(fenz::loginRedirectPrefix() + "?code=c&state=s");
  for (const QUrl& link : {QUrl("fenzmidi://x?name=a___patch=b"), redirect}) {
    EXPECT_NE(fenz::routeUrl(link).action, fenz::UrlAction::kRefuse) << link.toString().toStdString();
    EXPECT_TRUE(types.contains("x-scheme-handler/" + link.scheme())) << link.scheme().toStdString();
  }
  EXPECT_EQ(fenz::routeUrl(redirect).action, fenz::UrlAction::kLoginRedirect);
}

}  // namespace
