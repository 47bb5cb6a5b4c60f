#pragma once
// The paste tool of the copy/paste kit: lists the copies on the kit's pasteboards, newest first,
// and pastes the chosen one into the program's paste target on a worker thread: the copy's audio
// written there as a WAVE file in the recording format (44,100 Hz, 16-bit, stereo). Done, or the
// program, closes it; the program hears pasteToolClosed once.

#include <QObject>
#include <QPointer>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "media/sonoma/SonomaKit.h"

namespace fenz::media {

class SonomaToolView;

class SonomaPasteTool : public QObject {
  Q_OBJECT

 public:
  static constexpr int kVisibleCopies = 4;

  SonomaPasteTool(SonomaKit& kit, SonomaPasteDelegate* delegate, QObject* parent = nullptr);
  ~SonomaPasteTool() override;  // waits for a paste under way, which then stops

  SonomaToolView* view();
  // Reads the pasteboards and fills the panel.
  void viewWillAppear();

  const std::vector<PasteboardCopyInfo>& copies() const { return copies_; }
  void choose(int copy);
  int chosen() const { return chosen_; }
  // Pastes the chosen copy into the delegate's chosen target.
  void paste();
  void done();
  // Stops a copy or paste under way and waits for its thread; what it wrote is dropped.
  void stopAndWait();

  bool pasting() const { return worker_.joinable() && !finished_; }
  const std::string& lastResult() const { return lastResult_; }

 signals:
  void pasteFinished(bool ok);

 private:
  void finishPaste(const std::string& error, double tempo, const std::string& copyName);
  void showCopies();

  SonomaKit& kit_;
  SonomaPasteDelegate* delegate_;
  QPointer<SonomaToolView> view_;
  std::vector<QPointer<QWidget>> rows_;
  std::vector<PasteboardCopyInfo> copies_;
  int chosen_ = -1;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> finished_{false};
  std::atomic<int64_t> frames_{0};
  std::string lastResult_;
  bool closed_ = false;
};

}  // namespace fenz::media
