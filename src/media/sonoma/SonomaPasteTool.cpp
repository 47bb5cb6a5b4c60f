/*
 * Lists the store's copies as rows of buttons and decodes the chosen one into the program's target
 * file. The main thread picks target and copy, then a worker reads the audio, writes it to a
 * temporary file and converts that. The worker hands its outcome back through a queued call to
 * finishPaste, which joins the thread and tells the delegate. The atomics stop_ and finished_ are
 * what both threads share while a paste runs; the panel is touched on the main thread only.
 */
#include "media/sonoma/SonomaPasteTool.h"

#include <fcntl.h>
#include <unistd.h>

#include <QMetaObject>
#include <QTimer>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "common/FenzText.h"
#include "media/share/BeatMakerPasteboard.h"
#include "media/sonoma/SonomaToolView.h"
#include "ui/lcd/DigiButton.h"

namespace fenz::media {

namespace {

// The values index the titles given to SonomaToolView in view(), so both must keep the same order.
enum { kPasteButton, kDoneButton };
constexpr double kRowHeight = 30.0;
constexpr double kRowGap = 6.0;

// Kilobytes round up, so 1 byte reads "1 KB" and only an empty copy reads "0 KB"; 1,572,864 bytes
// read "1.5 MB".
QString sizeText(uint64_t bytes) {
  if (bytes < 1024 * 1024) return QStringLiteral("%1 KB").arg((bytes + 1023) / 1024);
  return QStringLiteral("%1 MB").arg(static_cast<double>(bytes) / (1024.0 * 1024.0), 0, 'f', 1);
}

// The arg call with several strings fills all places in one pass, so a "%2" inside a copy's name
// is not taken for a place to fill.
QString rowTitle(const PasteboardCopyInfo& c) {
  const QString name = QString::fromStdString(FenzPrintable(c.copyName.empty() ? "(no name)" : c.copyName));
  const QString sender = QString::fromStdString(FenzPrintable(c.sender));
  return sender.isEmpty() ? QStringLiteral("%1   %2").arg(name, sizeText(c.bytes))
                          : QStringLiteral("%1   %2, %3").arg(name, sender, sizeText(c.bytes));
}

// The copy's bytes as a file beside target, for the decoder: its path, or empty with *error.
std::string spill(const std::string& target, const std::string& bytes, std::string* error) {
  // The target "songs/a.wav" gives "songs/.paste-XXXXXX", and a bare "a.wav" gives
  // "./.paste-XXXXXX". mkostemp replaces the X's in the string itself, so temp then holds the real
  // name. The caller must unlink the returned file.
  const size_t slash = target.rfind('/');
  std::string temp = (slash == std::string::npos ? std::string(".") : target.substr(0, slash)) + "/.paste-XXXXXX";
  const int fd = mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) {
    *error = std::string("cannot make a file beside the target: ") + std::strerror(errno);
    return {};
  }
  // write may take fewer bytes than asked or be interrupted by a signal, so the loop goes on from
  // what was really written. A failure removes the partial file.
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = std::string("cannot write the copy: ") + std::strerror(errno);
      close(fd);
      unlink(temp.c_str());
      return {};
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
  return temp;
}

}  // namespace

SonomaPasteTool::SonomaPasteTool(SonomaKit& kit, SonomaPasteDelegate* delegate, QObject* parent)
    : QObject(parent), kit_(kit), delegate_(delegate) {}

SonomaPasteTool::~SonomaPasteTool() {
  stopAndWait();
  // A panel that was shown belongs to its parent widget; only one without a parent is deleted
  // here. The QPointer is null if the parent has already deleted it.
  if (view_ && !view_->parent()) delete view_;
}

SonomaToolView* SonomaPasteTool::view() {
  if (!view_) {
    view_ = new SonomaToolView(QStringLiteral("Paste Audio"), {QStringLiteral("Paste"), QStringLiteral("Done")});
    connect(view_->button(kPasteButton), &QAbstractButton::clicked, this, &SonomaPasteTool::paste);
    connect(view_->button(kDoneButton), &QAbstractButton::clicked, this, &SonomaPasteTool::done);
  }
  return view_;
}

void SonomaPasteTool::viewWillAppear() {
  view();
  copies_.clear();
  if (const NamedPasteboardStore* store = kit_.store()) copies_ = store->list();
  if (copies_.size() > static_cast<size_t>(kVisibleCopies)) copies_.resize(kVisibleCopies);
  // -1 means nothing is chosen; it keeps the Paste button disabled and makes paste() return at
  // once.
  chosen_ = copies_.empty() ? -1 : 0;
  view_->setProgress(-1);
  view_->bodyLabel()->setText(copies_.empty() ? QStringLiteral("Nothing has been copied to the pasteboard yet.")
                                              : QString());
  view_->statusLabel()->setText(copies_.empty() ? QString() : QStringLiteral("Choose a copy and paste it."));
  showCopies();
}

