/*
 * Runs the check that decides from the text of a request's head whether to wait for more, accept,
 * or refuse with an HTTP status. The first test walks a table of heads under two body limits and
 * compares decision and status. The second reads from an accepted head the body's length and
 * whether the client waits for a go-ahead. Heads are passed as plain strings, with no server
 * running.
 */
#include <gtest/gtest.h>

#include <string>

#include "media/webserver/RequestHead.h"

namespace {

using fenz::RequestHeadCheck;

TEST(RequestHead, BodiesPastTheLimitOrWithoutALengthAreRefusedBeforeTheyArrive) {
  // The POST cases are held to 1000 bytes and the GET cases to 10: a POST of 1000 passes, while a
  // POST of 1001 or a GET of 11 gets 413.
  constexpr uint64_t kPost = 1000, kOther = 10;
  struct Case {
    const char* what;
    // Without its blank line a short head is incomplete, but one already longer than
    // kMaxRequestHeadBytes is refused with 431.
    std::string head;
    RequestHeadCheck::Decision decision;
    // Stays 0 unless the decision is a refusal.
    int status;
  } cases[] = {
      {"half a head", "POST /files HTTP/1.1\r\nContent-Length: 5\r\n", RequestHeadCheck::kIncomplete, 0},
      {"a plain GET", "GET /files HTTP/1.1\r\nHost: x\r\n\r\n", RequestHeadCheck::kAccept, 0},
      {"a request line alone", "GET / HTTP/1.0\r\n\r\n", RequestHeadCheck::kAccept, 0},
      {"an upload at the limit", "POST /files HTTP/1.1\r\nContent-Length: 1000\r\n\r\n", RequestHeadCheck::kAccept, 0},
      {"an upload past it", "POST /files HTTP/1.1\r\nContent-Length: 1001\r\n\r\n", RequestHeadCheck::kRefuse, 413},
      {"the header's name in any case", "POST /files HTTP/1.1\r\ncontent-LENGTH:  5000 \r\n\r\n",
       RequestHeadCheck::kRefuse, 413},
      {"a GET with a body", "GET / HTTP/1.1\r\nContent-Length: 11\r\n\r\n", RequestHeadCheck::kRefuse, 413},
      {"a chunked body, whose length nobody knows", "POST /files HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n",
       RequestHeadCheck::kRefuse, 411},
      {"a length that is not a number", "POST /files HTTP/1.1\r\nContent-Length: 12abc\r\n\r\n",
       RequestHeadCheck::kRefuse, 400},
      {"a negative length", "POST /files HTTP/1.1\r\nContent-Length: -1\r\n\r\n", RequestHeadCheck::kRefuse, 400},
      {"a length past 64 bits", "POST /files HTTP/1.1\r\nContent-Length: 99999999999999999999999\r\n\r\n",
       RequestHeadCheck::kRefuse, 400},
      {"two lengths that differ", "POST /files HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5000\r\n\r\n",
       RequestHeadCheck::kRefuse, 400},
      {"two that agree", "POST /files HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 5\r\n\r\n",
       RequestHeadCheck::kAccept, 0},
      {"headers without end", "GET / HTTP/1.1\r\nX: " + std::string(fenz::kMaxRequestHeadBytes, 'a'),
       RequestHeadCheck::kRefuse, 431},
  };
  for (const Case& c : cases) {
    const RequestHeadCheck check = fenz::checkRequestHead(c.head, kPost, kOther);
    EXPECT_EQ(check.decision, c.decision) << c.what;
    EXPECT_EQ(check.status, c.status) << c.what;
  }
}

TEST(RequestHead, AnnouncesTheBodyAndAWaitingClient) {
  const RequestHeadCheck check = fenz::checkRequestHead(
      "POST /files HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: 77\r\n\r\nbody bytes follow", 1000, 0);
  EXPECT_EQ(check.decision, RequestHeadCheck::kAccept);
  // Taken from the header: only 17 bytes follow the blank line here.
  EXPECT_EQ(check.bodyBytes, 77u);
  EXPECT_TRUE(check.expectsContinue);
  EXPECT_FALSE(fenz::checkRequestHead("GET / HTTP/1.1\r\n\r\n", 1000, 0).expectsContinue);
}

}  // namespace
