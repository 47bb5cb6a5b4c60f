/*
 * Turns each call of a sharing client into a record in an account object, which the test reads and
 * answers by hand. A client holds only that shared account and the delegate its requests report
 * to, so a copy writes into the same lists under another delegate. Requests stay running until the
 * test passes them to finish() or fail(), which call the delegate at once on the same stack. For
 * downloads and previews the caller gets a handle that marks the record when it is cancelled or
 * destroyed.
 */
#pragma once
// A sound-sharing client for tests of its callers: it records what it is asked (redirects, login
// checks, requests with their parameters, downloads) in one FakeSharingAccount shared by the
// master and its copies, and the test answers each request or download itself. Nothing is sent.

#include <memory>
#include <string>
#include <vector>

#include "app/delegate/SharingService.h"
#include "platform/preview_player/PreviewStreamSource.h"

namespace fenz::test {

struct FakeSharingAccount {
  struct Request {
    SharingConnectionId id = kNoConnection;
    QString method;
    QString resource;
    SharingParameters parameters;
    QString context;
    // Not owned: it must outlive the request if the test means to answer it, as finish() and
    // fail() call it unchecked.
    SharingRequestDelegate* delegate = nullptr;
    bool cancelled = false;
    bool answered = false;
  };
  struct Download {
    QUrl url;
    SharingDownloadDelegate* delegate = nullptr;
    bool cancelled = false;
    bool released = false;  // its owner let go of it
  };

  bool configured = true;
  bool loggedIn = false;
  SharingLoginDelegate* login = nullptr;
  std::vector<std::string> redirects;
  int loginChecks = 0;
  int logOuts = 0;
  std::vector<Request> requests;
  // Shared with the handle given out, so a test can still read a record after its owner has
  // dropped the handle.
  std::vector<std::shared_ptr<Download>> downloads;
  // The previews asked for, and the bytes the test feeds each.
  struct Stream {
    QUrl url;
    std::shared_ptr<StreamBytes> bytes;
    // Kept only here, not in downloads, and with no delegate, since a preview's data goes through
    // bytes.
    std::shared_ptr<Download> connection;
  };
  std::vector<Stream> streams;
  // Counted for the whole account, so requests of different copies never share an id.
  SharingConnectionId nextId = 1;

  // The requests still running (neither answered nor cancelled).
  std::vector<Request*> running() {
    // The pointers lead into requests and may dangle once another request is added, so call this
    // again after each new one.
    std::vector<Request*> out;
    for (Request& r : requests)
      if (!r.cancelled && !r.answered) out.push_back(&r);
    return out;
  }
  void finish(Request& r, const QByteArray& body) {
    // Marked before the call, because the delegate may make a new request from inside it, which
    // can move the vector and leave r dangling.
    r.answered = true;
    r.delegate->requestFinished(r.context, body);
  }
  void fail(Request& r, const QString& error) {
    r.answered = true;
    r.delegate->requestFailed(r.context, error);
  }
};

class FakeSharingClient final : public SharingServiceClient {
 public:
  explicit FakeSharingClient(std::shared_ptr<FakeSharingAccount> account, SharingRequestDelegate* delegate = nullptr)
      : account_(std::move(account)), delegate_(delegate) {}

  FakeSharingAccount& account() { return *account_; }

  void handleRedirect(const QUrl& url) override { account_->redirects.push_back(url.toString().toStdString()); }
  bool isConfigured() const override { return account_->configured; }
  bool isLoggedIn() const override { return account_->loggedIn; }
  // Only counts; the test has to report the result of the login itself.
  void checkLogin() override { ++account_->loginChecks; }
  void logOut() override {
    ++account_->logOuts;
    account_->loggedIn = false;
  }
  std::unique_ptr<SharingServiceClient> copyWithDelegate(SharingRequestDelegate& delegate) override {
    return std::make_unique<FakeSharingClient>(account_, &delegate);
  }
  SharingConnectionId request(const QString& method, const QString& resource, const SharingParameters& parameters,
                              const QString& context) override {
    const SharingConnectionId id = account_->nextId++;
    account_->requests.push_back({id, method, resource, parameters, context, delegate_});
    return id;
  }
  void cancelConnection(SharingConnectionId id) override {
    // The record stays in the list, marked, and the delegate hears nothing. An unknown id changes
    // nothing.
    for (auto& r : account_->requests)
      if (r.id == id) r.cancelled = true;
  }
  std::unique_ptr<SharingDownload> oauth2DownloadConnectionWithRequest(const QUrl& url,
                                                                       SharingDownloadDelegate& delegate) override {
    auto d = std::make_shared<FakeSharingAccount::Download>();
    d->url = url;
    d->delegate = &delegate;
    account_->downloads.push_back(d);
    return std::make_unique<Handle>(d);
  }
  SharingStream streamingPlayer(const QUrl& url) override {
    // The source and the account hold the same buffer, so what the test puts in reaches the
    // player.
    auto bytes = std::make_shared<StreamBytes>();
    auto d = std::make_shared<FakeSharingAccount::Download>();
    d->url = url;
    account_->streams.push_back({url, bytes, d});
    return {std::make_unique<PreviewStreamSource>(bytes, url.toString().toStdString()), std::make_unique<Handle>(d)};
  }

 private:
  struct Handle final : SharingDownload {
    explicit Handle(std::shared_ptr<FakeSharingAccount::Download> d) : download(std::move(d)) {}
    // Letting go is not cancelling: cancelled stays false unless cancel() was called, so a test
    // can tell the two apart.
    ~Handle() override { download->released = true; }
    void cancel() override { download->cancelled = true; }
    std::shared_ptr<FakeSharingAccount::Download> download;
  };

  std::shared_ptr<FakeSharingAccount> account_;
  SharingRequestDelegate* delegate_ = nullptr;
};

}  // namespace fenz::test
