// The sound-sharing client against a stand-in of the service on the loopback address: the whole
// OAuth 2 login (the authorization page, the redirect with its state, the code exchanged for
// tokens with the client id and secret), the login kept in the settings and renewed when it runs
// out, the track list, the upload's fields and file, and downloads with and without a length, cut
// short, and sent on to another host (which gets no login). Nothing secret reaches the log.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <algorithm>
#include <fstream>

#include "app/support/AppTestKit.h"
#include "common/FenzLog.h"
#include "media/soundcloud/SoundCloudClient.h"
#include "media/soundcloud/SoundCloudConfig.h"
#include "media/soundcloud/TrackList.h"
#include "media/support/StandInService.h"
#include "platform/settings/Settings.h"
#include "support/TempDir.h"

namespace fenz::media {
namespace {

using test::FakeSoundCloud;
using test::runEventLoopUntil;

struct RecordingLogin final : SharingLoginDelegate {
  std::vector<QUrl> pages;
  int authenticatedCount = 0;
  int removed = 0;
  std::vector<QString> failures;
  void authorizationPageReady(const QUrl& page) override { pages.push_back(page); }
  void authenticated() override { ++authenticatedCount; }
  void authenticationRemoved() override { ++removed; }
  void noAccessToken(const QString& error) override { failures.push_back(error); }
};

struct RecordingRequests final : SharingRequestDelegate {
  struct Answer {
    QString context;
    QByteArray body;
    QString error;  // not empty: failed
  };
  std::vector<Answer> answers;
  std::vector<std::pair<int64_t, int64_t>> sent;
  void requestSentBytes(const QString&, int64_t s, int64_t total) override { sent.emplace_back(s, total); }
  void requestFinished(const QString& context, const QByteArray& body) override {
    answers.push_back({context, body, {}});
  }
  void requestFailed(const QString& context, const QString& error) override { answers.push_back({context, {}, error}); }
};

struct RecordingDownload final : SharingDownloadDelegate {
  int64_t expected = -2;  // not told yet
  QByteArray data;
  int chunks = 0;
  bool finished = false;
  QString error;
  bool over() const { return finished || !error.isEmpty(); }
  void downloadResponse(int64_t length) override { expected = length; }
  void downloadData(const QByteArray& chunk) override {
    data += chunk;
    ++chunks;
  }
  void downloadFinished() override { finished = true; }
  void downloadFailed(const QString& e) override { error = e; }
};

class SoundCloudClientTest : public testing::Test {
 protected:
  SoundCloudClientTest() : settings(dir.file("config/FenzSynth.ini")) {
    FenzLogStart(dir.path().c_str(), false);
    service.configure(settings);
    client = makeSoundCloudClient(settings, login);
  }
  ~SoundCloudClientTest() override {
    client.reset();
    FenzLogShutdown();
  }

  // What a browser does with the authorization page: the service answers with the redirect.
  QUrl browse(const QUrl& page) {
    QNetworkAccessManager browser;
    QNetworkRequest request(page);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = browser.get(request);
    EXPECT_TRUE(runEventLoopUntil([&] { return reply->isFinished(); }));
    const QUrl location = reply->header(QNetworkRequest::LocationHeader).toUrl();
    reply->deleteLater();
    return location;
  }

  // The login from the start to the token.
  void logIn() {
    client->checkLogin();
    ASSERT_TRUE(runEventLoopUntil([&] { return !login.pages.empty(); }));
    const QUrl redirect = browse(login.pages.back());
    ASSERT_TRUE(redirect.toString().startsWith("fenzmidi-oa2://oauth")) << redirect.toString().toStdString();
    client->handleRedirect(redirect);
    ASSERT_TRUE(runEventLoopUntil([&] { return login.authenticatedCount > 0 || !login.failures.empty(); }));
    ASSERT_TRUE(login.failures.empty()) << login.failures[0].toStdString();
  }

  std::string logText() {
    FenzLogFlush();
    return FenzLogReadTail().value_or("");
  }

