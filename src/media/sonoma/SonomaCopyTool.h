#pragma once
// The copy tool of the copy/paste kit: shows the file the program hands it, lets the user hear it
// (the program plays the preview), and copies it onto the kit's pasteboard on a worker thread.
// Done, or the program, closes it; the program hears copyToolClosed once.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <string>
#include <thread>

#include "media/sonoma/SonomaKit.h"

namespace fenz::media {

class SonomaToolView;

class SonomaCopyTool : public QObject {
  Q_OBJECT

 public:
  // The delegate is not owned and must outlive the tool (or close it first).
  SonomaCopyTool(SonomaKit& kit, SonomaCopyDelegate* delegate, QObject* parent = nullptr);
  ~SonomaCopyTool() override;  // waits for a copy under way, which then stops

  // The panel, made on first use; its parent is whoever shows it.
  SonomaToolView* view();
  // Fills the panel from the delegate before it shows.
  void viewWillAppear();

  // The buttons: the preview on or off, the copy, and Done (the tool closes).
  void togglePreview();
  // The program's preview started or ended by itself: the Preview button follows.
  void previewStateChanged() { updatePreviewButton(); }
  void copy();
  void done();
  // Stops a copy or paste under way and waits for its thread; what it wrote is dropped.
  void stopAndWait();

  bool copying() const { return worker_.joinable() && !finished_; }
  // What the last copy ended with: empty while none ended, "ok", or the reason it failed.
  const std::string& lastResult() const { return lastResult_; }

 signals:
  void copyFinished(bool ok);

 private:
  void finishCopy(const std::string& error);
  void updatePreviewButton();

  SonomaKit& kit_;
  SonomaCopyDelegate* delegate_;
  QPointer<SonomaToolView> view_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::atomic<uint64_t> done_{0}, total_{0};
  std::string lastResult_;
  bool closed_ = false;
};

}  // namespace fenz::media
