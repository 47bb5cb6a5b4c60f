// The web server for real, over the loopback address, with curl as the browser.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>
#include <string>

#include "media/support/FolderResource.h"
#include "media/support/RunProcess.h"
#include "media/webserver/FileTransferResource.h"
#include "media/webserver/WebServer.h"

namespace {

using fenz::test::findProgram;
using fenz::test::runWithEventLoop;

// Repeatable bytes from a linear congruential generator that wraps at 32 bits. The top byte is
// taken because the low bits of such a sequence repeat after short cycles. The seed is fixed, so
// pattern(3000) equals the first 3000 bytes of pattern(100000).
QByteArray pattern(qint64 n) {
  QByteArray b(n, Qt::Uninitialized);
  uint32_t x = 12345;
  for (qint64 i = 0; i < n; ++i) {
    x = x * 1664525u + 1013904223u;
    b[i] = static_cast<char>(x >> 24);
  }
  return b;
}

class WebServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    curl_ = findProgram("curl");
    if (curl_.isEmpty()) GTEST_SKIP() << "curl is not installed (scripts/install-deps.sh installs it)";
    ASSERT_TRUE(dir_.isValid());
    media_ = dir_.filePath("media");
    ASSERT_TRUE(QDir().mkpath(media_));
    resource_ = std::make_unique<fenz::test::FolderResource>(media_);
    fenz::WebServerConfig config;
    // Port 0 lets the system pick a free one, so base_ has to be built after start, when port() is
    // known.
    config.port = 0;
    config.loopbackOnly = true;
    config.documentRoot = FENZ_RESOURCE_DIR "/docroot";
    // 50 MiB, or 52,428,800 bytes. The large-upload test repeats this number as its limit, so the
    // two must change together.
    config.maxUploadBytes = 50 * 1024 * 1024;
    config.publish = false;
    server_ = std::make_unique<fenz::WebServer>(*resource_, config);
    std::string error;
    ASSERT_TRUE(server_->start(&error)) << error;
    base_ = QStringLiteral("http://127.0.0.1:%1").arg(server_->port());
  }

  QString url(const QString& path) const { return base_ + path; }

  // curl's status code for the request; the body lands in out when given, else in a scratch file
  // of the test's folder.
  int curl(QStringList args, const QString& out = {}) {
    // Each prepend goes in front of the last, so curl sees -sS -w %{http_code} and then the
    // caller's arguments.
    args.prepend(QStringLiteral("%{http_code}"));
    args.prepend(QStringLiteral("-w"));
    args.prepend(QStringLiteral("-sS"));
    // The body goes to a file so that standard output holds nothing but the status digits, which
    // toInt reads below.
    args << QStringLiteral("-o") << (out.isEmpty() ? dir_.filePath("discarded") : out);
    // The server runs in this same process, so waiting for curl has to keep the event loop turning
    // or no answer would come.
    const auto run = runWithEventLoop(curl_, args, 120000);
    EXPECT_TRUE(run.finished) << run.err.toStdString();
    // Without an HTTP response curl prints 000, which gives 0 and matches no expected status.
    return run.out.toInt();
  }

  QByteArray fetch(const QString& path, int* status) {
    const QString out = dir_.filePath("answer");
    // An answer left from an earlier fetch would otherwise pass for this one's if curl wrote
    // nothing.
    QFile::remove(out);
    *status = curl({url(path)}, out);
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The name is relative to the test's folder: media/take.wav is served, secret.txt lies outside.
  // The file is closed on return, so its bytes are written out before curl reads it.
  QString writeFile(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }

  int upload(const QString& file, const QString& asName) {
    return curl({QStringLiteral("-F"), QStringLiteral("newfile=@%1;filename=%2").arg(file, asName), url("/files")});
  }

  QString curl_;
  QTemporaryDir dir_;
  QString media_;
  QString base_;
  // Declared before server_, so it is destroyed after the server that was built on it; dir_,
  // declared earlier still, goes later.
  std::unique_ptr<fenz::test::FolderResource> resource_;
  std::unique_ptr<fenz::WebServer> server_;
};

TEST_F(WebServerTest, CurlListsDownloadsAndUploads) {
  const QByteArray take = pattern(100000);
  writeFile("media/take.wav", take);
  writeFile("media/it's <b>.mid", "MThd");
  int status = 0;
  EXPECT_EQ(fetch("/files", &status), "[{'name':'it\\'s \\u003Cb\\u003E.mid', 'id':0},{'name':'take.wav', 'id':1}]");
  EXPECT_EQ(status, 200);
  EXPECT_EQ(fetch("/files/take.wav", &status), take);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(fetch("/files/it's%20%3Cb%3E.mid", &status), "MThd");

  const QString source = writeFile("upload.wav", pattern(3000));
  EXPECT_EQ(upload(source, "new.wav"), 303);
  EXPECT_EQ(upload(source, "new.wav"), 303);  // onto a taken name
  EXPECT_TRUE(QFileInfo::exists(media_ + "/new.wav"));
  EXPECT_TRUE(QFileInfo::exists(media_ + "/new.wav1"));

  // The page the browser opens at "/".
  const QByteArray page = fetch("/", &status);
  EXPECT_EQ(status, 200);
  EXPECT_TRUE(page.contains("name=\"newfile\"")) << page.toStdString();
}

