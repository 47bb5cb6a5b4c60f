#pragma once
// The sound-sharing service's client as the rest of the program knows it. The application's
// delegate keeps the one client of the process, made on first use by the factory the sharing part
// registers (setSharingClientFactory), and hands it the service's login redirect; the media screen
// asks it about the login, and the sharing panels send their requests through copies of it, each
// with its own request delegate. The client reports the login to the delegate through
// SharingLoginDelegate. Everything here runs on the main thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/preview_player/PreviewSource.h"

namespace fenz {

// A running request as its sender names it to cancel it; kNoConnection is none.
using SharingConnectionId = uint64_t;
inline constexpr SharingConnectionId kNoConnection = 0;

// One parameter of a request: a text, or a file whose content is sent as the request's data part
// (an upload's audio).
struct SharingParameter {
  QString name;
  QString value;  // the text, or the file's path
  bool isFile = false;

  bool operator==(const SharingParameter&) const = default;
};
using SharingParameters = QList<SharingParameter>;

// What a request tells the client copy's delegate, for the context it was sent with.
class SharingRequestDelegate {
 public:
  virtual ~SharingRequestDelegate() = default;
  // Bytes of the request sent so far and its whole length (0 while that is not known).
  virtual void requestSentBytes(const QString& context, int64_t sent, int64_t total) {
    (void)context, (void)sent, (void)total;
  }
  // The answer's body, whole.
  virtual void requestFinished(const QString& context, const QByteArray& body) = 0;
  // error: words for the person who asked.
  virtual void requestFailed(const QString& context, const QString& error) = 0;
};

// What an authorised download tells its delegate: the body comes in chunks and none of it is kept.
class SharingDownloadDelegate {
 public:
  virtual ~SharingDownloadDelegate() = default;
  // The length the answer announces, or -1 when it announces none.
  virtual void downloadResponse(int64_t expectedLength) = 0;
  virtual void downloadData(const QByteArray& chunk) = 0;
  virtual void downloadFinished() = 0;
  virtual void downloadFailed(const QString& error) = 0;
};

// A running download; it ends when cancelled or destroyed, and then tells its delegate nothing more.
class SharingDownload {
 public:
  virtual ~SharingDownload() = default;
  virtual void cancel() = 0;
};

// A track's preview: the source the preview player plays, and the download that brings its bytes
// as it plays. Dropping the connection ends the stream (the source then ends where it is).
struct SharingStream {
  std::unique_ptr<PreviewSource> source;  // null when the preview cannot start
  std::unique_ptr<SharingDownload> connection;
};

class SharingServiceClient {
 public:
  virtual ~SharingServiceClient() = default;

  // ---- the login
  // The login redirect ("fenzmidi-oa2://oauth...") came back from the browser.
  virtual void handleRedirect(const QUrl& url) = 0;
  // The service's addresses, client id and secret are set.
  virtual bool isConfigured() const = 0;
  // A login is stored.
  virtual bool isLoggedIn() const = 0;
  // Makes sure of the login: the login delegate hears authenticated() at once when one is stored
  // (after renewing it when it has run out), else it is led through the service's login page
  // (authorizationPageReady), or hears noAccessToken with the reason.
  virtual void checkLogin() = 0;
  // Removes the stored login (log out); the login delegate hears authenticationRemoved().
  virtual void logOut() = 0;

  // ---- copies: a client on the same login whose requests report to delegate (kept by the
  // caller; it must outlive the copy)
  virtual std::unique_ptr<SharingServiceClient> copyWithDelegate(SharingRequestDelegate& delegate) = 0;

  // ---- requests of a copy (the master client has no request delegate and sends none)
  // method "GET", "POST", "PUT" or "DELETE" of resource ("/me/tracks", or "tracks" under the
  // service's address), with parameters; the answer goes to the copy's delegate with context,
  // always later on the main loop, never inside this call (a request that cannot be sent fails so
  // too). kNoConnection only from a client without a request delegate.
  virtual SharingConnectionId request(const QString& method, const QString& resource,
                                      const SharingParameters& parameters, const QString& context) = 0;
  // Ends a running request; its delegate hears nothing more of it.
  virtual void cancelConnection(SharingConnectionId id) = 0;
  // An authorised download of url whose chunks go to delegate (kept by the caller for the
  // download's life); its answers, a failure to start too, come later on the main loop.
  virtual std::unique_ptr<SharingDownload> oauth2DownloadConnectionWithRequest(const QUrl& url,
                                                                               SharingDownloadDelegate& delegate) = 0;
  // A preview of the stream at url, for the preview player.
  virtual SharingStream streamingPlayer(const QUrl& url) = 0;

  // ---- the service's requests, built on request()
  // A new track: "track[license]", "track[title]", "track[sharing]" ("public" or "private") and the
  // file as "track[asset_data]", posted to "tracks".
  SharingConnectionId postTrackWithTitle(const QString& title, const QString& filePath, bool isPublic,
                                         const QString& license, const QString& context);
  // The account: "GET" of "/me".
  SharingConnectionId meWithContext(const QString& context);
  // A track added to a group: "PUT" of "/groups/<group>/contributions/<track>", context "addToGroup".
  SharingConnectionId postTrackWithId(const QString& trackId, const QString& groupId);

  // The parameters postTrackWithTitle sends.
  static SharingParameters trackParameters(const QString& title, const QString& filePath, bool isPublic,
                                           const QString& license);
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

// The process's client as the application's delegate keeps it (made on first use), for the screens
// above the shell: null while no delegate runs or when the build has no sharing part. The delegate
// installs its answer for as long as it lives.
using SharingClientSource = std::function<SharingServiceClient*()>;
void setSharingClientSource(SharingClientSource source);
SharingServiceClient* sharedSharingClient();

}  // namespace fenz
