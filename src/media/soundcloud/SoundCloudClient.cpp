/*
 * Provides the sharing client as a master that owns the account and copies that borrow it, each
 * copy with a RequestSet of its own. A request gets its id at once, waits in waiting_ until the
 * account holds a usable login, is built and sent by send, and stays in replies_ until finish
 * gives the delegate the body or an error. A preview goes another way: its download writes through
 * a StreamFeed into bytes shared with the player's source. Copies keep a plain pointer to the
 * account, so the master must outlive their use.
 */
#include "media/soundcloud/SoundCloudClient.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrlQuery>
#include <algorithm>
#include <set>
#include <unordered_map>

#include "common/FenzLog.h"
#include "media/soundcloud/AuthorizedDownload.h"
#include "media/soundcloud/SoundCloudAccount.h"
#include "platform/folders/MediaFolder.h"
#include "platform/preview_player/PreviewStreamSource.h"
#include "platform/settings/Settings.h"

namespace fenz::media {

namespace {

// The bytes of a preview, as they come.
class StreamFeed final : public SharingDownloadDelegate {
 public:
  explicit StreamFeed(std::shared_ptr<StreamBytes> bytes) : bytes_(std::move(bytes)) {}
  // Ends the stream when a preview is dropped midway. It runs after a normal end too, so finish
  // can be called twice on the same bytes.
  ~StreamFeed() override { bytes_->finish("the preview was stopped"); }
  void downloadResponse(int64_t expectedLength) override { bytes_->setExpectedLength(expectedLength); }
  void downloadData(const QByteArray& chunk) override {
    bytes_->append(std::string_view(chunk.constData(), static_cast<size_t>(chunk.size())));
  }
  void downloadFinished() override { bytes_->finish(); }
  void downloadFailed(const QString& error) override { bytes_->finish(error.toStdString()); }

 private:
  std::shared_ptr<StreamBytes> bytes_;
};

// The connection of a preview: the download, and the feed it writes to (which it must outlive).
class StreamConnection final : public SharingDownload {
 public:
  StreamConnection(SoundCloudAccount& account, const QUrl& url, std::shared_ptr<StreamBytes> bytes)
      : feed_(std::make_unique<StreamFeed>(std::move(bytes))),
        download_(startAuthorizedDownload(account, url, *feed_)) {}
  ~StreamConnection() override { cancel(); }
  // Dropping the handle is what ends the download; a second call finds nothing left to drop.
  void cancel() override { download_.reset(); }

 private:
  // Declared before download_, which is built with a reference to it. Members are destroyed in
  // reverse order, so the download goes first.
  std::unique_ptr<StreamFeed> feed_;
  std::unique_ptr<SharingDownload> download_;
};

// The requests a client copy has running, and its delegate; gone with the copy, so an answer
// that comes later reaches nobody.
class RequestSet final : public QObject {
 public:
  RequestSet(SoundCloudAccount& account, SharingRequestDelegate* delegate) : account_(&account), delegate_(delegate) {}
  ~RequestSet() override {
    for (auto& [id, running] : replies_)
      if (QNetworkReply* reply = running.reply) {
        // Disconnected before the abort, since aborting emits finished and would lead back into
        // finish and to the delegate.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
      }
  }

  SharingConnectionId request(const QString& method, const QString& resource, const SharingParameters& parameters,
                              const QString& context) {
    const SharingConnectionId id = nextId_++;
    // whenLoggedIn answers from the main loop, so the caller has its id before the delegate can
    // hear of the request.
    waiting_.insert(id);
    // The account holds the callback and may run it after this set is gone, hence the guarded
    // pointer.
    QPointer<RequestSet> self(this);
    account_->whenLoggedIn([self, id, method, resource, parameters, context](const QString& error) {
      if (!self || !self->waiting_.erase(id)) return;  // cancelled meanwhile
      if (!error.isEmpty()) {
        self->delegate_->requestFailed(context, error);
        return;
      }
      self->send(id, method, resource, parameters, context);
    });
    return id;
  }

  void cancel(SharingConnectionId id) {
    // A request is either still waiting for the login or already sent, so both places are looked
    // at. An unknown id changes nothing, and the delegate is not told of a cancelled request.
    waiting_.erase(id);
    auto it = replies_.find(id);
    if (it == replies_.end()) return;
    if (QNetworkReply* reply = it->second.reply) {
      reply->disconnect(this);
      reply->abort();
      reply->deleteLater();
    }
    replies_.erase(it);
  }

