/*
 * Checks how the sharing client's named calls turn into generic requests of method, resource,
 * parameters and context. A copy bound to a delegate is made from the master client, and what it
 * sends is recorded in the account both share.
 */
#include <gtest/gtest.h>

#include "app/delegate/SharingService.h"
#include "app/support/FakeSharingClient.h"

namespace fenz {
namespace {

// Ignores the results; the test needs only its address, to see that a request carries the delegate
// its copy was made with.
class Sink final : public SharingRequestDelegate {
 public:
  void requestFinished(const QString&, const QByteArray&) override {}
  void requestFailed(const QString&, const QString&) override {}
};

// The service's requests as the client's copies send them: method, resource and parameters.
TEST(SharingService, TheServicesRequestsAreBuiltOnTheGenericOne) {
  auto account = std::make_shared<test::FakeSharingAccount>();
  test::FakeSharingClient master(account);
  Sink sink;
  std::unique_ptr<SharingServiceClient> copy = master.copyWithDelegate(sink);

  const SharingConnectionId upload =
      copy->postTrackWithTitle("Warm Pad", "/media/Warm Pad.wav", false, "cc-by-nc", "upload");
  copy->postTrackWithTitle("Loud", "/media/Loud.wav", true, "all-rights-reserved", "upload");
  copy->meWithContext("me");
  // Identifiers from the service stay one segment of the path each.
  copy->postTrackWithId("12/../34", "g 1");

  ASSERT_EQ(account->requests.size(), 4u);
  const auto& first = account->requests[0];
  EXPECT_EQ(first.id, upload);
  EXPECT_EQ(first.method, "POST");
  EXPECT_EQ(first.resource, "tracks");
  EXPECT_EQ(first.context, "upload");
  EXPECT_EQ(first.delegate, &sink);
  // Compared in order. The last field is true only for the parameter whose value is the path of
  // the sound file.
  const SharingParameters expected{{"track[license]", "cc-by-nc", false},
                                   {"track[title]", "Warm Pad", false},
                                   {"track[sharing]", "private", false},
                                   {"track[asset_data]", "/media/Warm Pad.wav", true}};
  EXPECT_EQ(first.parameters, expected);
  // The third argument decides this entry: false gave "private" above, true gives "public".
  EXPECT_EQ(account->requests[1].parameters[2].value, "public");
  EXPECT_EQ(account->requests[2].method, "GET");
  EXPECT_EQ(account->requests[2].resource, "/me");
  EXPECT_EQ(account->requests[2].context, "me");
  EXPECT_EQ(account->requests[3].method, "PUT");
  // The group comes first in the path although it is the second argument. Escaping turns "g 1"
  // into "g%201" and "12/../34" into "12%2F..%2F34"; left as they are, the slashes and dots would
  // lead to another resource.
  EXPECT_EQ(account->requests[3].resource, "/groups/g%201/contributions/12%2F..%2F34");
  EXPECT_EQ(account->requests[3].context, "addToGroup");
}

}  // namespace
}  // namespace fenz
