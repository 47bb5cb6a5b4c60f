/*
 * Turns QProcess's signals into one blocking call: a nested event loop runs until the program
 * ends, fails to start or outlives the timer, and only then is the outcome read from the process.
 */
#include "RunProcess.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace fenz::test {

ProcessRun runWithEventLoop(const QString& program, const QStringList& arguments, int timeoutMs) {
  ProcessRun run;
  QProcess process;
  QEventLoop loop;
  QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
    if (e == QProcess::FailedToStart) loop.quit();
  });
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  process.start(program, arguments);
  timeout.start(timeoutMs);
  // A start that fails at once quits a loop not yet running, which does nothing, so the loop is
  // entered only for a process that is under way.
  if (process.state() != QProcess::NotRunning || process.waitForStarted(0)) loop.exec();
  run.started = process.error() != QProcess::FailedToStart;
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(5000);
  } else {
    run.finished = run.started;
  }
  run.exitCode = process.exitCode();
  run.out = process.readAllStandardOutput();
  run.err = process.readAllStandardError();
  return run;
}

QString findProgram(const QString& name) {
  return QStandardPaths::findExecutable(name);
}

}  // namespace fenz::test