 private:
  void send(SharingConnectionId id, const QString& method, const QString& resource, const SharingParameters& parameters,
            const QString& context) {
    if (!account_) return;
    QNetworkRequest request(account_->apiUrl(resource));
    request.setRawHeader("Accept", "application/json");
    QUrlQuery form;
    QHttpMultiPart* multipart = nullptr;
    const bool withFile =
        std::any_of(parameters.begin(), parameters.end(), [](const SharingParameter& p) { return p.isFile; });
    // One file among the parameters makes the whole request multipart; without one they become a
    // query or a form body.
    if (withFile) multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const SharingParameter& p : parameters) {
      if (!multipart) {
        // Encoded by hand because QUrlQuery leaves a plus sign alone, which a form's reader takes
        // for a space: "a+b" goes out as "a%2Bb".
        form.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(p.name)),
                          QString::fromLatin1(QUrl::toPercentEncoding(p.value)));
        continue;
      }
      QHttpPart part;
      if (!p.isFile) {
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(multipartFileName(p.name)));
        part.setBody(p.value.toUtf8());
        multipart->append(part);
        continue;
      }
      const FileResult<int> fd = openRegularFile(p.value.toStdString());
      if (!fd) {
        // The files opened for earlier parts are children of the multipart and are closed with it.
        delete multipart;
        failLater(context,
                  QStringLiteral("The file cannot be sent: %1").arg(QString::fromStdString(fd.error().message())));
        return;
      }
      // The upload reads the file while it is being sent, so the file belongs to the multipart,
      // which is handed to the reply below. AutoCloseHandle makes the QFile close the descriptor.
      auto* file = new QFile(multipart);
      file->open(*fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
      part.setHeader(QNetworkRequest::ContentDispositionHeader,
                     QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"")
                         .arg(multipartFileName(p.name), multipartFileName(QFileInfo(p.value).fileName())));
      part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
      part.setBodyDevice(file);
      multipart->append(part);
    }
    // These two methods carry their parameters in the address; the others send them as a body.
    if (method == QLatin1String("GET") || method == QLatin1String("DELETE")) {
      QUrl url = request.url();
      url.setQuery(form);
      request.setUrl(url);
    }
    // The login is read at this moment, so a request that waited for a renewal carries the new
    // token.
    account_->authorize(request);

    QNetworkAccessManager& network = account_->network();
    QNetworkReply* reply = nullptr;
    if (multipart) {
      reply = network.sendCustomRequest(request, method.toLatin1(), multipart);
      // Keeps the parts and their files alive as long as the reply, and deletes them with it.
      multipart->setParent(reply);
    } else if (method == QLatin1String("GET")) {
      reply = network.get(request);
    } else if (method == QLatin1String("DELETE")) {
      reply = network.deleteResource(request);
    } else {
      request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
      reply = network.sendCustomRequest(request, method.toLatin1(), form.toString(QUrl::FullyEncoded).toUtf8());
    }
    replies_[id] = {reply, context};
    connect(reply, &QNetworkReply::uploadProgress, this,
            [this, context](qint64 sent, qint64 total) { delegate_->requestSentBytes(context, sent, total); });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, id, reply](qint64 received, qint64) {
      // The limit is checked while data comes in, so a huge answer is broken off midway and not
      // first read to its end.
      if (received > kMaxAnswerBytes) finish(id, reply, QStringLiteral("SoundCloud's answer is too long."));
    });
    connect(reply, &QNetworkReply::finished, this, [this, id, reply] { finish(id, reply, {}); });
  }

  void finish(SharingConnectionId id, QNetworkReply* reply, QString error) {
    auto it = replies_.find(id);
    // A request ends once: taking its entry out makes a second call for the same id return here.
    if (it == replies_.end() || it->second.reply != reply) return;
    // Copied, because erasing the entry destroys the original.
    const QString context = it->second.context;
    replies_.erase(it);
    // Has to come before the abort below, which emits finished. The reply is deleted later because
    // this runs inside one of its own signals.
    reply->disconnect(this);
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Status 0 means that no HTTP answer came, and the reply's network error is used further down.
    // An HTTP failure is worded from its status instead.
    if (error.isEmpty() && status != 0 && (status < 200 || status > 299)) {
      // The login is forgotten before the delegate hears of the failure, so a check made from
      // there already sees it gone.
      if (status == 401 && account_) account_->loginRefused();
      error = serviceStatusText(reply, status);
    }
    if (error.isEmpty() && reply->error() != QNetworkReply::NoError) error = reply->errorString();
    if (!error.isEmpty()) {
      reply->abort();
      delegate_->requestFailed(context, error);
      return;
    }
    // The last step on purpose: the set is not touched after the delegate's call, which may drop
    // the client that owns it.
    delegate_->requestFinished(context, reply->readAll());
  }

  void failLater(const QString& context, const QString& error) {
    QPointer<RequestSet> self(this);
    QTimer::singleShot(0, this, [self, context, error] {
      if (self) self->delegate_->requestFailed(context, error);
    });
  }

  struct Running {
    // Replies are children of the account's network manager, so this turns null if the account
    // goes first.
    QPointer<QNetworkReply> reply;
    QString context;
  };

  QPointer<SoundCloudAccount> account_;
  SharingRequestDelegate* delegate_;
  SharingConnectionId nextId_ = 1;
  std::set<SharingConnectionId> waiting_;
  std::unordered_map<SharingConnectionId, Running> replies_;
};

