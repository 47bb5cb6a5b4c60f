/*
 * Reads and writes the service's settings: readSoundCloudConfig gathers the addresses and client
 * credentials, and the three login functions load, store and forget the tokens. No state is kept
 * here; each call works on the Settings passed in. Reading goes through the trimming helper
 * text(), and the configuration helpers add a line to a shared problem list, which decides
 * configured(). The address rule in isSafeServiceUrl applies to the three service addresses alike.
 */
#include "media/soundcloud/SoundCloudConfig.h"

#include <QHostAddress>

#include "platform/settings/Settings.h"

namespace fenz::media {

namespace {

QString text(const Settings& settings, const char* key) {
  return QString::fromStdString(settings.stringForKey(key)).trimmed();
}

// A failed check yields an empty QUrl plus one problem naming the key, never the value.
QUrl serviceUrl(const Settings& settings, const char* key, QStringList& problems) {
  const QString value = text(settings, key);
  if (value.isEmpty()) {
    problems << QStringLiteral("\"%1\" is not set").arg(QLatin1String(key));
    return {};
  }
  // StrictMode makes a malformed address invalid, where the default tolerant parsing would try to
  // repair it.
  const QUrl url(value, QUrl::StrictMode);
  if (!isSafeServiceUrl(url)) {
    problems << QStringLiteral("\"%1\" is not an https address").arg(QLatin1String(key));
    return {};
  }
  return url;
}

QString serviceText(const Settings& settings, const char* key, QStringList& problems) {
  const QString value = text(settings, key);
  if (value.isEmpty()) problems << QStringLiteral("\"%1\" is not set").arg(QLatin1String(key));
  return value;
}

}  // namespace

QString soundCloudNotConfiguredText() {
  return QStringLiteral(
      "SoundCloud is not configured: its addresses, client id and client secret are not set in the settings.");
}

bool isSafeServiceUrl(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  if (scheme != QLatin1String("http")) return false;
  if (url.host() == QLatin1String("localhost")) return true;
  // QHostAddress parses IP literals only and looks nothing up, so a host name other than localhost
  // gives a null address and is refused for http.
  const QHostAddress address(url.host());
  return !address.isNull() && address.isLoopback();
}

SoundCloudConfig readSoundCloudConfig(const Settings& settings) {
  // Reading goes on past a missing value, so one call reports them together: with only the client
  // id and secret blank, problems holds two entries.
  SoundCloudConfig c;
  c.apiUrl = serviceUrl(settings, kSoundCloudApiUrlKey, c.problems);
  c.authorizeUrl = serviceUrl(settings, kSoundCloudAuthorizeUrlKey, c.problems);
  c.tokenUrl = serviceUrl(settings, kSoundCloudTokenUrlKey, c.problems);
  c.clientId = serviceText(settings, kSoundCloudClientIdKey, c.problems);
  c.clientSecret = serviceText(settings, kSoundCloudClientSecretKey, c.problems);
  return c;
}

SoundCloudLogin readSoundCloudLogin(const Settings& settings) {
  SoundCloudLogin login;
  login.accessToken = text(settings, kSoundCloudAccessTokenKey);
  login.refreshToken = text(settings, kSoundCloudRefreshTokenKey);
  bool ok = false;
  const qint64 expiry = text(settings, kSoundCloudTokenExpiryKey).toLongLong(&ok);
  // Empty text, text that is no number, zero and negative values leave expiry unset, which
  // expiredAt() takes as not running out.
  if (ok && expiry > 0) login.expiry = std::chrono::system_clock::time_point(std::chrono::seconds(expiry));
  return login;
}

void storeSoundCloudLogin(Settings& settings, const SoundCloudLogin& login) {
  settings.setString(kSoundCloudAccessTokenKey, login.accessToken.toStdString());
  // Without a new refresh token the old one is removed, or it would be read back beside an access
  // token it did not come with.
  if (login.refreshToken.isEmpty()) {
    settings.remove(kSoundCloudRefreshTokenKey);
  } else {
    settings.setString(kSoundCloudRefreshTokenKey, login.refreshToken.toStdString());
  }
  if (login.expiry) {
    // The cast drops fractions, so an expiry of 100.9 seconds is stored as 100 and reads back
    // slightly early, never late.
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(login.expiry->time_since_epoch()).count();
    settings.setString(kSoundCloudTokenExpiryKey, std::to_string(secs));
  } else {
    settings.remove(kSoundCloudTokenExpiryKey);
  }
  settings.synchronize();
}

void removeSoundCloudLogin(Settings& settings) {
  settings.remove(kSoundCloudAccessTokenKey);
  settings.remove(kSoundCloudRefreshTokenKey);
  settings.remove(kSoundCloudTokenExpiryKey);
  settings.synchronize();
}

}  // namespace fenz::media
