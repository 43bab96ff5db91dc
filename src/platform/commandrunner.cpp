/*
 * Sends each run to the replacement given to setRunner() when one is set, else to
 * QProcess::execute().
 */
#include "platform/commandrunner.h"

#include <QProcess>

namespace {
CommandRunner::Runner& runner()
{
    // Empty until setRunner() gives it a function.
    static CommandRunner::Runner current;
    return current;
}
} // namespace

int CommandRunner::execute(const QString& program, const QStringList& arguments)
{
    if (runner())
        return runner()(program, arguments);
    return QProcess::execute(program, arguments);
}

void CommandRunner::setRunner(Runner replacement)
{
    runner() = std::move(replacement);
}