class SoundCloudClient final : public SharingServiceClient {
 public:
  // The master: owns the account.
  SoundCloudClient(Settings& settings, SharingLoginDelegate& login)
      : owned_(std::make_unique<SoundCloudAccount>(settings, login)), account_(owned_.get()) {}
  // A copy: on the master's account, with its own requests.
  SoundCloudClient(SoundCloudAccount& account, SharingRequestDelegate& delegate)
      : account_(&account), requests_(std::make_unique<RequestSet>(account, &delegate)) {}

  void handleRedirect(const QUrl& url) override { account_->handleRedirect(url); }
  bool isConfigured() const override { return account_->isConfigured(); }
  bool isLoggedIn() const override { return account_->isLoggedIn(); }
  void checkLogin() override { account_->checkLogin(); }
  void logOut() override { account_->logOut(); }
  std::unique_ptr<SharingServiceClient> copyWithDelegate(SharingRequestDelegate& delegate) override {
    return std::make_unique<SoundCloudClient>(*account_, delegate);
  }
  SharingConnectionId request(const QString& method, const QString& resource, const SharingParameters& parameters,
                              const QString& context) override {
    // The master has no RequestSet and sends nothing itself; requests are made on a copy.
    if (!requests_) return kNoConnection;
    return requests_->request(method, resource, parameters, context);
  }
  void cancelConnection(SharingConnectionId id) override {
    if (requests_) requests_->cancel(id);
  }
  std::unique_ptr<SharingDownload> oauth2DownloadConnectionWithRequest(const QUrl& url,
                                                                       SharingDownloadDelegate& delegate) override {
    return startAuthorizedDownload(*account_, url, delegate);
  }
  SharingStream streamingPlayer(const QUrl& url) override {
    auto bytes = std::make_shared<StreamBytes>();
    SharingStream stream;
    // The source is given the address without its query, while the connection below fetches the
    // full one.
    stream.source = std::make_unique<PreviewStreamSource>(bytes, url.toDisplayString(QUrl::RemoveQuery).toStdString());
    // Building the connection starts the download, so the bytes may begin to fill before the
    // player reads them.
    stream.connection = std::make_unique<StreamConnection>(*account_, url, bytes);
    return stream;
  }

 private:
  // Declared before account_, which the master's constructor takes from it.
  std::unique_ptr<SoundCloudAccount> owned_;
  SoundCloudAccount* account_;
  std::unique_ptr<RequestSet> requests_;
};

}  // namespace

QString multipartFileName(const QString& name) {
  QString out = name;
  for (QChar& c : out)
    if (c == u'"' || c == u'\\' || c.category() == QChar::Other_Control) c = u'_';
  return out;
}

std::unique_ptr<SharingServiceClient> makeSoundCloudClient(Settings& settings, SharingLoginDelegate& login) {
  return std::make_unique<SoundCloudClient>(settings, login);
}

void registerSoundCloudClient() {
  setSharingClientFactory([](SharingLoginDelegate& login) -> std::unique_ptr<SharingServiceClient> {
    // Looked up when a client is asked for and not at registration, so the settings may be set up
    // in between; without them there is no client.
    Settings* settings = Settings::shared();
    if (!settings) return nullptr;
    return makeSoundCloudClient(*settings, login);
  });
}

}  // namespace fenz::media
