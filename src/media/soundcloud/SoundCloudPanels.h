#pragma once
// The two panels of the sound-sharing service in the media screen's content area, what they say,
// and their registration: registerSoundCloud installs the client factory the application's delegate
// makes its one client with (from the settings) and the hooks of the media screen's login gate
// (logged in, check the login, make a panel), which opens the panels once the user is logged in.

#include <QString>

#include "media/library/MediaRules.h"

class MainViewController;
class MediaViewController;
class QWidget;

namespace fenz {
class Alerts;
class SharingServiceClient;
}  // namespace fenz

namespace fenz::media {

inline constexpr char kSoundCloudFailureTitle[] = "SoundCloud Failure";
inline constexpr char kContinueButton[] = "Continue";
// ("Cancel", "Play" and "Stop" are the media screen's, MediaRules.h.)
// The contexts of the panels' requests.
inline constexpr char kUploadContext[] = "upload";
inline constexpr char kTrackListContext[] = "Get User Tracks";
inline constexpr char kLoadingText[] = "Loading...";
inline constexpr char kPrivateTitle[] = "Private";
inline constexpr char kPublicTitle[] = "Public";
inline constexpr char kYesTitle[] = "YES";
inline constexpr char kNoTitle[] = "NO";

void registerSoundCloud();

// What the panels reach through the main screen: the media screen (null until made) and the alerts.
MediaViewController* mediaScreenOf(MainViewController* main);
// The panels' labels in the LCD look: bold, in the foreground colour of the face they stand on.
void stylePanelLabels(QWidget* view);
// The "SoundCloud Failure" alert with the error and one button; nothing without alerts.
void showSoundCloudFailure(MainViewController* main, const QString& error, const char* button);

}  // namespace fenz::media
