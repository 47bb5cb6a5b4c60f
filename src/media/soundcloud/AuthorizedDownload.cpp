/*
 * Fetches one track over the account's network access and passes the body to a delegate in chunks.
 * start waits for the login, get sends the request, and the reply's signals lead to answered,
 * readChunks and finished; a redirect goes from finished back to get. done_ marks the end by
 * success, failure or cancel, and the steps check it because a delegate may cancel from inside a
 * call. The caller holds a Handle, whose destruction cancels the download.
 */
#include "media/soundcloud/AuthorizedDownload.h"

#include <QNetworkRequest>

#include "media/soundcloud/SoundCloudAccount.h"
#include "media/soundcloud/TrackList.h"

namespace fenz::media {

namespace {

class Handle final : public SharingDownload {
 public:
  explicit Handle(AuthorizedDownload* download) : download_(download) {}
  ~Handle() override { cancel(); }
  void cancel() override {
    if (download_) {
      download_->cancel();
      download_->deleteLater();  // it may be calling out right now
    }
    download_ = nullptr;
  }

 private:
  // Becomes null if the account, the download's parent, is destroyed first; cancel then has
  // nothing to do.
  QPointer<AuthorizedDownload> download_;
};

}  // namespace

AuthorizedDownload::AuthorizedDownload(SoundCloudAccount& account, SharingDownloadDelegate& delegate, QObject* parent)
    : QObject(parent), account_(&account), delegate_(&delegate) {}

AuthorizedDownload::~AuthorizedDownload() {
  cancel();
}

void AuthorizedDownload::start(const QUrl& url) {
  url_ = url;
  if (fetchableUrl(url.toString(QUrl::FullyEncoded)).isEmpty()) {
    // The failure is queued so that the delegate does not hear it before startAuthorizedDownload
    // has returned the handle. fail does nothing if the download was cancelled meanwhile.
    QPointer<AuthorizedDownload> self(this);
    QMetaObject::invokeMethod(
        this,
        [self] {
          if (self) self->fail(QStringLiteral("The track has no address the program can fetch."));
        },
        Qt::QueuedConnection);
    return;
  }
  QPointer<AuthorizedDownload> self(this);
  account_->whenLoggedIn([self, url](const QString& error) {
    // The login may end after the download was cancelled or deleted, so both are checked before
    // anything is sent.
    if (!self || self->done_) return;
    if (!error.isEmpty()) {
      self->fail(error);
      return;
    }
    self->get(url);
  });
}

void AuthorizedDownload::get(const QUrl& url) {
  if (!account_) return;
  QNetworkRequest request(url);
  // Qt must not follow redirects itself: finished() checks each new address and counts the hops.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  // Asks for the body without compression, so the announced length counts the same bytes the
  // delegate receives.
  request.setRawHeader("Accept-Encoding", "identity");
  account_->authorize(request);  // only ever to the service's own address
  // After a redirect reply_ is still the previous answer. It is disconnected first because abort
  // emits finished, which would come back into this object.
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
  }
  QNetworkReply* reply = account_->network().get(request);
  // Limits how much Qt holds unread, so a slow reader does not let a whole track pile up in
  // memory.
  reply->setReadBufferSize(kReadBufferBytes);
  reply_ = reply;
  connect(reply, &QNetworkReply::metaDataChanged, this, &AuthorizedDownload::answered);
  connect(reply, &QNetworkReply::readyRead, this, &AuthorizedDownload::readChunks);
  connect(reply, &QNetworkReply::finished, this, &AuthorizedDownload::finished);
}

// The status and the headers have come: a redirect, a failure, or the body's announced length.
void AuthorizedDownload::answered() {
  QNetworkReply* reply = reply_;
  if (!reply || responded_ || done_) return;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status >= 300 && status < 400) return;  // followed when it finishes
  if (status < 200 || status > 299) return;   // failed when it finishes
  // Lets the body through and keeps a second metaDataChanged from announcing it again. A redirect
  // or error leaves it false, so readChunks does not pass their bodies on as audio.
  responded_ = true;
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  bool ok = false;
  const qint64 expected = length.toLongLong(&ok);
  // A missing or unreadable length is given as -1, meaning unknown.
  delegate_->downloadResponse(ok && expected >= 0 ? expected : -1);
}

void AuthorizedDownload::readChunks() {
  QPointer<AuthorizedDownload> self(this);
  // Everything is tested again for each chunk, since downloadData may cancel or delete this
  // download.
  while (self && !done_ && responded_ && reply_ && reply_->bytesAvailable() > 0) {
    const QByteArray chunk = reply_->read(kReadBufferBytes);
    if (chunk.isEmpty()) break;
    delegate_->downloadData(chunk);
  }
}

void AuthorizedDownload::finished() {
  QNetworkReply* reply = reply_;
  if (!reply || done_) return;
  const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (status >= 300 && status < 400) {
    // The Location may be relative: "/b" keeps the scheme and host of the current address. A hop
    // from https to anything else is refused.
    const QUrl to = url_.resolved(reply->header(QNetworkRequest::LocationHeader).toUrl());
    const bool downgrade =
        url_.scheme().toLower() == QLatin1String("https") && to.scheme().toLower() != QLatin1String("https");
    if (++redirects_ > kMaxRedirects) {
      fail(QStringLiteral("SoundCloud sent the download on too many times."));
    } else if (fetchableUrl(to.toString(QUrl::FullyEncoded)).isEmpty() || downgrade) {
      fail(QStringLiteral("SoundCloud sent the download on to an address the program does not fetch."));
    } else {
      url_ = to;
      get(to);
    }
    return;
  }
  // Status 0 means no HTTP answer came, as when the connection fails; that case falls through to
  // the reply's own error below.
  if (status != 0 && (status < 200 || status > 299)) {
    if (status == 401 && account_) account_->loginRefused();
    fail(serviceStatusText(reply, status));
    return;
  }
  // Takes what is still buffered before the end is reported. The delegate may cancel during it,
  // hence the check that follows.
  readChunks();
  if (done_ || !reply_) return;
  if (reply->error() != QNetworkReply::NoError) {
    fail(reply->errorString());
    return;
  }
  done_ = true;
  reply_->deleteLater();
  reply_ = nullptr;
  delegate_->downloadFinished();
}

void AuthorizedDownload::fail(const QString& error) {
  if (done_) return;
  // Ends the download before the delegate is told, so nothing more is reported after the failure.
  cancel();
  delegate_->downloadFailed(error);
}

void AuthorizedDownload::cancel() {
  done_ = true;
  if (reply_) {
    reply_->disconnect(this);
    reply_->abort();
    reply_->deleteLater();
    reply_ = nullptr;
  }
}

// Status 404 gives "SoundCloud answered 404 Not Found". HTTP/2 has no reason phrase, and trimmed
// then removes the space left at the end.
QString serviceStatusText(QNetworkReply* reply, int status) {
  const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
  return QStringLiteral("SoundCloud answered %1 %2").arg(status).arg(reason).trimmed();
}

// The account is the parent and the handle only points to the download, so the delegate must stay
// alive until the handle is cancelled or gone.
std::unique_ptr<SharingDownload> startAuthorizedDownload(SoundCloudAccount& account, const QUrl& url,
                                                         SharingDownloadDelegate& delegate) {
  auto* download = new AuthorizedDownload(account, delegate, &account);
  download->start(url);
  return std::make_unique<Handle>(download);
}

}  // namespace fenz::media
