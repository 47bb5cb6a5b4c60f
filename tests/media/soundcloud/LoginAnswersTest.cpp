// What comes back during the login, read as outside input: the redirect and the token exchange.

#include <gtest/gtest.h>

#include "media/soundcloud/LoginAnswers.h"

namespace fenz::media {
namespace {

// The state value ties a redirect to the login that was started. It is compared before anything
// else counts, so even a refusal is foreign when its state is missing or different.
TEST(LoginAnswers, TheRedirectMustAnswerTheLoginAskedFor) {
  struct Case {
    const char* url;
    bool ok;
    // Foreign means the redirect belongs to no login in progress; it is kept apart from a failed
    // login, which has ok and foreign both false.
    bool foreign;
    const char* error;
  } cases[] = {
      {"fenzmidi-oa2://oauth?code=c1&state=s-1", true, false, ""},
      {"fenzmidi-oa2://oauth?state=s-1&code=c%2B1", true, false, ""},
      {"fenzmidi-oa2://oauth?code=c1&state=other", false, true, ""},
      {"fenzmidi-oa2://oauth?code=c1", false, true, ""},
      {"fenzmidi-oa2://oauth?error=access_denied", false, true, ""},  // a refusal nobody asked for
      {"fenzmidi-oa2://oauth?error=access_denied&state=s-1", false, false,
       "SoundCloud refused the login: access_denied"},
      {"fenzmidi-oa2://oauth?error=x&error_description=No%0Athanks&state=s-1", false, false,
       "SoundCloud refused the login: No thanks"},
      {"fenzmidi-oa2://oauth?state=s-1", false, false, "The SoundCloud login came back without an authorization code."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const RedirectAnswer a = readRedirect(QUrl(c.url), "s-1");
    EXPECT_EQ(a.ok, c.ok);
    EXPECT_EQ(a.foreign, c.foreign);
    // Error text is compared only for a refusal or a missing code. The empty strings in the other
    // rows are fillers and assert nothing.
    if (!c.ok && !c.foreign) {
      EXPECT_EQ(a.error.toStdString(), c.error);
    }
  }
  // Values arrive percent-decoded: %2B must come out as a plus, not stay encoded or turn into a
  // space.
  EXPECT_EQ(readRedirect(QUrl("fenzmidi-oa2://oauth?state=s-1&code=c%2B1"), "s-1").values.value("code"), "c+1");
  // Two empty states are equal, so a plain comparison would accept this redirect. An empty
  // expected state has to be rejected by itself.
  EXPECT_TRUE(readRedirect(QUrl("fenzmidi-oa2://oauth?code=c1&state="), "").foreign) << "no login asked for";
}

TEST(LoginAnswers, TheTokenAnswerIsAGrantOrARefusalInWords) {
  struct Case {
    int status;
    const char* type;
    // A QByteArray rather than a C string lets the last row build a body one byte over the limit.
    QByteArray body;
    bool ok;
    const char* error;
  } cases[] = {
      {200, "application/json", R"({"access_token":"t","refresh_token":"r","expires_in":3600})", true, ""},
      {200, "application/json; charset=utf-8", R"({"access_token":"t"})", true, ""},
      {200, "application/x-www-form-urlencoded", "access_token=t&expires_in=10", true, ""},
      {400, "application/json", R"({"error":"invalid_grant"})", false, "SoundCloud refused the login: invalid_grant"},
      {401, "application/json", R"({"error":"invalid_client","error_description":"Bad\nsecret"})", false,
       "SoundCloud refused the login: Bad secret"},
      {500, "text/html", "<h1>down</h1>", false, "SoundCloud refused the login (HTTP status 500)."},
      {200, "application/json", R"({"access_token":42})", false,
       "SoundCloud's answer to the login holds no access token."},
      {200, "application/json", R"({"access_token":""})", false,
       "SoundCloud's answer to the login holds no access token."},
      {200, "application/json", "[1,2]", false, "SoundCloud's answer to the login holds no access token."},
      {200, "application/json", QByteArray(kMaxTokenAnswerBytes + 1, ' '), false,
       "SoundCloud's answer to the login is too long."},
  };
  for (const Case& c : cases) {
    // Only the first 60 bytes go into the trace, so a failure in the oversized row stays readable.
    SCOPED_TRACE(c.body.left(60).toStdString());
    const TokenAnswer a = readTokenAnswer(c.status, c.type, c.body);
    EXPECT_EQ(a.ok, c.ok);
    // Compared for successes too, so a grant must leave the error empty. In a refusal the
    // description wins over the error code, its line break becoming a space, and a body with
    // neither falls back to the HTTP status.
    EXPECT_EQ(a.error.toStdString(), c.error);
  }
  // The lifetime is sent as a string here, and must still read as the number 3600.
  const TokenAnswer grant =
      readTokenAnswer(200, "application/json", R"({"access_token":"t","refresh_token":"r","expires_in":"3600","x":1})");
  EXPECT_EQ(grant.tokens.value("access_token"), "t");
  EXPECT_EQ(grant.tokens.value("refresh_token"), "r");
  EXPECT_EQ(grant.tokens.value("expires_in").toInt(), 3600);
  // Unknown keys are dropped, so the answer cannot add entries of its own to the tokens.
  EXPECT_FALSE(grant.tokens.contains("x"));
  // A negative lifetime is left out rather than stored, so callers must expect expires_in to be
  // absent.
  EXPECT_FALSE(readTokenAnswer(200, "application/json", R"({"access_token":"t","expires_in":-5})")
                   .tokens.contains("expires_in"));
}

}  // namespace
}  // namespace fenz::media
