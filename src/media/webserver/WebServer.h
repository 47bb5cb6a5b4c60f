#pragma once
// The Wi-Fi transfer's web server: Qt HTTP Server on the main loop, answering with WebAnswers
// over a FileTransferResource and a document root, and published on the local network by name
// while it runs. Each connection carries one request: the answer closes it, so every request's
// head passes the size check before its body is read.

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <memory>
#include <string>

#include "media/webserver/WebAnswers.h"

class QTcpServer;

namespace fenz {

class FileTransferResource;
class ServicePublisher;

struct WebServerConfig {
  uint16_t port = 8080;       // 0: any free port (tests)
  bool loopbackOnly = false;  // tests listen on 127.0.0.1 only
  std::string documentRoot;   // the folder of the page at "/"
  uint64_t maxUploadBytes = 0;
  bool publish = true;  // announce the service on the network
  std::string serviceName = "FenzSynthWeb";
  std::string serviceType = "_http._tcp.";
};

class WebServer : public QObject {
  Q_OBJECT

 public:
  WebServer(FileTransferResource& resource, WebServerConfig config, QObject* parent = nullptr);
  ~WebServer() override;

  // Listens on the port and publishes the service. False with *error (the system's words, "The
  // bound address is already in use") when the port cannot be had; a service that cannot be
  // published is one log line and the server runs.
  bool start(std::string* error);
  // Closes the port and every open connection and withdraws the service. Starting again is fine.
  void stop();
  bool isRunning() const;
  // The port listened on while running.
  uint16_t port() const;

  const WebServerConfig& config() const { return config_; }
  void setMaxUploadBytes(uint64_t bytes) { config_.maxUploadBytes = bytes; }

  class Http;

 private:
  FileTransferResource& resource_;
  WebServerConfig config_;
  std::unique_ptr<FolderDocumentRoot> docroot_;
  std::unique_ptr<Http> http_;
  std::unique_ptr<ServicePublisher> publisher_;
};

}  // namespace fenz
