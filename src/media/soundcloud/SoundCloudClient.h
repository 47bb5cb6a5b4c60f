#pragma once
// The sound-sharing service's client: the program's SharingServiceClient on the SoundCloud web
// API, over the login a SoundCloudAccount holds. The application's delegate keeps the one master
// client (made lazily from the settings by the factory registerSoundCloudClient installs); the
// panels send through copies of it, each with its own request delegate, all on the one login.
//
// Requests: the resource under the API address, the parameters in the query of a GET and as the
// body of the others (multipart form data when one is a file, which is streamed from the media
// folder, never read whole), the login in the Authorization header, "Accept: application/json".
// Every answer is told on the main loop, never inside the call: a request with no usable login or
// configuration fails the same way, later. An answer is read up to kMaxAnswerBytes; a 401 answer
// means the login is no longer good, and it is forgotten. Main thread only.

#include <QString>
#include <memory>

#include "app/delegate/SharingService.h"

namespace fenz {
class Settings;
}

namespace fenz::media {

inline constexpr qint64 kMaxAnswerBytes = 16 << 20;

// A master client on the settings (kept by the caller; they outlive it).
std::unique_ptr<SharingServiceClient> makeSoundCloudClient(Settings& settings, SharingLoginDelegate& login);

// Installs the factory the delegate makes its client with: on the shared settings.
void registerSoundCloudClient();

// A file name as a multipart header carries it: quotes, backslashes and control characters as "_".
QString multipartFileName(const QString& name);

}  // namespace fenz::media
