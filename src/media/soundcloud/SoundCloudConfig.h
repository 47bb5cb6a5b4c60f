#pragma once
// Where the sound-sharing service is and who the program is to it: settings, never part of the
// program. The user (or whoever packages the program) puts the service's addresses and the
// program's client id and secret into the settings file; with any of them missing the service is
// not configured, and the panels say so. The login the service grants is kept in the same file
// (its owner's alone, Settings.h), under the token keys.
//
// The addresses must be https, or http on this machine's loopback (the stand-in the tests start):
// the secret and the login never travel in the clear.

#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <optional>

namespace fenz {
class Settings;
}

namespace fenz::media {

// The settings keys.
inline constexpr char kSoundCloudApiUrlKey[] = "SoundCloud API URL";              // requests go under it
inline constexpr char kSoundCloudAuthorizeUrlKey[] = "SoundCloud Authorize URL";  // the login page
inline constexpr char kSoundCloudTokenUrlKey[] = "SoundCloud Token URL";          // the token exchange
inline constexpr char kSoundCloudClientIdKey[] = "SoundCloud Client ID";
inline constexpr char kSoundCloudClientSecretKey[] = "SoundCloud Client Secret";
inline constexpr char kSoundCloudAccessTokenKey[] = "SoundCloud Access Token";
inline constexpr char kSoundCloudRefreshTokenKey[] = "SoundCloud Refresh Token";
inline constexpr char kSoundCloudTokenExpiryKey[] = "SoundCloud Token Expiry";  // seconds since 1970, UTC

// What the panels and the login say while the service is not configured.
QString soundCloudNotConfiguredText();

struct SoundCloudConfig {
  QUrl apiUrl;
  QUrl authorizeUrl;
  QUrl tokenUrl;
  QString clientId;
  QString clientSecret;
  // The keys that are missing or hold no usable value, for the log; empty when configured.
  QStringList problems;

  bool configured() const { return problems.isEmpty(); }
};

// An address the program sends its secret or login to: https, or http to a loopback host.
bool isSafeServiceUrl(const QUrl& url);

SoundCloudConfig readSoundCloudConfig(const Settings& settings);

// The stored login.
struct SoundCloudLogin {
  QString accessToken;
  QString refreshToken;
  std::optional<std::chrono::system_clock::time_point> expiry;  // none: it does not run out

  bool empty() const { return accessToken.isEmpty(); }
  bool expiredAt(std::chrono::system_clock::time_point now) const { return expiry && *expiry <= now; }
};

SoundCloudLogin readSoundCloudLogin(const Settings& settings);
void storeSoundCloudLogin(Settings& settings, const SoundCloudLogin& login);
void removeSoundCloudLogin(Settings& settings);

}  // namespace fenz::media
