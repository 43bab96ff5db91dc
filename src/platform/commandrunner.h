#ifndef DOVID_COMMANDRUNNER_H
#define DOVID_COMMANDRUNNER_H

#include <QString>
#include <QStringList>
#include <functional>

// Runs the platform's helper programs (dsmetool around the camera window):
// the program with its arguments, no shell, waiting until it ends. A program
// that is not installed, as on most desktops, is harmless. The way of running
// can be replaced, so that what would be run can be watched without running it.
class CommandRunner {
public:
    using Runner = std::function<int(const QString& program, const QStringList& arguments)>;

    // The exit status, or QProcess::execute()'s -2 / -1 when the program could
    // not be started or crashed.
    static int execute(const QString& program, const QStringList& arguments);

    // An empty runner brings back QProcess::execute().
    static void setRunner(Runner runner);

private:
    CommandRunner() = delete;
};

#endif
