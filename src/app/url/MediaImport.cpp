#include "app/url/MediaImport.h"

#include <fcntl.h>
#include <stdio.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>

#include "common/FenzPath.h"
#include "platform/folders/EnsureFolder.h"

namespace fenz {

MediaImportResult importIntoMediaFolder(const QString& source, const QString& mediaDir) {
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
  QTemporaryFile tmp(QDir(mediaDir).filePath(QStringLiteral(".import-XXXXXX")));
  if (!tmp.open()) {
    r.error = tmp.errorString();
    return r;
  }
  char buffer[1 << 16];
  for (;;) {
    const qint64 n = in.read(buffer, sizeof buffer);
    if (n < 0) {
      r.error = in.errorString();
      return r;
    }
    if (n == 0) break;
    if (tmp.write(buffer, n) != n) {
      r.error = tmp.errorString();
      return r;
    }
  }
  // The media folder is the user's to share: the copy is readable as any file the user saves.
  tmp.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                     QFileDevice::ReadOther);
  if (!tmp.flush()) {
    r.error = tmp.errorString();
    return r;
  }
  const std::string tmpPath = QFile::encodeName(tmp.fileName()).toStdString();
  const std::string folderPath = QFile::encodeName(mediaDir).toStdString();
  const std::string name = QFile::encodeName(info.fileName()).toStdString();
  // A free name, taken without replacing: another writer may take the same name meanwhile.
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::optional<std::string> target = FenzUniquePath(folderPath, name);
    if (!target) {
      r.error = QStringLiteral("the name cannot be used for a file");
      return r;
    }
    if (renameat2(AT_FDCWD, tmpPath.c_str(), AT_FDCWD, target->c_str(), RENAME_NOREPLACE) == 0) {
      tmp.setAutoRemove(false);
      r.ok = true;
      r.copyPath = QFile::decodeName(QByteArray::fromStdString(*target));
      return r;
    }
    if (errno != EEXIST) {
      r.error = QString::fromLocal8Bit(std::strerror(errno));
      return r;
    }
  }
  r.error = QStringLiteral("no free name");
  return r;
}

}  // namespace fenz
