#include "app/url/LocalPath.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include <QStringDecoder>

#include "common/FenzText.h"

namespace fenz {

namespace {

constexpr char16_t kEscapeBase = 0xDC00;  // + a byte 0x80..0xFF

bool isEscapedByte(QChar c) {
  return c.unicode() >= kEscapeBase + 0x80 && c.unicode() <= kEscapeBase + 0xFF;
}

// Valid UTF-8 as it stands: QString::fromUtf8 would drop a byte-order mark at the start of each
// run, and a name may begin with one.
QString decodeRun(const char* data, size_t size) {
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  return utf8.decode(QByteArrayView(data, static_cast<qsizetype>(size)));
}

}  // namespace

QString localPathFromBytes(QByteArrayView bytes) {
  const std::string_view text(bytes.data(), static_cast<size_t>(bytes.size()));
  QString out;
  out.reserve(bytes.size());
  size_t run = 0;  // start of the valid UTF-8 not yet decoded
  for (size_t i = 0; i < text.size();) {
    const size_t len = FenzUtf8CharLength(text, i);
    if (len > 0) {
      i += len;
      continue;
    }
    out += decodeRun(text.data() + run, i - run);
    out += QChar(static_cast<char16_t>(kEscapeBase + static_cast<unsigned char>(text[i])));
    run = ++i;
  }
  out += decodeRun(text.data() + run, text.size() - run);
  return out;
}

QByteArray localPathBytes(const QString& path) {
  QByteArray out;
  out.reserve(path.size());
  qsizetype run = 0;  // start of the text not yet encoded
  for (qsizetype i = 0; i < path.size(); ++i) {
    if (!isEscapedByte(path[i])) continue;
    // A low surrogate after a high one is half of a real character, never an escaped byte.
    if (i > 0 && path[i - 1].isHighSurrogate()) continue;
    out += QStringView(path).mid(run, i - run).toUtf8();
    out += static_cast<char>(path[i].unicode() - kEscapeBase);
    run = i + 1;
  }
  out += QStringView(path).mid(run).toUtf8();
  return out;
}

QString currentWorkingDir() {
  QByteArray buffer(4096, '\0');
  while (!getcwd(buffer.data(), static_cast<size_t>(buffer.size()))) {
    if (errno != ERANGE) return QStringLiteral("/");
    buffer.resize(buffer.size() * 2);
  }
  return localPathFromBytes(QByteArrayView(buffer.constData()));
}

QUrl fileUrlFromPath(const QString& path) {
  const QByteArray bytes = localPathBytes(path);
  if (QUtf8StringView(bytes).isValidUtf8()) return QUrl::fromLocalFile(path);
  return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/!$&'()*+,;=:@~"), QUrl::StrictMode);
}

// Always from the path's bytes: QUrl decodes the escapes of a noncharacter (U+FFFF) into
// replacement characters, so a URL parsed from its text would name another file.
QString localPathOf(const QUrl& fileUrl) {
  const QByteArray bytes = QByteArray::fromPercentEncoding(fileUrl.path(QUrl::FullyEncoded).toLatin1());
  const QString host = fileUrl.host();
  return (host.isEmpty() ? QString() : QStringLiteral("//") + host) + localPathFromBytes(bytes);
}

bool statLocalPath(const QString& path, struct stat* st) {
  return stat(localPathBytes(path).constData(), st) == 0;
}

}  // namespace fenz
