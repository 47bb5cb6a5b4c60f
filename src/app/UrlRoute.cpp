#include "app/UrlRoute.h"

#include <QDir>
#include <QFileInfo>

namespace fenz {

QString loginRedirectPrefix() {
  return QStringLiteral("%1-oa2://oauth").arg(QStringLiteral("fenzmidi"));
}

UrlRoute routeUrl(const QUrl& url) {
  if (url.isLocalFile()) {
    const QString path = url.toLocalFile();
    // Every "fenz..." extension is a patch: the media listing hides such files, so copying one
    // there would lose it from sight.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.startsWith(QStringLiteral("fenz"))) return {UrlAction::kLoadPatchFile, path};
    return {UrlAction::kImportMedia, path};
  }
  const QString text = url.toString(QUrl::FullyEncoded);
  if (text.startsWith(loginRedirectPrefix())) return {UrlAction::kLoginRedirect, {}};
  if (url.scheme() != QStringLiteral("fenzmidi")) return {UrlAction::kRefuse, {}};
  // The resource specifier: what follows "fenzmidi:".
  const QString specifier = text.mid(QStringLiteral("fenzmidi:").size());
  if (specifier.startsWith(QStringLiteral("//audiocopy?"))) return {UrlAction::kCopyPasteReturn, {}};
  return {UrlAction::kPatchUrl, {}};
}

QUrl urlFromArgument(const QString& argument, const QString& workingDir) {
  const QFileInfo info(QDir(workingDir), argument);
  if (info.exists()) return QUrl::fromLocalFile(info.absoluteFilePath());
  const QUrl url(argument, QUrl::StrictMode);
  if (url.isValid() && !url.scheme().isEmpty()) return url;
  return QUrl::fromLocalFile(info.absoluteFilePath());  // a missing file: its import fails visibly
}

}  // namespace fenz