TEST_F(WebServerTest, AFiftyMegabyteUploadLandsWholeAndOneOverTheLimitLeavesNothing) {
  const qint64 limit = 50 * 1024 * 1024;
  const QByteArray big = pattern(limit);
  EXPECT_EQ(upload(writeFile("big.wav", big), "big.wav"), 303);
  QFile landed(media_ + "/big.wav");
  ASSERT_TRUE(landed.open(QIODevice::ReadOnly));
  // Comparing digests keeps a mismatch from printing two 50 MiB arrays.
  EXPECT_EQ(QCryptographicHash::hash(landed.readAll(), QCryptographicHash::Sha256),
            QCryptographicHash::hash(big, QCryptographicHash::Sha256));
  landed.close();
  QFile::remove(media_ + "/big.wav");

  // One byte past the limit: read, measured and refused. Far past it: refused from its head alone.
  EXPECT_EQ(upload(writeFile("over.wav", pattern(limit + 1)), "over.wav"), 413);
  EXPECT_EQ(upload(writeFile("far.wav", pattern(limit + 10 * 1024 * 1024)), "far.wav"), 413);
  // Hidden entries count too, so a partial file under a dot name would be found.
  EXPECT_TRUE(QDir(media_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

  // The server goes on serving afterwards.
  int status = 0;
  EXPECT_EQ(fetch("/files", &status), "[]");
}

TEST_F(WebServerTest, PathTraversalAndOddNamesAreRefused) {
  writeFile("secret.txt", "outside the media folder");
  ASSERT_TRUE(QDir().mkpath(media_ + "/folder"));
  // Opening a FIFO for reading normally blocks until a writer comes, so a server that opened it
  // like a file would hang here instead of answering 404.
  ASSERT_EQ(mkfifo((media_ + "/fifo").toLocal8Bit().constData(), 0600), 0);
  // Under /files/, paths that come down to secret.txt get 404 because the media folder has no such
  // file, though one lies just above it; empty, hidden and dot names get 400.
  struct Case {
    const char* path;
    int status;
  } cases[] = {
      {"/files/../secret.txt", 404},
      {"/files/..%2Fsecret.txt", 404},
      {"/files/%2e%2e%2fsecret.txt", 404},
      {"/files/..", 400},
      {"/files/%2e%2e", 400},
      {"/files/.", 400},
      {"/files/", 400},
      {"/files/.hidden", 400},
      {"/files/%2ehidden", 400},
      {"/files/folder", 404},
      {"/files/fifo", 404},
      {"/files/nul%00", 400},
      {"/../secret.txt", 404},
      {"/%2e%2e/secret.txt", 404},
  };
  for (const Case& c : cases) {
    const QByteArray body = [&] {
      const QString out = dir_.filePath("answer");
      QFile::remove(out);
      // Without --path-as-is curl would resolve the dot segments itself and the server would never
      // see them.
      EXPECT_EQ(curl({QStringLiteral("--path-as-is"), url(QString::fromLatin1(c.path))}, out), c.status) << c.path;
      QFile f(out);
      return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_FALSE(body.contains("outside the media folder")) << c.path;
  }
  // Uploads named with folder parts land in the media folder under their last component only.
  const QString source = writeFile("up.wav", "RIFF");
  EXPECT_EQ(upload(source, "../../escape.wav"), 303);
  EXPECT_TRUE(QFileInfo::exists(media_ + "/escape.wav"));
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("escape.wav")));
  EXPECT_EQ(upload(source, ".."), 400);
  EXPECT_EQ(upload(source, ".profile"), 400);
}

TEST(WebServerPort, APortInUseIsAnErrorAndTheServerDoesNotRun) {
  QTcpServer holder;
  // The holder keeps this port until the test ends, so the server's start below must collide with
  // it.
  ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, 0));
  class NoFiles : public fenz::FileTransferResource {
    int numberOfFiles() const override { return 0; }
    std::string fileNameAt(int) const override { return {}; }
    fenz::TransferResult readFile(const std::string&) override { return {}; }
    fenz::TransferResult storeUpload(const std::string&, std::string_view) override { return {}; }
  } none;
  fenz::WebServerConfig config;
  config.port = holder.serverPort();
  config.loopbackOnly = true;
  config.publish = false;
  fenz::WebServer server(none, config);
  std::string error;
  EXPECT_FALSE(server.start(&error));
  EXPECT_FALSE(server.isRunning());
  EXPECT_NE(error.find("in use"), std::string::npos) << error;
}

}  // namespace
