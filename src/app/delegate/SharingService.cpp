/*
 * Builds the sound service's requests on top of the virtual request() and holds two process-wide
 * registrations. The request helpers keep no state: each one fixes the method, resource and
 * parameters, then returns whatever id request() gives. The registrations are plain function
 * objects without a lock, replaced whole by their setters.
 */
#include "app/delegate/SharingService.h"

namespace fenz {

namespace {
// Made on first call, so registering works even while other files' statics are still being
// initialised.
SharingClientFactory& factory() {
  static SharingClientFactory f;
  return f;
}

SharingClientSource& source() {
  static SharingClientSource s;
  return s;
}
}  // namespace

SharingParameters SharingServiceClient::trackParameters(const QString& title, const QString& filePath, bool isPublic,
                                                        const QString& license) {
  // Only the last entry is flagged as a file: its value is a path, while the others are sent as
  // text.
  return {
      {QStringLiteral("track[license]"), license, false},
      {QStringLiteral("track[title]"), title, false},
      {QStringLiteral("track[sharing]"), isPublic ? QStringLiteral("public") : QStringLiteral("private"), false},
      {QStringLiteral("track[asset_data]"), filePath, true},
  };
}

SharingConnectionId SharingServiceClient::postTrackWithTitle(const QString& title, const QString& filePath,
                                                             bool isPublic, const QString& license,
                                                             const QString& context) {
  return request(QStringLiteral("POST"), QStringLiteral("tracks"), trackParameters(title, filePath, isPublic, license),
                 context);
}

SharingConnectionId SharingServiceClient::meWithContext(const QString& context) {
  return request(QStringLiteral("GET"), QStringLiteral("/me"), {}, context);
}

SharingConnectionId SharingServiceClient::postTrackWithId(const QString& trackId, const QString& groupId) {
  // The identifiers come from the service: each stays one segment of the path.
  const auto segment = [](const QString& id) { return QString::fromLatin1(QUrl::toPercentEncoding(id)); };
  // Both ids go into one arg() call on purpose. Group "a/b" encodes to "a%2Fb", and a second
  // chained arg() would take that "%2" for a placeholder.
  return request(QStringLiteral("PUT"),
                 QStringLiteral("/groups/%1/contributions/%2").arg(segment(groupId), segment(trackId)), {},
                 QStringLiteral("addToGroup"));
}

void setSharingClientFactory(SharingClientFactory f) {
  factory() = std::move(f);
}

const SharingClientFactory& sharingClientFactory() {
  return factory();
}

void setSharingClientSource(SharingClientSource s) {
  source() = std::move(s);
}

SharingServiceClient* sharedSharingClient() {
  // Calling an empty std::function throws, so it is tested first; the source is asked again on
  // each call.
  return source() ? source()() : nullptr;
}

}  // namespace fenz
