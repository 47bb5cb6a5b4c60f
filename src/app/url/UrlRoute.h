#pragma once
// Where an opened file or URL goes: a patch file loads into the current sound, any other file is
// copied into the media folder, "fenzmidi:" URLs carry a patch or the copy/paste tool's return,
// and the sound-sharing service's login redirect is handed to its client. Everything else is
// refused.
//
// Whatever begins with "fenzmidi:" is a link, never a file name: one that the strict URL check
// refuses (a space, a raw control character, a bad escape) is a damaged link, refused with its text
// shortened. A link longer than kMaxLinkBytes is refused too, whether the program is started with
// it or it is handed to the copy already running. Paths keep the bytes the file system gave (see
// LocalPath.h).

#include <QString>
#include <QUrl>

namespace fenz {

// The longest link (its encoded text) that FenzSynth opens, from the command line or handed over.
inline constexpr qsizetype kMaxLinkBytes = 64 * 1024;

enum class UrlAction {
  kLoadPatchFile,    // a file whose extension begins with "fenz"
  kImportMedia,      // any other file: copied into the media folder
  kCopyPasteReturn,  // "fenzmidi://audiocopy?...": paste the copied audio
  kPatchUrl,         // any other "fenzmidi:" URL
  kLoginRedirect,    // "fenzmidi-oa2://oauth...": handed to the service client, answered false
  kBadLink,          // a damaged or overlong link: refused, reason says why
  kRefuse,
};

struct UrlRoute {
  UrlAction action = UrlAction::kRefuse;
  QString path;    // the local file of the two file actions
  QString reason;  // kBadLink: the words for the person who opened it
};

// The login callback address of the sound-sharing service.
QString loginRedirectPrefix();

UrlRoute routeUrl(const QUrl& url);

// A command-line argument as a URL: a "fenzmidi:" link (damaged or not), else an existing file
// (relative paths against workingDir) as a file URL, else anything with a scheme as it stands;
// anything else is taken as a file that is missing, whose import fails visibly.
QUrl urlFromArgument(const QString& argument, const QString& workingDir);

// The line a second start handed over (a URL as urlFromArgument made it, encoded), read the same
// strict way.
QUrl urlFromHandOff(const QString& line);

// What is said of a link of `bytes` bytes, past kMaxLinkBytes.
QString linkTooLongMessage(qsizetype bytes);

}  // namespace fenz
