#include "app/url/MediaImport.h"

#include <QFileInfo>

#include "app/url/LocalPath.h"
#include "platform/folders/MediaFolder.h"
#include "platform/folders/SafeFileName.h"

namespace fenz {

namespace {

// The name of a file that is nothing but dots.
constexpr char kFallbackName[] = "Imported file";

// The path's bytes, as the file system gave them (LocalPath.h).
std::string bytesOf(const QString& path) {
  return localPathBytes(path).toStdString();
}

}  // namespace

MediaImportResult importIntoMediaFolder(const QString& source, const QString& mediaDir,
                                        const MediaImportControl& control) {
  MediaImportResult r;
  const MediaFolder folder(bytesOf(mediaDir));
  const std::string name = visibleFileName(bytesOf(QFileInfo(source).fileName()), kFallbackName);
  const FileResult<std::string> placed = folder.importCopy(bytesOf(source), name, {control.stop, control.copied});
  if (!placed) {
    r.error = QString::fromStdString(placed.error().reason);
    return r;
  }
  r.ok = true;
  r.copyPath = localPathFromBytes(QByteArray::fromStdString(*placed));
  return r;
}

}  // namespace fenz
