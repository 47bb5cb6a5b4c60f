#pragma once
// What comes back during the service's login, read as outside input: the redirect the browser
// hands the program ("fenzmidi-oa2://oauth?code=...&state=..."), and the token exchange's answer.
// Pure functions; a failure is words for the person logging in (short, printable), never the
// secret, the code or a token.

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace fenz::media {

// The longest answer of the token exchange read.
inline constexpr qsizetype kMaxTokenAnswerBytes = 64 * 1024;

struct RedirectAnswer {
  bool ok = false;
  bool foreign = false;  // not the answer to the login asked for (another state, or none): ignored
  QVariantMap values;    // "code" and "state", as the flow takes them
  QString error;
};

// The redirect's query. Its "state" must be the one of the login asked for (expectedState), else
// it is foreign: a redirect another page made up, which changes nothing. Then the service's
// refusal ("error", "error_description"), or else the "code".
RedirectAnswer readRedirect(const QUrl& url, const QString& expectedState);

struct TokenAnswer {
  bool ok = false;
  QVariantMap tokens;  // "access_token", and "refresh_token", "expires_in" when given
  QString error;
};

// The token exchange's answer: HTTP status, Content-Type and body. A JSON object (or a form-encoded
// body) with an "access_token" string is a grant; an "error" in it, another status or another body
// is a refusal, said in words.
TokenAnswer readTokenAnswer(int httpStatus, const QByteArray& contentType, const QByteArray& body);

// Outside text as a line for an alert or the log: control characters as spaces, at most 200
// characters.
QString shownText(const QString& text);

}  // namespace fenz::media