void SonomaPasteTool::showCopies() {
  for (const QPointer<QWidget>& r : rows_)
    if (r) r->deleteLater();
  rows_.clear();
  const QRectF body = view_->layout().body;
  for (size_t i = 0; i < copies_.size(); ++i) {
    auto* b = new DigiButton(view_);
    b->setObjectName(QStringLiteral("sonomaCopy%1").arg(i));
    b->setDigiTitleFromString(rowTitle(copies_[i]));
    b->setInset(3.0);
    b->setInverse(static_cast<int>(i) == chosen_);
    // Rows are 36 apart, so the four of kVisibleCopies take 4 * 30 + 3 * 6 = 138, exactly the
    // body's height in a 480 x 320 panel with its two buttons.
    b->setGeometry(QRectF(body.left(), body.top() + i * (kRowHeight + kRowGap), body.width(), kRowHeight).toRect());
    connect(b, &QAbstractButton::clicked, this, [this, i] { choose(static_cast<int>(i)); });
    b->show();
    rows_.emplace_back(b);
  }
  view_->button(kPasteButton)->setEnabled(chosen_ >= 0 && !pasting());
}

void SonomaPasteTool::choose(int copy) {
  if (copy < 0 || static_cast<size_t>(copy) >= copies_.size() || pasting()) return;
  chosen_ = copy;
  for (size_t i = 0; i < rows_.size(); ++i)
    if (auto* b = qobject_cast<DigiButton*>(rows_[i].data())) b->setInverse(static_cast<int>(i) == chosen_);
}

void SonomaPasteTool::paste() {
  if (!delegate_ || pasting() || chosen_ < 0 || !kit_.store()) return;
  // A thread that has ended stays joinable until joined, and assigning to a joinable std::thread
  // ends the program.
  if (worker_.joinable()) worker_.join();
  const std::vector<QVariantMap> targets = delegate_->pasteTargets();
  const int index = delegate_->chosenTargetIndex();
  if (index < 0 || static_cast<size_t>(index) >= targets.size()) {
    lastResult_ = "the program offers nowhere to paste";
    if (view_) view_->statusLabel()->setText(QString::fromStdString(lastResult_));
    return;
  }
  const std::string target =
      targets[static_cast<size_t>(index)].value(QStringLiteral("filepath")).toString().toStdString();
  const std::string pasteboard = copies_[static_cast<size_t>(chosen_)].pasteboard;
  delegate_->currentPosition();  // where in the target: always its start here
  delegate_->willPaste();
  // Both flags are reset before the thread starts: a stop_ left from an earlier stopAndWait would
  // reach the new conversion, and a stale finished_ would make pasting() false.
  finished_ = false;
  stop_ = false;
  frames_ = 0;
  lastResult_.clear();
  if (view_) {
    view_->button(kPasteButton)->setEnabled(false);
    view_->statusLabel()->setText(QStringLiteral("Pasting…"));
    view_->setProgress(0);
  }
  // The worker gets its own copies of the store, the names and the delegate pointer, so it does
  // not read members the main thread may change.
  const NamedPasteboardStore store = *kit_.store();
  SonomaPasteDelegate* delegate = delegate_;
  worker_ = std::thread([this, store, pasteboard, target, delegate] {
    std::string error, audio;
    double tempo = 0;
    std::string copyName;
    if (const std::optional<PasteboardCopyInfo> info = store.get(pasteboard, &audio, &error)) {
      tempo = info->tempo;
      copyName = info->copyName;
      const std::string spilled = spill(target, audio, &error);
      // An empty path means spill failed and has already set error, which then goes to finishPaste
      // unchanged.
      if (!spilled.empty()) {
        const AudioFileStatus s =
            convertToRecordingFormat(spilled, target, ExistingFile::Replace, &stop_, [&](int64_t frames) {
              frames_ = frames;
              delegate->pastedBlock(static_cast<uint64_t>(frames), 0);
            });
        // The temporary file goes whether or not the conversion succeeded.
        unlink(spilled.c_str());
        if (!s) error = "the copy is not audio this program reads: " + s.error;
      }
    }
    // Set before the call is queued, so pasting() is already false when finishPaste runs. Qt drops
    // the queued call if the tool is destroyed first.
    finished_ = true;
    QMetaObject::invokeMethod(
        this, [this, error, tempo, copyName] { finishPaste(error, tempo, copyName); }, Qt::QueuedConnection);
  });
}

void SonomaPasteTool::finishPaste(const std::string& error, double tempo, const std::string& copyName) {
  if (worker_.joinable()) worker_.join();
  lastResult_ = error.empty() ? "ok" : error;
  if (view_) {
    view_->setProgress(error.empty() ? 1.0 : -1);
    view_->statusLabel()->setText(error.empty() ? QStringLiteral("Pasted. Done takes it into the media list.")
                                                : QStringLiteral("The paste failed: ") +
                                                      QString::fromStdString(FenzPrintable(error)));
    view_->button(kPasteButton)->setEnabled(chosen_ >= 0);
  }
  // didPaste answers willPaste on success and failure alike; pasteSucceeded follows it on success
  // only.
  if (delegate_) {
    delegate_->didPaste();
    if (error.empty()) delegate_->pasteSucceeded(tempo, 0, copyName);
  }
  emit pasteFinished(error.empty());
}

void SonomaPasteTool::done() {
  if (closed_) return;
  // Set before the delegate is called, so a done() made from within pasteToolClosed returns at
  // once.
  closed_ = true;
  if (delegate_) delegate_->pasteToolClosed();
}

// Blocks the caller until the worker ends. The finishPaste it queued still runs later if the tool
// lives on.
void SonomaPasteTool::stopAndWait() {
  stop_ = true;
  if (worker_.joinable()) worker_.join();
}

}  // namespace fenz::media
