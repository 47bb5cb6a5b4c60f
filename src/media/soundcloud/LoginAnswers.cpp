/*
 * Turns the redirect and the token exchange's answer into plain result structs. Both readers work
 * through their checks in order and leave at the first that fails, with the words for it in error;
 * ok is set only once all of them have passed. A refusal by the service is worded in one place,
 * with the service's own text put through shownText first. Nothing is kept between calls.
 */
#include "media/soundcloud/LoginAnswers.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QUrlQuery>

namespace fenz::media {

namespace {

constexpr qsizetype kShownChars = 200;

QString refusal(const QString& error, const QString& description) {
  const QString why = description.isEmpty() ? error : description;
  return QStringLiteral("SoundCloud refused the login: %1").arg(shownText(why));
}

}  // namespace

QString shownText(const QString& text) {
  QString out;
  out.reserve(std::min(text.size(), kShownChars));
  for (const QChar c : text) {
    if (out.size() >= kShownChars) {
      out += QStringLiteral("...");
      break;
    }
    // Line breaks and tabs are replaced one for one, so words from outside cannot spread a message
    // over several lines.
    out += c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator
               ? QChar(u' ')
               : c;
  }
  if (!out.isEmpty() && out.back().isHighSurrogate()) out.chop(1);
  return out.trimmed();
}

RedirectAnswer readRedirect(const QUrl& url, const QString& expectedState) {
  RedirectAnswer a;
  const QUrlQuery query(url);
  const auto value = [&](const char* key) { return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
  const QString state = value("state");
  // An empty expectedState is refused by itself, since a redirect without a state would otherwise
  // equal it. This check comes before the look at "error", so a foreign redirect cannot pass for
  // the service's refusal.
  if (expectedState.isEmpty() || state != expectedState) {
    a.foreign = true;
    a.error = QStringLiteral("a SoundCloud login answer that belongs to no login asked for was ignored");
    return a;
  }
  if (query.hasQueryItem(QStringLiteral("error"))) {
    a.error = refusal(value("error"), value("error_description"));
    return a;
  }
  const QString code = value("code");
  if (code.isEmpty()) {
    a.error = QStringLiteral("The SoundCloud login came back without an authorization code.");
    return a;
  }
  a.ok = true;
  a.values.insert(QStringLiteral("code"), code);
  a.values.insert(QStringLiteral("state"), state);
  return a;
}

TokenAnswer readTokenAnswer(int httpStatus, const QByteArray& contentType, const QByteArray& body) {
  TokenAnswer a;
  // The caller reads at most one byte beyond the limit, so a longer answer shows up here as 65537
  // bytes.
  if (body.size() > kMaxTokenAnswerBytes) {
    a.error = QStringLiteral("SoundCloud's answer to the login is too long.");
    return a;
  }
  QVariantMap values;
  // A prefix test, so a charset after the type does no harm. Any other type is tried as JSON, and
  // a body that is no JSON object leaves values empty, to fail at the status or the token below.
  if (contentType.startsWith("application/x-www-form-urlencoded")) {
    const QUrlQuery form(QString::fromUtf8(body));
    for (const auto& [k, v] : form.queryItems(QUrl::FullyDecoded)) values.insert(k, v);
  } else {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (doc.isObject()) values = doc.object().toVariantMap();
  }
  // Looked at before the status, so a 400 that explains itself is reported in the service's words
  // and not as a bare number.
  const QString error = values.value(QStringLiteral("error")).toString();
  if (!error.isEmpty()) {
    a.error = refusal(error, values.value(QStringLiteral("error_description")).toString());
    return a;
  }
  if (httpStatus < 200 || httpStatus > 299) {
    a.error = QStringLiteral("SoundCloud refused the login (HTTP status %1).").arg(httpStatus);
    return a;
  }
  const QVariant token = values.value(QStringLiteral("access_token"));
  // A token that is a number, null or missing is refused, not converted to text.
  if (token.typeId() != QMetaType::QString || token.toString().isEmpty()) {
    a.error = QStringLiteral("SoundCloud's answer to the login holds no access token.");
    return a;
  }
  // Only what the flow needs, each of the type it expects.
  a.tokens.insert(QStringLiteral("access_token"), token.toString());
  const QVariant refresh = values.value(QStringLiteral("refresh_token"));
  if (refresh.typeId() == QMetaType::QString && !refresh.toString().isEmpty())
    a.tokens.insert(QStringLiteral("refresh_token"), refresh.toString());
  bool ok = false;
  const qlonglong expires = values.value(QStringLiteral("expires_in")).toLongLong(&ok);
  // The value must fit an int: 3600 is kept, while 0, a negative number or 2147483648 is left out.
  // The login is still granted without it.
  if (ok && expires > 0 && expires < (qlonglong(1) << 31)) a.tokens.insert(QStringLiteral("expires_in"), int(expires));
  a.tokens.insert(QStringLiteral("token_type"), values.value(QStringLiteral("token_type")).toString());
  a.ok = true;
  return a;
}

}  // namespace fenz::media
