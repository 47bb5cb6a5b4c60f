#pragma once
// Runs a program to its end while this thread's event loop goes on, so a server on the main loop
// answers the program meanwhile (curl, Chromium). Finds programs on $PATH.

#include <QString>
#include <QStringList>

namespace fenz::test {

struct ProcessRun {
  bool started = false;
  bool finished = false;  // false: killed at the timeout
  int exitCode = -1;
  QByteArray out, err;
};

ProcessRun runWithEventLoop(const QString& program, const QStringList& arguments, int timeoutMs = 60000);

// The program's path on $PATH, or empty.
QString findProgram(const QString& name);

}  // namespace fenz::test
