#pragma once
// The login the program holds with the sound-sharing service, shared by the process's client and
// its copies: the configuration from the settings, the stored login, the network access, and the
// OAuth 2 authorization-code flow of Qt Network Authorization.
//
// The flow: checkLogin with no stored login starts it; the flow makes the authorization page's
// address (with a fresh state) and the login delegate shows it to the user, who logs in in the
// browser; the service sends the browser to "fenzmidi-oa2://oauth?code=...&state=...", which
// reaches the program through the shell's URL dispatch (handleRedirect: Qt 6.4 has no reply
// handler for a custom scheme, so RedirectReplyHandler is ours). The redirect is checked (the
// state must be the one asked for) before the flow exchanges the code for tokens at the token
// address with the client id and secret; the answer is read by readTokenAnswer. The login is kept
// in the settings (owner-only file) and renewed with the refresh token when it has run out.
//
// Requests carry the login as "Authorization: OAuth <token>", only to the service's own address
// (scheme, host and port of the API address); a download sent on elsewhere gets no login.
// Main thread only.

#include <QAbstractOAuthReplyHandler>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <chrono>
#include <functional>
#include <vector>

#include "app/delegate/SharingService.h"
#include "media/soundcloud/SoundCloudConfig.h"

class QOAuth2AuthorizationCodeFlow;
class QNetworkReply;
class QNetworkRequest;

namespace fenz {
class Settings;
}

namespace fenz::media {

// The flow's reply handler: the redirect address, what the redirect carried (handed in by the
// account once checked) and the token exchange's answer.
class RedirectReplyHandler final : public QAbstractOAuthReplyHandler {
  Q_OBJECT

 public:
  using QAbstractOAuthReplyHandler::QAbstractOAuthReplyHandler;
  // "fenzmidi-oa2://oauth"
  QString callback() const override;
  void networkReplyFinished(QNetworkReply* reply) override;
  // A checked redirect: hands its code to the flow.
  void deliver(const QVariantMap& values) { emit callbackReceived(values); }

 signals:
  // The token exchange failed; reason in words.
  void tokenRequestFailed(const QString& reason);
};

class SoundCloudAccount final : public QObject {
  Q_OBJECT

 public:
  using Clock = std::chrono::system_clock;

  SoundCloudAccount(Settings& settings, SharingLoginDelegate& login, QObject* parent = nullptr);
  ~SoundCloudAccount() override;

  bool isConfigured() const { return config_.configured(); }
  bool isLoggedIn() const { return !login_.empty(); }
  void checkLogin();
  void handleRedirect(const QUrl& url);
  void logOut();

  // Runs then (on the main loop, never at once) with an empty error once a usable login is held
  // (renewing one that ran out first), or with the reason there is none.
  void whenLoggedIn(std::function<void(const QString& error)> then);
  // The service answered that the login is no longer good: it is forgotten.
  void loginRefused();

  QNetworkAccessManager& network() { return network_; }
  // The address of resource ("/me/tracks" or "tracks") under the API address.
  QUrl apiUrl(const QString& resource) const;
  // Adds the login to request when it goes to the service's own address.
  void authorize(QNetworkRequest& request) const;
  bool isServiceAddress(const QUrl& url) const;

  // For tests: the clock the login's expiry is read against.
  void setClock(std::function<Clock::time_point()> now) { now_ = std::move(now); }

 private:
  // A fresh flow (a fresh state) with its reply handler, the one before retired.
  QOAuth2AuthorizationCodeFlow* makeFlow();
  void startLogin();
  void refresh();
  void granted();
  void loginFailed(const QString& reason);
  void runWaiting(const QString& error);
  void post(std::function<void()> f);

  Settings& settings_;
  SharingLoginDelegate& loginDelegate_;
  SoundCloudConfig config_;
  SoundCloudLogin login_;
  QNetworkAccessManager network_;
  QPointer<QOAuth2AuthorizationCodeFlow> flow_;
  QPointer<RedirectReplyHandler> handler_;
  bool loginRunning_ = false;  // the user is being led through the login page
  bool refreshing_ = false;
  bool problemsLogged_ = false;
  std::vector<std::function<void(const QString&)>> waiting_;  // requests waiting for a renewed login
  std::function<Clock::time_point()> now_ = [] { return Clock::now(); };
};

}  // namespace fenz::media
