/*
 * Obtains, renews and forgets the one login, and adds it to requests. A login through the browser
 * and a renewal both build their flow with makeFlow and both end in granted or loginFailed, where
 * refreshing_ and loginRunning_ tell whom to answer: the callers queued in waiting_, or the login
 * delegate. The token answer comes in at networkReplyFinished and goes on through the flow, or by
 * tokenRequestFailed when it is a refusal. Callers that need a login go through whenLoggedIn,
 * which answers from the main loop.
 */
#include "media/soundcloud/SoundCloudAccount.h"

#include <QDateTime>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QOAuth2AuthorizationCodeFlow>
#include <QTimer>

#include "app/url/UrlRoute.h"
#include "common/FenzLog.h"
#include "media/soundcloud/LoginAnswers.h"
#include "platform/settings/Settings.h"

namespace fenz::media {

namespace {

std::string printable(const QString& text) {
  return shownText(text).toStdString();
}

int defaultPort(const QUrl& url) {
  return url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
}

}  // namespace

// ---------------------------------------------------------------- the reply handler

QString RedirectReplyHandler::callback() const {
  return loginRedirectPrefix();
}

void RedirectReplyHandler::networkReplyFinished(QNetworkReply* reply) {
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  // Status 0 means that no HTTP answer came at all. An error with a status goes on to
  // readTokenAnswer, since its body may hold the service's reason.
  if (reply->error() != QNetworkReply::NoError && status == 0) {
    emit tokenRequestFailed(QStringLiteral("SoundCloud cannot be reached for the login: %1").arg(reply->errorString()));
    return;
  }
  // One byte more than the limit, so that readTokenAnswer can tell an answer that is too long from
  // one that just fits.
  const QByteArray body = reply->read(kMaxTokenAnswerBytes + 1);
  const TokenAnswer answer =
      readTokenAnswer(status, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), body);
  if (!answer.ok) {
    emit tokenRequestFailed(answer.error);
    return;
  }
  emit tokensReceived(answer.tokens);
}

// ---------------------------------------------------------------- the account

