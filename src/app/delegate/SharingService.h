#pragma once
// The sound-sharing service's client as the application delegate knows it: the one client of the
// process, made on first use by the factory its part registers, which hands it the service's
// login redirect. The client reports its login to the delegate through SharingLoginDelegate.

#include <QString>
#include <QUrl>
#include <functional>
#include <memory>

namespace fenz {

class SharingServiceClient {
 public:
  virtual ~SharingServiceClient() = default;
  // The login redirect ("fenzmidi-oa2://oauth...") came back from the browser.
  virtual void handleRedirect(const QUrl& url) = 0;
};

// What the client tells the delegate about the login (main thread).
class SharingLoginDelegate {
 public:
  virtual ~SharingLoginDelegate() = default;
  virtual void authorizationPageReady(const QUrl& page) = 0;
  virtual void authenticated() = 0;
  virtual void authenticationRemoved() = 0;
  virtual void noAccessToken(const QString& error) = 0;
};

using SharingClientFactory = std::function<std::unique_ptr<SharingServiceClient>(SharingLoginDelegate& login)>;

// Registered by the sharing part of the program; none until it exists.
void setSharingClientFactory(SharingClientFactory factory);
const SharingClientFactory& sharingClientFactory();

}  // namespace fenz
