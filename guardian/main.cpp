/*
 * Starts the guardian process. It closes inherited handles, ignores SIGPIPE where that signal
 * exists, installs the log, checks the two positional arguments and the connect limit, and runs a
 * Guardian until it emits finished. It exits with 2 for bad arguments, 1 when the guardian cannot
 * start, and otherwise with the event loop's code.
 */
#include "guardian/guardian.h"
#include "guardian/guardianlog.h"
#include "platform/inheritedhandles.h"
#include "platform/processcontrol.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDebug>

#include <csignal>

// rotaflex-guardian SERVER-NAME PROGRAM-PID [--connect-limit MS]: started by the program in its
// own working folder; see guardian/README.md.
int main(int argc, char *argv[])
{
    // Before anything is opened here: what the program handed on is the program's, not ours.
    const int closed = platform::closeInheritedHandles();
#ifdef SIGPIPE
    // The program's standard error may be a pipe that ends with it; the act must go on.
    std::signal(SIGPIPE, SIG_IGN);
#endif

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("rotaflex-guardian"));
    // Installed before any argument check, so even the usage message goes to standard error and
    // the guardian's log file.
    GuardianLog::install();

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Watches the Rotaflex program: when it ends without a goodbye, switches the stimulation\n"
                       "outputs off, stops the motor and ends its game. Started by the program."));
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("server-name"), QStringLiteral("Local server to listen on."));
    parser.addPositionalArgument(QStringLiteral("program-pid"), QStringLiteral("Process id of the program."));
    const QCommandLineOption limitOption(
        QStringLiteral("connect-limit"),
        QStringLiteral("Milliseconds the program has to connect (default %1).").arg(Guardian::kDefaultConnectLimitMs),
        QStringLiteral("MS"), QString::number(Guardian::kDefaultConnectLimitMs));
    parser.addOption(limitOption);
    // QCommandLineParser::process prints help or reports an unknown option and ends the process
    // itself.
    parser.process(app);

    const QStringList positional = parser.positionalArguments();
    bool pidOk = false;
    bool limitOk = false;
    Guardian::Options options;
    options.serverName = positional.value(0);
    options.programPid = positional.value(1).toLongLong(&pidOk);
    options.connectLimitMs = parser.value(limitOption).toInt(&limitOk);
    // Every argument is checked before anything else starts: exactly two positionals, a non-empty
    // name, and a pid and a limit that both parse as positive numbers. A limit of "0" or "abc"
    // both end here with 2.
    if (positional.size() != 2 || options.serverName.isEmpty() || !pidOk || options.programPid <= 0 || !limitOk
        || options.connectLimitMs <= 0) {
        qWarning().noquote() << QStringLiteral("usage: rotaflex-guardian SERVER-NAME PROGRAM-PID [--connect-limit MS]");
        return 2;
    }
    // Reported only now, because the count was taken before the log handler existed.
    if (closed > 0)
        qInfo().noquote() << QStringLiteral("closed %1 handle(s) handed on by the program").arg(closed);

    const std::unique_ptr<platform::ProcessControl> processes = platform::makeProcessControl();
    Guardian guardian(options, *processes);
    // Queued, so the quit is delivered by the event loop after finish() has returned; a finished
    // signal emitted before exec is still delivered once the loop runs.
    QObject::connect(&guardian, &Guardian::finished, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    if (!guardian.start())
        return 1;
    return app.exec();
}
