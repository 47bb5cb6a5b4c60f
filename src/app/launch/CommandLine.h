#pragma once
// The program's command line: "fenzsynth [--phone] [--midi alsa|jack|none] [FILE|URL]". FILE|URL is
// handed to the URL dispatch once the main screen is up (or to the copy already running). A usage
// error is one line, and what it echoes of the command line is escaped for the terminal.

#include <QString>
#include <QStringList>

namespace fenz {

struct CommandLine {
  bool phone = false;  // the phone layout (480 x 320) instead of the tablet's
  QString midi;        // "alsa", "jack", "none"; empty: the first service that opens
  QString argument;    // FILE|URL as given; empty when none
  bool help = false;   // --help: print the usage and stop
  bool version = false;  // --version: print the version and stop
  QString error;       // a usage error in one line; empty when the line was understood
};

// args without the program name.
CommandLine parseCommandLine(const QStringList& args);

QString commandLineUsage();

}  // namespace fenz
