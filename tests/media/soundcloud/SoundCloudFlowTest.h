#pragma once
// The browser of the sound-sharing flow test: what the desktop opens the login page with. It asks
// the stand-in for the page, which answers with the redirect back to the program, and hands that
// to the running program as the desktop does, through the shell's URL dispatch.

#include <QObject>
#include <QUrl>
#include <functional>
#include <vector>

namespace fenz::test {

class TestBrowser : public QObject {
  Q_OBJECT

 public:
  explicit TestBrowser(std::function<void(const QUrl&)> openInProgram) : openInProgram_(std::move(openInProgram)) {}
  std::vector<QUrl> opened;

 public slots:
  void open(const QUrl& url);

 private:
  std::function<void(const QUrl&)> openInProgram_;
};

}  // namespace fenz::test
