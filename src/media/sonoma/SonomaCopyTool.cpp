/*
 * Runs the copy panel: it describes the delegate's file, switches the preview and puts the file on
 * the kit's pasteboard. copy() gathers what it needs from the delegate, then a worker thread reads
 * and stores the bytes. The worker never touches the widgets: it leaves its counts in done_ and
 * total_, which a timer turns into the bar, and queues finishCopy back to the tool's own thread.
 */
#include "media/sonoma/SonomaCopyTool.h"

#include <sys/stat.h>

#include <QMetaObject>
#include <QTimer>
#include <chrono>

#include "common/FenzPath.h"
#include "common/FenzText.h"
#include "media/sonoma/SonomaToolView.h"
#include "platform/audio_file/AudioFileReader.h"
#include "platform/folders/MediaFolder.h"

namespace fenz::media {

namespace {

// These are positions in the title list given to SonomaToolView in view(), so the two must keep
// the same order.
enum { kPreviewButton, kCopyButton, kDoneButton };

QString sizeText(uint64_t bytes) {
  // Kilobytes round up, so a 1-byte file shows 1 KB and 1536 bytes show 2 KB. From 1,048,576 bytes
  // on it is megabytes with one decimal: 1,572,864 gives 1.5 MB.
  if (bytes < 1024 * 1024) return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
  return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

}  // namespace

SonomaCopyTool::SonomaCopyTool(SonomaKit& kit, SonomaCopyDelegate* delegate, QObject* parent)
    : QObject(parent), kit_(kit), delegate_(delegate) {}

SonomaCopyTool::~SonomaCopyTool() {
  // The worker uses this object's members, so it must have ended before they are destroyed. A
  // finishCopy still queued by then is dropped by Qt together with its receiver.
  stopAndWait();
  // A view placed in a parent is deleted by that parent; only one without a parent is deleted
  // here.
  if (view_ && !view_->parent()) delete view_;
}

SonomaToolView* SonomaCopyTool::view() {
  if (!view_) {
    view_ = new SonomaToolView(QStringLiteral("Copy Audio"),
                               {QStringLiteral("Preview"), QStringLiteral("Copy"), QStringLiteral("Done")});
    connect(view_->button(kPreviewButton), &QAbstractButton::clicked, this, &SonomaCopyTool::togglePreview);
    connect(view_->button(kCopyButton), &QAbstractButton::clicked, this, &SonomaCopyTool::copy);
    connect(view_->button(kDoneButton), &QAbstractButton::clicked, this, &SonomaCopyTool::done);
  }
  return view_;
}

void SonomaCopyTool::viewWillAppear() {
  SonomaToolView* v = view();
  const std::string path = delegate_ ? delegate_->fileToCopy() : std::string();
  QString text = QStringLiteral("File: %1\nFrom: %2")
                     .arg(QString::fromStdString(FenzPrintable(std::string(FenzLastPathComponent(path)))),
                          QString::fromStdString(FenzPrintable(delegate_ ? delegate_->senderName() : "")));
  const AudioFileInfoResult probe = probeAudioFile(path);
  // The rate is a divisor below, so it must be above zero: 441,000 frames at 44,100 Hz show 10.0
  // sec. If the probe fails, the text keeps just the file and sender lines.
  if (probe && probe.info.frames >= 0 && probe.info.sampleRate > 0) {
    struct stat st {};
    const uint64_t bytes = stat(path.c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    text += QStringLiteral("\nLength: %1 sec, %2 Hz, %3\nSize: %4")
                .arg(static_cast<double>(probe.info.frames) / probe.info.sampleRate, 0, 'f', 1)
                .arg(probe.info.sampleRate)
                .arg(probe.info.channels == 1 ? QStringLiteral("mono") : QStringLiteral("stereo"))
                .arg(sizeText(bytes));
  }
  const QStringList apps = [&] {
    QStringList a;
    for (const std::string& s : kit_.compatibleApps()) a << QString::fromStdString(FenzPrintable(s));
    return a;
  }();
  if (!apps.isEmpty()) text += QStringLiteral("\nPasted by: ") + apps.join(QStringLiteral(", "));
  v->bodyLabel()->setText(text);
  v->statusLabel()->setText(kit_.available()
                                ? QStringLiteral("Copy puts the file on the pasteboard for any program "
                                                 "of yours that pastes from it.")
                                : QStringLiteral("There is no pasteboard: the runtime folder is missing."));
  v->button(kCopyButton)->setEnabled(kit_.available() && !path.empty());
  v->setProgress(-1);
  updatePreviewButton();
}

void SonomaCopyTool::updatePreviewButton() {
  if (!view_) return;
  const bool playing = delegate_ && delegate_->isPreviewPlaying();
  view_->button(kPreviewButton)->setDigiTitleFromString(playing ? QStringLiteral("Stop") : QStringLiteral("Preview"));
  view_->button(kPreviewButton)->setInverse(playing);
}

void SonomaCopyTool::togglePreview() {
  if (!delegate_) return;
  if (delegate_->isPreviewPlaying())
    delegate_->previewStop();
  else
    delegate_->previewPlay();
  // The title is taken from the delegate's state after the call, so a preview that did not start
  // still reads "Preview".
  updatePreviewButton();
}

void SonomaCopyTool::copy() {
  if (!delegate_ || copying() || !kit_.store()) return;
  // Assigning to a std::thread that is still joinable terminates the program, so the old one is
  // joined first.
  if (worker_.joinable()) worker_.join();  // the last copy's thread, ended
  // A program that renders first would be waited for here; ours never renders.
  if (delegate_->shouldRender() && !delegate_->renderDone()) {
    lastResult_ = "the program has not finished rendering";
    return;
  }
  const std::string path = delegate_->fileToCopy();
  PasteboardCopyInfo info;
  info.copyName = std::string(FenzLastPathComponent(path));
  info.sender = delegate_->senderName();
  info.tempo = delegate_->tempo();
  info.created = std::chrono::system_clock::now();
  // Reset before the thread starts: done later, this could wipe out the worker's finished_ = true,
  // and the timer below would never stop.
  finished_ = false;
  stop_ = false;
  done_ = 0;
  total_ = 0;
  lastResult_.clear();
  if (view_) {
    view_->button(kCopyButton)->setEnabled(false);
    view_->statusLabel()->setText(QStringLiteral("Copying…"));
    view_->setProgress(0);
  }
  // The worker gets its own copies of the store, path and info, so it need not go back to the kit
  // or the delegate.
  const NamedPasteboardStore store = *kit_.store();
  worker_ = std::thread([this, store, path, info] {
    std::string error;
    FileResult<std::string> bytes = readRegularFile(path, kNamedPasteboardMaxBytes);
    if (!bytes) {
      error = bytes.error().message();
    } else if (!stop_) {
      error = store.put(kSonomaPasteboardName, info, *bytes, [this](uint64_t done, uint64_t total) {
        done_ = done;
        total_ = total;
      });
    }
    finished_ = true;
    // Queued, because the widgets may only be touched on the tool's thread; the error travels by
    // value since the worker's local is gone by then.
    QMetaObject::invokeMethod(
        this, [this, error] { finishCopy(error); }, Qt::QueuedConnection);
  });
  // The bar follows the worker.
  auto* timer = new QTimer(this);
  connect(timer, &QTimer::timeout, this, [this, timer] {
    // total_ stays 0 until the store first reports, which would make this 0/0. The casts keep the
    // fraction: 3 of 12 bytes gives 0.25, not 0.
    if (view_ && total_ > 0) view_->setProgress(static_cast<double>(done_) / static_cast<double>(total_));
    // deleteLater, since the timer is still inside its own signal here.
    if (finished_) timer->deleteLater();
  });
  timer->start(50);
}

void SonomaCopyTool::finishCopy(const std::string& error) {
  if (worker_.joinable()) worker_.join();
  lastResult_ = error.empty() ? "ok" : error;
  if (view_) {
    view_->setProgress(error.empty() ? 1.0 : -1);
    view_->statusLabel()->setText(error.empty()
                                      ? QStringLiteral("Copied. Open the Sonoma Pasteboard's paste tool in the "
                                                       "program that takes it.")
                                      : QStringLiteral("The copy failed: ") + QString::fromStdString(error));
    view_->button(kCopyButton)->setEnabled(true);
  }
  kit_.refreshCompatibleApps();
  // Sent last, so a listener already finds lastResult_ set and the Copy button enabled again.
  emit copyFinished(error.empty());
}

void SonomaCopyTool::done() {
  // The delegate hears of the closing once, however often Done is pressed.
  if (closed_) return;
  closed_ = true;
  if (delegate_) delegate_->copyToolClosed();
}

void SonomaCopyTool::stopAndWait() {
  // Set before the join, so a worker still reading its file skips the store. The caller blocks
  // until the thread ends; a repeated call finds nothing to join.
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

}  // namespace fenz::media
