#include "app/url/UrlRoute.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include "app/url/LocalPath.h"
#include "common/FenzText.h"

namespace fenz {

namespace {

const QString kScheme = QStringLiteral("fenzmidi");
// A damaged link travels as a URL of this scheme, holding its shortened text: the copy that
// opens it, this one or the one running, refuses it with that text.
const QString kDamagedScheme = QStringLiteral("fenzmidi-damaged");
constexpr qsizetype kShownLinkChars = 60;

bool isProgramLink(const QString& text) {
  return text.startsWith(kScheme + QLatin1Char(':'), Qt::CaseInsensitive);
}

// The link as the message shows it: what a terminal or a message box could act on escaped, and
// cut after kShownLinkChars characters.
QString shortened(const QString& text) {
  const std::string printable = FenzPrintable(localPathBytes(text).toStdString());
  QString shown = QString::fromStdString(printable);
  if (shown.size() <= kShownLinkChars) return shown;
  qsizetype cut = kShownLinkChars;
  if (shown[cut - 1].isHighSurrogate()) --cut;
  return shown.left(cut) + QChar(0x2026);
}

QUrl damagedLinkUrl(const QString& text) {
  QUrl url;
  url.setScheme(kDamagedScheme);
  url.setPath(shortened(text), QUrl::DecodedMode);
  return url;
}

}  // namespace

QString loginRedirectPrefix() {
  return QStringLiteral("%1-oa2://oauth").arg(kScheme);
}

QString linkTooLongMessage(qsizetype bytes) {
  const QLocale english(QLocale::English);
  return QStringLiteral("The link is %1 bytes long; FenzSynth opens links of up to %2 bytes.")
      .arg(english.toString(bytes), english.toString(kMaxLinkBytes));
}

UrlRoute routeUrl(const QUrl& url) {
  const QString text = url.toString(QUrl::FullyEncoded);
  if (text.size() > kMaxLinkBytes) return {UrlAction::kBadLink, {}, linkTooLongMessage(text.size())};
  if (url.isLocalFile()) {
    const QString path = localPathOf(url);
    // Every "fenz..." extension is a patch: the media listing hides such files, so copying one
    // there would lose it from sight.
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.startsWith(QStringLiteral("fenz"))) return {UrlAction::kLoadPatchFile, path, {}};
    return {UrlAction::kImportMedia, path, {}};
  }
  if (url.scheme() == kDamagedScheme) {
    // Decoded by hand: QUrl's decoding would turn a noncharacter into replacement characters.
    return {UrlAction::kBadLink,
            {},
            QStringLiteral("The link \u201C%1\u201D is damaged, and FenzSynth cannot open it.")
                .arg(localPathFromBytes(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())))};
  }
  if (text.startsWith(loginRedirectPrefix())) return {UrlAction::kLoginRedirect, {}, {}};
  if (url.scheme() != kScheme) return {UrlAction::kRefuse, {}, {}};
  // The resource specifier: what follows "fenzmidi:".
  const QString specifier = text.mid(kScheme.size() + 1);
  if (specifier.startsWith(QStringLiteral("//audiocopy?"))) return {UrlAction::kCopyPasteReturn, {}, {}};
  return {UrlAction::kPatchUrl, {}, {}};
}

QUrl urlFromArgument(const QString& argument, const QString& workingDir) {
  if (isProgramLink(argument)) {
    const QUrl link(argument, QUrl::StrictMode);
    return link.isValid() ? link : damagedLinkUrl(argument);
  }
  // Only "/" makes a path absolute here (Qt would also take ":name" for one of its resources).
  const QString path = QDir::cleanPath(argument.startsWith('/') ? argument : workingDir + '/' + argument);
  struct stat st {};
  if (statLocalPath(path, &st)) return fileUrlFromPath(path);
  const QUrl url(argument, QUrl::StrictMode);
  if (url.isValid() && !url.scheme().isEmpty()) return url;
  return fileUrlFromPath(path);  // a missing file: its import fails visibly
}

QUrl urlFromHandOff(const QString& line) {
  const QUrl url(line, QUrl::StrictMode);
  if (isProgramLink(line) && !url.isValid()) return damagedLinkUrl(line);
  return url;
}

}  // namespace fenz
