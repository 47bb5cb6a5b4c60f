// The Wi-Fi transfer's page in a real browser: Debian's headless Chromium opens it from the server
// on the loopback address, shows the media folder's files, and sends a file through its form.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <memory>

#include "media/support/DevTools.h"
#include "media/support/FolderResource.h"
#include "media/webserver/WebServer.h"

namespace {

using fenz::test::HeadlessChromium;

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
  f.write(bytes);
}

QJsonArray names(std::initializer_list<const char*> list) {
  QJsonArray a;
  for (const char* n : list) a.append(QString::fromUtf8(n));
  return a;
}

// A value as JSON text, so a mismatch prints what the page holds.
std::string json(const std::optional<QJsonValue>& v) {
  if (!v) return "(no answer)";
  return QJsonDocument(QJsonArray{*v}).toJson(QJsonDocument::Compact).toStdString();
}
std::string json(const QJsonValue& v) {
  return json(std::optional<QJsonValue>(v));
}

TEST(BrowserPage, ChromiumShowsTheFilesAndUploadsThroughTheForm) {
  const QString program = HeadlessChromium::find();
  if (program.isEmpty()) GTEST_SKIP() << "chromium is not installed (scripts/install-deps.sh installs it)";

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString media = dir.filePath("media");
  ASSERT_TRUE(QDir().mkpath(media));
  // Names that would break a list written into HTML, or a parser that evaluates it.
  writeFile(media + "/take.wav", "RIFF take");
  writeFile(media + "/it's <b>bold \\ \"q\".mid", "MThd");
  fenz::test::FolderResource resource(media);

  fenz::WebServerConfig config;
  config.port = 0;
  config.loopbackOnly = true;
  config.documentRoot = FENZ_RESOURCE_DIR "/docroot";
  config.maxUploadBytes = 10 * 1024 * 1024;
  config.publish = false;
  fenz::WebServer server(resource, config);
  std::string error;
  ASSERT_TRUE(server.start(&error)) << error;
  const QString page = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());

  HeadlessChromium browser;
  ASSERT_TRUE(browser.start(program)) << browser.error().toStdString();
  ASSERT_TRUE(browser.call(QStringLiteral("Page.enable"))) << browser.error().toStdString();
  browser.expectEvent(QStringLiteral("Page.loadEventFired"));
  ASSERT_TRUE(browser.call(QStringLiteral("Page.navigate"), {{QStringLiteral("url"), page}}));
  ASSERT_TRUE(browser.waitForEvent()) << browser.error().toStdString();

  const QString shownNames = QStringLiteral("Array.from(document.querySelectorAll('#files a'), a => a.textContent)");
  const QJsonArray before = names({"it's <b>bold \\ \"q\".mid", "take.wav"});
  EXPECT_EQ(json(browser.evaluateUntil(shownNames, before)), json(QJsonValue(before)));
  // The name stayed text: no element came out of it.
  EXPECT_EQ(json(browser.evaluate(QStringLiteral("document.querySelector('#files b') === null"))),
            json(QJsonValue(true)));
  EXPECT_EQ(json(browser.evaluate(QStringLiteral("document.querySelector('#files a').getAttribute('href')"))),
            json(QJsonValue(QStringLiteral("/files/it's%20%3Cb%3Ebold%20%5C%20%22q%22.mid"))));

  // Choose a file in the form and send it, as a person does; the browser comes back to the page.
  QByteArray upload(200000, '\0');
  for (int i = 0; i < upload.size(); ++i) upload[i] = static_cast<char>(i * 31 + (i >> 8));
  const QString source = dir.filePath("from the browser.wav");
  writeFile(source, upload);
  const auto document = browser.call(QStringLiteral("DOM.getDocument"));
  ASSERT_TRUE(document) << browser.error().toStdString();
  const int root = (*document)[QStringLiteral("root")].toObject()[QStringLiteral("nodeId")].toInt();
  const auto input =
      browser.call(QStringLiteral("DOM.querySelector"),
                   {{QStringLiteral("nodeId"), root}, {QStringLiteral("selector"), QStringLiteral("#newfile")}});
  ASSERT_TRUE(input) << browser.error().toStdString();
  ASSERT_TRUE(browser.call(QStringLiteral("DOM.setFileInputFiles"),
                           {{QStringLiteral("files"), QJsonArray{source}},
                            {QStringLiteral("nodeId"), (*input)[QStringLiteral("nodeId")].toInt()}}))
      << browser.error().toStdString();
  browser.expectEvent(QStringLiteral("Page.loadEventFired"));
  ASSERT_TRUE(browser.evaluate(QStringLiteral("document.getElementById('upload').requestSubmit(), true")));
  ASSERT_TRUE(browser.waitForEvent()) << browser.error().toStdString();

  EXPECT_EQ(json(browser.evaluate(QStringLiteral("location.pathname"))), json(QJsonValue(QStringLiteral("/"))));
  const QJsonArray after = names({"from the browser.wav", "it's <b>bold \\ \"q\".mid", "take.wav"});
  EXPECT_EQ(json(browser.evaluateUntil(shownNames, after)), json(QJsonValue(after)));
  QFile landed(media + "/from the browser.wav");
  ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
  EXPECT_EQ(landed.readAll(), upload);
}

}  // namespace
