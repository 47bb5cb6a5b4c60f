/*
 * Copies a file block by block into a temporary in the media folder, then has it placed under its
 * final name. Each failing step returns at once with its error text, and ok is set only after the
 * placing succeeded.
 */
#include "app/url/MediaImport.h"

#include <QFile>
#include <QFileInfo>

#include "platform/folders/EnsureFolder.h"
#include "platform/folders/NoReplaceFile.h"

namespace fenz {

MediaImportResult importIntoMediaFolder(const QString& source, const QString& mediaDir, const std::atomic<bool>* stop) {
  MediaImportResult r;
  const QFileInfo info(source);
  if (!info.isFile()) {
    r.error = info.exists() ? QStringLiteral("not a file") : QStringLiteral("no such file");
    return r;
  }
  const FolderStatus folder = ensureFolder(mediaDir.toStdString(), kSharedFolderMode);
  if (!folder) {
    r.error = QString::fromStdString(folder.error);
    return r;
  }
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    r.error = in.errorString();
    return r;
  }
  NoReplaceFile copy(QFile::encodeName(mediaDir).toStdString(), ".import-");
  char buffer[1 << 16];
  // A copy that is no longer ok also ends the loop; place() below then decides the result.
  while (copy.ok()) {
    // Checked before each block of at most 64 KiB, so a stop request waits for no more than one
    // read and write.
    if (stop && stop->load(std::memory_order_acquire)) {
      r.error = QStringLiteral("stopped as FenzSynth quits");
      return r;
    }
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0) {
      r.error = in.errorString();
      return r;
    }
    if (n == 0) break;
    copy.write(std::string_view(buffer, static_cast<size_t>(n)));
  }
  // The media folder is the user's to share: the copy is readable as any file the user saves.
  const std::optional<std::string> placed = copy.place(QFile::encodeName(info.fileName()).toStdString(), 0644);
  if (!placed) {
    r.error = QString::fromStdString(copy.error());
    return r;
  }
  r.ok = true;
  // The path comes from place(), as the name may differ from the source's.
  r.copyPath = QFile::decodeName(QByteArray::fromStdString(*placed));
  return r;
}

}  // namespace fenz
