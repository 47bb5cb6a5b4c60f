#pragma once
// Paths as the file system gives them. A Linux file name is bytes, most often UTF-8 but not always
// (a name copied from an old disk, made by a program in another encoding). Qt turns bytes that are
// not UTF-8 into U+FFFD, and such a path no longer names its file. So every path that comes from
// the system (a command-line argument, a file URL) is decoded here instead: UTF-8 where it is
// valid, and each other byte b kept as the lone surrogate U+DC00 + b (U+DC80..U+DCFF), which no
// valid text holds. localPathBytes gives the bytes back exactly; what opens or looks at a file
// passes a path through it, never through Qt's own conversion.

#include <sys/stat.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QUrl>

namespace fenz {

QString localPathFromBytes(QByteArrayView bytes);
QByteArray localPathBytes(const QString& path);

// The process's working folder, decoded as above.
QString currentWorkingDir();

// The file URL of a path, its bytes percent-escaped; and the path of a file URL.
QUrl fileUrlFromPath(const QString& path);
QString localPathOf(const QUrl& fileUrl);

// stat of the path's bytes; false, with errno set, when it fails.
bool statLocalPath(const QString& path, struct stat* st);

}  // namespace fenz
