#pragma once
// Where an opened file or URL goes: a patch file loads into the current sound, any other file is
// copied into the media folder, "fenzmidi:" URLs carry a patch or the copy/paste tool's return,
// and the sound-sharing service's login redirect is handed to its client. Everything else is
// refused.

#include <QString>
#include <QUrl>

namespace fenz {

enum class UrlAction {
  kLoadPatchFile,    // a file whose extension begins with "fenz"
  kImportMedia,      // any other file: copied into the media folder
  kCopyPasteReturn,  // "fenzmidi://audiocopy?...": paste the copied audio
  kPatchUrl,         // any other "fenzmidi:" URL
  kLoginRedirect,    // "fenzmidi-oa2://oauth...": handed to the service client, answered false
  kRefuse,
};

struct UrlRoute {
  UrlAction action = UrlAction::kRefuse;
  QString path;  // the local file of the two file actions
};

// The login callback address of the sound-sharing service.
QString loginRedirectPrefix();

UrlRoute routeUrl(const QUrl& url);

// A command-line argument as a URL: an existing file (relative paths against cwd) becomes a file
// URL; anything with a scheme stays as it is.
QUrl urlFromArgument(const QString& argument, const QString& workingDir);

}  // namespace fenz
