#include "app/url/MediaImport.h"

#include <QFile>
#include <QFileInfo>

#include "app/url/LocalPath.h"
#include "platform/folders/EnsureFolder.h"
#include "platform/folders/NoReplaceFile.h"

namespace fenz {

MediaImportResult importIntoMediaFolder(const QString& source, const QString& mediaDir, const std::atomic<bool>* stop) {
  MediaImportResult r;
  const QFileInfo info(source);
  struct stat st {};
  const bool found = statLocalPath(source, &st);
  if (!found || !S_ISREG(st.st_mode)) {
    r.error = found ? QStringLiteral("not a file") : QStringLiteral("no such file");
    return r;
  }
  const FolderStatus folder = ensureFolder(mediaDir.toStdString(), kSharedFolderMode);
  if (!folder) {
    r.error = QString::fromStdString(folder.error);
    return r;
  }
  QFile in;
  if (!openLocalFile(in, source, &r.error)) return r;
  NoReplaceFile copy(QFile::encodeName(mediaDir).toStdString(), ".import-");
  char buffer[1 << 16];
  while (copy.ok()) {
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
  const std::optional<std::string> placed = copy.place(localPathBytes(info.fileName()).toStdString(), 0644);
  if (!placed) {
    r.error = QString::fromStdString(copy.error());
    return r;
  }
  r.ok = true;
  r.copyPath = localPathFromBytes(QByteArray::fromStdString(*placed));
  return r;
}

}  // namespace fenz