  test::TempDir dir;
  Settings settings;
  FakeSoundCloud service;
  RecordingLogin login;
  std::unique_ptr<SharingServiceClient> client;
};

TEST_F(SoundCloudClientTest, TheWholeLoginFromThePageToTheStoredToken) {
  ASSERT_TRUE(service.http.listening());
  EXPECT_TRUE(client->isConfigured());
  EXPECT_FALSE(client->isLoggedIn());
  logIn();
  EXPECT_TRUE(client->isLoggedIn());

  // The page asks for a code for our client, to come back to our redirect.
  const QUrlQuery page(login.pages[0]);
  EXPECT_EQ(page.queryItemValue("response_type"), "code");
  EXPECT_EQ(page.queryItemValue("client_id"), "fenz-test-client");
  EXPECT_EQ(page.queryItemValue("redirect_uri", QUrl::FullyDecoded), "fenzmidi-oa2://oauth");
  EXPECT_FALSE(page.queryItemValue("state").isEmpty());
  EXPECT_FALSE(page.hasQueryItem("client_secret")) << "the secret never goes through the browser";

  // The code is exchanged with the secret, by the program itself.
  const auto exchanges = service.http.requestsTo("/oauth2/token");
  ASSERT_EQ(exchanges.size(), 1u);
  const QUrlQuery form(QString::fromUtf8(exchanges[0].body));
  EXPECT_EQ(form.queryItemValue("grant_type"), "authorization_code");
  EXPECT_EQ(form.queryItemValue("code"), "code-5678");
  EXPECT_EQ(form.queryItemValue("redirect_uri", QUrl::FullyDecoded), "fenzmidi-oa2://oauth");

  // Kept in the settings, whose file only its owner reads, and read again by the next client.
  settings.synchronize();
  struct stat st {};
  ASSERT_EQ(stat(settings.path().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(settings.stringForKey(kSoundCloudAccessTokenKey), "token-abcd");
  RecordingLogin again;
  auto next = makeSoundCloudClient(settings, again);
  EXPECT_TRUE(next->isLoggedIn());
  next->checkLogin();
  EXPECT_TRUE(runEventLoopUntil([&] { return again.authenticatedCount == 1; }));
  EXPECT_TRUE(again.pages.empty()) << "no second login";

  // Log-out removes it.
  client->logOut();
  EXPECT_TRUE(runEventLoopUntil([&] { return login.removed == 1; }));
  EXPECT_FALSE(client->isLoggedIn());
  EXPECT_EQ(settings.stringForKey(kSoundCloudAccessTokenKey), "");

  const std::string log = logText();
  for (const char* secret : {"secret-of-the-stand-in-1234", "token-abcd", "refresh-efgh", "code-5678"})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret << " in the log:\n" << log;
}

// A redirect that is not the answer to the login asked for changes nothing; the service's refusal
// ends the login with its reason; a bad secret is refused at the exchange.
TEST_F(SoundCloudClientTest, ForeignRedirectsRefusalsAndABadSecret) {
  client->checkLogin();
  ASSERT_TRUE(runEventLoopUntil([&] { return !login.pages.empty(); }));
  const QString state = QUrlQuery(login.pages[0]).queryItemValue("state", QUrl::FullyDecoded);
  client->handleRedirect(QUrl("fenzmidi-oa2://oauth?code=made-up&state=someone-else"));
  client->handleRedirect(QUrl("fenzmidi-oa2://oauth?code=made-up"));
  runEventLoopUntil([] { return false; }, 0.2);
  EXPECT_TRUE(service.http.requestsTo("/oauth2/token").empty());
  EXPECT_TRUE(login.failures.empty());

  client->handleRedirect(
      QUrl("fenzmidi-oa2://oauth?error=access_denied&error_description=The%20user%20said%20no&state=" +
           QUrl::toPercentEncoding(state)));
  ASSERT_TRUE(runEventLoopUntil([&] { return !login.failures.empty(); }));
  EXPECT_EQ(login.failures[0], "SoundCloud refused the login: The user said no");
  EXPECT_FALSE(client->isLoggedIn());

  settings.setString(kSoundCloudClientSecretKey, "wrong");
  RecordingLogin other;
  auto wrong = makeSoundCloudClient(settings, other);
  wrong->checkLogin();
  ASSERT_TRUE(runEventLoopUntil([&] { return !other.pages.empty(); }));
  wrong->handleRedirect(browse(other.pages[0]));
  ASSERT_TRUE(runEventLoopUntil([&] { return !other.failures.empty(); }));
  EXPECT_EQ(other.failures[0], "SoundCloud refused the login: invalid_client");
  EXPECT_FALSE(wrong->isLoggedIn());
}

// Without the addresses, the client id and the secret nothing is sent anywhere, and the login and
// every request say the service is not configured.
TEST(SoundCloudClientConfig, WithoutTheSettingsTheServiceIsNotConfigured) {
  test::TempDir dir;
  Settings settings(dir.file("FenzSynth.ini"));
  RecordingLogin login;
  auto client = makeSoundCloudClient(settings, login);
  EXPECT_FALSE(client->isConfigured());
  client->checkLogin();
  ASSERT_TRUE(runEventLoopUntil([&] { return !login.failures.empty(); }));
  EXPECT_EQ(login.failures[0], soundCloudNotConfiguredText());
  EXPECT_TRUE(login.pages.empty());
  RecordingRequests requests;
  auto copy = client->copyWithDelegate(requests);
  copy->request("GET", "/me/tracks", {}, "Get User Tracks");
  EXPECT_TRUE(requests.answers.empty()) << "never inside the call";
  ASSERT_TRUE(runEventLoopUntil([&] { return !requests.answers.empty(); }));
  EXPECT_EQ(requests.answers[0].context, "Get User Tracks");
  EXPECT_EQ(requests.answers[0].error, soundCloudNotConfiguredText());
}

TEST(SoundCloudClientConfig, AddressesMustKeepTheSecretOffTheWire) {
  struct Case {
    const char* url;
    bool safe;
  } cases[] = {{"https://api.soundcloud.com", true},
               {"http://127.0.0.1:8080", true},
               {"http://[::1]:99/x", true},
               {"http://localhost:5000", true},
               {"http://api.soundcloud.com", false},
               {"ftp://127.0.0.1", false},
               {"https://user:pw@api.example.org", false},
               {"file:///tmp/x", false},
               {"https://", false}};
  for (const Case& c : cases) EXPECT_EQ(isSafeServiceUrl(QUrl(c.url)), c.safe) << c.url;
  test::TempDir dir;
  Settings settings(dir.file("FenzSynth.ini"));
  FakeSoundCloud service;
  service.configure(settings);
  EXPECT_TRUE(readSoundCloudConfig(settings).configured());
  settings.setString(kSoundCloudTokenUrlKey, "http://tokens.example.org/token");
  const SoundCloudConfig plain = readSoundCloudConfig(settings);
  ASSERT_EQ(plain.problems.size(), 1);
  EXPECT_EQ(plain.problems[0], "\"SoundCloud Token URL\" is not an https address");
}

TEST_F(SoundCloudClientTest, TheTrackListAndTheUploadGoWithTheLogin) {
  service.tracksJson =
      R"([{"downloadable":true,"title":"Warm Pad","created_at":"2011/05/17 12:34:56 +0200","duration":61500,)"
      R"("stream_url":"http://127.0.0.1/tracks/1/stream","download_url":"http://127.0.0.1/tracks/1/download"}])";
  logIn();
  RecordingRequests requests;
  auto copy = client->copyWithDelegate(requests);
  copy->request("GET", "/me/tracks", {}, "Get User Tracks");
  ASSERT_TRUE(runEventLoopUntil([&] { return !requests.answers.empty(); }));
  ASSERT_TRUE(requests.answers[0].error.isEmpty()) << requests.answers[0].error.toStdString();
  EXPECT_EQ(requests.answers[0].context, "Get User Tracks");
  const TrackListReading list = readTrackList(requests.answers[0].body);
  ASSERT_EQ(list.tracks.size(), 1u);
  EXPECT_EQ(list.tracks[0].title, "Warm Pad");
  EXPECT_EQ(service.http.requestsTo("/me/tracks")[0].header("authorization"), "OAuth token-abcd");

  // The upload: the three fields and the file's bytes, streamed as multipart form data.
  const std::string path = dir.file("Warm Pad.wav");
  const QByteArray audio = test::toneWave(2.0);
  std::ofstream(path, std::ios::binary).write(audio.constData(), audio.size());
  copy->postTrackWithTitle("Warm \"Pad\"", QString::fromStdString(path), false, "cc-by-nc", "upload");
  ASSERT_TRUE(runEventLoopUntil([&] { return requests.answers.size() == 2; }));
  ASSERT_TRUE(requests.answers[1].error.isEmpty()) << requests.answers[1].error.toStdString();
  EXPECT_EQ(requests.answers[1].context, "upload");
  EXPECT_EQ(requests.answers[1].body, R"({"id":101})");
  const auto upload = service.http.requestsTo("/tracks").at(0);
  EXPECT_EQ(upload.method, "POST");
  EXPECT_EQ(upload.header("authorization"), "OAuth token-abcd");
  const auto parts = test::parseMultipart(upload.header("content-type"), upload.body);
  ASSERT_EQ(parts.size(), 4u);
  EXPECT_EQ(parts[0].name, "track[license]");
  EXPECT_EQ(parts[0].data, "cc-by-nc");
  EXPECT_EQ(parts[1].name, "track[title]");
  EXPECT_EQ(parts[1].data, "Warm \"Pad\"");
  EXPECT_EQ(parts[2].name, "track[sharing]");
  EXPECT_EQ(parts[2].data, "private");
  EXPECT_EQ(parts[3].name, "track[asset_data]");
  EXPECT_EQ(parts[3].fileName, "Warm Pad.wav");
  EXPECT_TRUE(parts[3].data == audio) << "the file whole";
  // The progress reaches the whole body (Qt ends with a report of 0 of 0, which the panel guards).
  ASSERT_FALSE(requests.sent.empty());
  const auto most = *std::max_element(requests.sent.begin(), requests.sent.end());
  EXPECT_EQ(most.first, most.second);
  EXPECT_GT(most.second, audio.size());

  // A file that is not a regular file is never opened (a FIFO would hang the program).
  const std::string fifo = dir.file("pipe.wav");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  copy->postTrackWithTitle("Pipe", QString::fromStdString(fifo), true, "cc-by", "upload");
  ASSERT_TRUE(runEventLoopUntil([&] { return requests.answers.size() == 3; }, 5.0));
  EXPECT_NE(requests.answers[2].error.indexOf("it is a FIFO"), -1) << requests.answers[2].error.toStdString();
  EXPECT_EQ(service.uploads, 1);
}

TEST_F(SoundCloudClientTest, ACancelledRequestIsNeverAnswered) {
  logIn();
  RecordingRequests requests;
  auto copy = client->copyWithDelegate(requests);
  const SharingConnectionId id = copy->request("GET", "/me/tracks", {}, "Get User Tracks");
  copy->cancelConnection(id);
  copy->request("GET", "/me", {}, "me");
  ASSERT_TRUE(runEventLoopUntil([&] { return !requests.answers.empty(); }));
  runEventLoopUntil([] { return false; }, 0.2);
  ASSERT_EQ(requests.answers.size(), 1u);
  EXPECT_EQ(requests.answers[0].context, "me");  // "/me" is not served: a failure, but for its own context
  EXPECT_EQ(requests.answers[0].error, "SoundCloud answered 404 Not Found");
}

// A login that ran out is renewed with the refresh token before the request goes; a service that
// no longer takes the login makes the client forget it.
TEST_F(SoundCloudClientTest, ALoginThatRanOutIsRenewedAndARefusedOneForgotten) {
  logIn();
  settings.setString(kSoundCloudTokenExpiryKey, "1000");  // long ago
  RecordingLogin later;
  auto renewed = makeSoundCloudClient(settings, later);
  RecordingRequests requests;
  auto copy = renewed->copyWithDelegate(requests);
  copy->request("GET", "/me/tracks", {}, "Get User Tracks");
  ASSERT_TRUE(runEventLoopUntil([&] { return !requests.answers.empty(); }));
  EXPECT_TRUE(requests.answers[0].error.isEmpty()) << requests.answers[0].error.toStdString();
  EXPECT_EQ(service.http.requestsTo("/me/tracks").back().header("authorization"), "OAuth token-renewed");
  EXPECT_EQ(settings.stringForKey(kSoundCloudAccessTokenKey), "token-renewed");

  service.renewedToken = "revoked-elsewhere";
  copy->request("GET", "/me/tracks", {}, "Get User Tracks");
  ASSERT_TRUE(runEventLoopUntil([&] { return requests.answers.size() == 2; }));
  EXPECT_EQ(requests.answers[1].error, "SoundCloud answered 401 Unauthorized");
  EXPECT_FALSE(renewed->isLoggedIn());
  EXPECT_EQ(settings.stringForKey(kSoundCloudAccessTokenKey), "");
}

TEST_F(SoundCloudClientTest, DownloadsInChunksWithAndWithoutALength) {
  logIn();
  const qint64 whole = service.trackAudio.size();
  struct Case {
    int track;
    int64_t expected;  // the announced length, -1 for none
    bool finishes;     // else it fails
    qint64 received;
    bool loginToCdn;
  } cases[] = {
      {1, whole, true, whole, false},
      {2, -1, true, whole, false},
      {3, whole, false, whole / 2, false},  // cut short: the connection closes early
      {4, whole, true, whole, false},       // sent on to another host
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.track);
    RecordingDownload d;
    auto download = client->oauth2DownloadConnectionWithRequest(service.trackUrl(c.track, "download"), d);
    ASSERT_TRUE(runEventLoopUntil([&] { return d.over(); }));
    EXPECT_EQ(d.expected, c.expected);
    EXPECT_EQ(d.finished, c.finishes) << d.error.toStdString();
    EXPECT_LE(d.data.size(), c.received);
    if (c.finishes) {
      EXPECT_TRUE(d.data == service.trackAudio);
    }
  }
  const auto cdn = service.http.requestsTo("/cdn/4.wav");
  ASSERT_EQ(cdn.size(), 1u);
  EXPECT_EQ(cdn[0].header("authorization"), "") << "the login stays with the service";
  EXPECT_EQ(service.http.requestsTo("/tracks/4/download")[0].header("authorization"), "OAuth token-abcd");

  // Addresses the program never fetches.
  for (const char* url : {"file:///etc/passwd", "data:,x", "/tracks/1/download"}) {
    RecordingDownload d;
    auto download = client->oauth2DownloadConnectionWithRequest(QUrl(url), d);
    ASSERT_TRUE(runEventLoopUntil([&] { return d.over(); }));
    EXPECT_FALSE(d.finished) << url;
    EXPECT_TRUE(d.data.isEmpty());
  }
}

TEST_F(SoundCloudClientTest, ADroppedDownloadTellsNothingMore) {
  service.trackAudio = test::toneWave(20.0);
  logIn();
  RecordingDownload d;
  auto download = client->oauth2DownloadConnectionWithRequest(service.trackUrl(2, "download"), d);
  ASSERT_TRUE(runEventLoopUntil([&] { return d.chunks > 0; }));
  download.reset();
  const int chunks = d.chunks;
  runEventLoopUntil([] { return false; }, 0.3);
  EXPECT_EQ(d.chunks, chunks);
  EXPECT_FALSE(d.over());
}

}  // namespace
}  // namespace fenz::media