SoundCloudAccount::SoundCloudAccount(Settings& settings, SharingLoginDelegate& login, QObject* parent)
    : QObject(parent), settings_(settings), loginDelegate_(login) {
  config_ = readSoundCloudConfig(settings_);
  login_ = readSoundCloudLogin(settings_);
  // Answers are read whole by the callers, never sent on to another host with the login.
  network_.setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

SoundCloudAccount::~SoundCloudAccount() = default;

void SoundCloudAccount::post(std::function<void()> f) {
  // With this as the context, a call still pending when the account is destroyed is dropped.
  QTimer::singleShot(0, this, std::move(f));
}

QUrl SoundCloudAccount::apiUrl(const QString& resource) const {
  QUrl url = config_.apiUrl;
  QString path = url.path();
  if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
  // Leading slashes go because the path already ends in one: with an API path of "/v1", both "/me"
  // and "me" give "/v1/me".
  QString tail = resource;
  while (tail.startsWith(QLatin1Char('/'))) tail.remove(0, 1);
  url.setPath(path + tail, QUrl::StrictMode);
  return url;
}

bool SoundCloudAccount::isServiceAddress(const QUrl& url) const {
  const QUrl& api = config_.apiUrl;
  return api.isValid() && url.scheme().compare(api.scheme(), Qt::CaseInsensitive) == 0 &&
         url.host().compare(api.host(), Qt::CaseInsensitive) == 0 && defaultPort(url) == defaultPort(api);
}

void SoundCloudAccount::authorize(QNetworkRequest& request) const {
  // A request to another address is left as it is, without an error, and goes out with no login.
  if (login_.empty() || !isServiceAddress(request.url())) return;
  request.setRawHeader("Authorization", "OAuth " + login_.accessToken.toUtf8());
}

void SoundCloudAccount::checkLogin() {
  if (!config_.configured()) config_ = readSoundCloudConfig(settings_);  // set since the start
  if (!config_.configured()) {
    if (!problemsLogged_) FenzLog("SoundCloud is not configured: %s", printable(config_.problems.join("; ")).c_str());
    // The problems go to the log once, while the delegate is told at each check.
    problemsLogged_ = true;
    post([this] { loginDelegate_.noAccessToken(soundCloudNotConfiguredText()); });
    return;
  }
  if (login_.empty()) {
    startLogin();
    return;
  }
  if (login_.expiredAt(now_()) && !login_.refreshToken.isEmpty()) {
    // Renewed first; a renewal that fails leads to the login page.
    whenLoggedIn([this](const QString& error) {
      if (error.isEmpty()) {
        loginDelegate_.authenticated();
      } else if (config_.configured()) {
        startLogin();
      }
    });
    return;
  }
  post([this] { loginDelegate_.authenticated(); });
}

QOAuth2AuthorizationCodeFlow* SoundCloudAccount::makeFlow() {
  // The flow of before may be calling out right now: it goes once it has returned, deaf meanwhile.
  if (flow_) {
    flow_->disconnect(this);
    if (handler_) handler_->disconnect(this);
    flow_->deleteLater();
  }
  auto* flow =
      new QOAuth2AuthorizationCodeFlow(config_.clientId, config_.authorizeUrl, config_.tokenUrl, &network_, this);
  // The handler is the flow's child and is deleted with it, so a retired flow takes its handler
  // along.
  auto* handler = new RedirectReplyHandler(flow);
  flow->setClientIdentifierSharedKey(config_.clientSecret);
  flow->setReplyHandler(handler);
  flow_ = flow;
  handler_ = handler;
  // These two serve a login and a renewal alike; startLogin adds the connections that show the
  // page and report a refused authorization.
  connect(flow, &QAbstractOAuth::granted, this, &SoundCloudAccount::granted);
  connect(handler, &RedirectReplyHandler::tokenRequestFailed, this, &SoundCloudAccount::loginFailed);
  return flow;
}

void SoundCloudAccount::startLogin() {
  if (loginRunning_ && flow_) {
    // The page is out already: show it again rather than start a second login.
    flow_->grant();
    return;
  }
  QOAuth2AuthorizationCodeFlow* flow = makeFlow();
  connect(flow, &QAbstractOAuth::authorizeWithBrowser, this,
          [this](const QUrl& page) { loginDelegate_.authorizationPageReady(page); });
  connect(flow, &QAbstractOAuth2::error, this, [this](const QString& error, const QString& description, const QUrl&) {
    loginFailed(
        QStringLiteral("SoundCloud refused the login: %1").arg(shownText(description.isEmpty() ? error : description)));
  });
  // Set before grant, which makes the page and has it shown; handleRedirect drops a redirect that
  // comes while this is false.
  loginRunning_ = true;
  FenzLog("SoundCloud: the login starts");
  flow->grant();
}

void SoundCloudAccount::handleRedirect(const QUrl& url) {
  if (!loginRunning_ || !flow_ || refreshing_) {
    FenzLog("SoundCloud: a login answer came while no login was asked for; it is ignored");
    return;
  }
  const RedirectAnswer answer = readRedirect(url, flow_->state());
  // loginRunning_ stays set here, so the real answer to the login can still come after a foreign
  // one.
  if (answer.foreign) {
    FenzLog("SoundCloud: %s", printable(answer.error).c_str());
    return;
  }
  if (!answer.ok) {
    loginFailed(answer.error);
    return;
  }
  FenzLog("SoundCloud: the login came back; the code is exchanged for a token");
  // The flow now asks the token address, and the answer arrives at networkReplyFinished.
  handler_->deliver(answer.values);
}

void SoundCloudAccount::refresh() {
  refreshing_ = true;
  QOAuth2AuthorizationCodeFlow* flow = makeFlow();
  // The new flow knows nothing of the stored login, so it is handed the tokens before it can renew
  // them.
  flow->setToken(login_.accessToken);
  flow->setRefreshToken(login_.refreshToken);
  FenzLog("SoundCloud: the login has run out and is renewed");
  flow->refreshAccessToken();
}

void SoundCloudAccount::granted() {
  if (!flow_) return;
  SoundCloudLogin login;
  login.accessToken = flow_->token();
  login.refreshToken = flow_->refreshToken();
  const QDateTime expiry = flow_->expirationAt();
  // Without a valid expiry from the flow, the field keeps its default.
  if (expiry.isValid()) login.expiry = Clock::time_point(std::chrono::seconds(expiry.toSecsSinceEpoch()));
  if (login.empty()) return;
  login_ = login;
  // Stored after a renewal as well, since the service may have given a new refresh token with it.
  storeSoundCloudLogin(settings_, login_);
  if (refreshing_) {
    refreshing_ = false;
    FenzLog("SoundCloud: the login is renewed");
    runWaiting({});
    return;
  }
  if (!loginRunning_) return;
  loginRunning_ = false;
  FenzLog("SoundCloud: logged in");
  loginDelegate_.authenticated();
}

void SoundCloudAccount::loginFailed(const QString& reason) {
  FenzLog("SoundCloud: %s", printable(reason).c_str());
  if (refreshing_) {
    // Cleared before the callers run: checkLogin's callback starts a login from inside runWaiting,
    // and handleRedirect ignores answers while refreshing_ is set. The login is emptied first for
    // the same reason, so those callers find none held.
    refreshing_ = false;
    login_ = {};
    removeSoundCloudLogin(settings_);
    runWaiting(QStringLiteral("The SoundCloud login has run out and could not be renewed: %1").arg(reason));
    return;
  }
  if (!loginRunning_) return;
  loginRunning_ = false;
  loginDelegate_.noAccessToken(reason);
}

void SoundCloudAccount::runWaiting(const QString& error) {
  std::vector<std::function<void(const QString&)>> waiting;
  // Taken out of the member first, because a caller may come back to whenLoggedIn and add to
  // waiting_ while the loop runs.
  waiting.swap(waiting_);
  for (auto& then : waiting) then(error);
}

void SoundCloudAccount::whenLoggedIn(std::function<void(const QString& error)> then) {
  if (!config_.configured()) {
    post([then = std::move(then)] { then(soundCloudNotConfiguredText()); });
    return;
  }
  if (login_.empty()) {
    post([then = std::move(then)] { then(QStringLiteral("You are not logged in to SoundCloud.")); });
    return;
  }
  // A login past its expiry but without a refresh token cannot be renewed and is used as it
  // stands; if the service refuses it, loginRefused removes it.
  if (refreshing_ || (login_.expiredAt(now_()) && !login_.refreshToken.isEmpty())) {
    waiting_.push_back(std::move(then));
    if (!refreshing_)
      post([this] {
        // Asked again because several callers may have queued before the renewal starts: three
        // requests in one turn post three calls, the first starts the renewal and the other two
        // find it running.
        if (!refreshing_ && !waiting_.empty()) refresh();
      });
    return;
  }
  post([then = std::move(then)] { then({}); });
}

void SoundCloudAccount::loginRefused() {
  // When several running requests are refused together, the first removes the login and the rest
  // end here.
  if (login_.empty()) return;
  FenzLog("SoundCloud no longer takes the stored login; it is removed");
  login_ = {};
  removeSoundCloudLogin(settings_);
}

void SoundCloudAccount::logOut() {
  login_ = {};
  // A redirect from a login page still open is then ignored by handleRedirect.
  loginRunning_ = false;
  removeSoundCloudLogin(settings_);
  FenzLog("SoundCloud: logged out");
  post([this] { loginDelegate_.authenticationRemoved(); });
}

}  // namespace fenz::media
