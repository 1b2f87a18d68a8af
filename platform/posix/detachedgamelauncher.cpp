/*
 * Starts a catalogue game with QProcess::startDetached from its own folder and keeps its pid
 * together with the start time read from /proc. isRunning(), stop() and startedProcessId() compare
 * the current start time with the kept one, so a pid later reused by another process reads as
 * ended. start() clears both values first, so a failed start leaves nothing to watch.
 */
#include "platform/posix/detachedgamelauncher.h"
#include "platform/posix/posixprocesscontrol.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

namespace platform {

DetachedGameLauncher::DetachedGameLauncher(const std::string &applicationFolder)
    : m_applicationFolder(applicationFolder)
{}

bool DetachedGameLauncher::start(const std::string &program)
{
    m_pid = 0;
    m_startTime = 0;
    if (program.empty())
        return fail("the catalogue entry names no program");
    const QString given = QString::fromStdString(program);
    // Catalogue paths such as "./DependFile/Game/" belong to the installation, not to wherever
    // the program was started from.
    const QFileInfo file(QDir(QString::fromStdString(m_applicationFolder)), given);
    // cleanPath drops "./" and "..": "./DependFile/Game/x" under /opt/app becomes
    // /opt/app/DependFile/Game/x, the path the messages name.
    const QString path = QDir::cleanPath(file.absoluteFilePath());
    if (!file.exists())
        return fail("no such program: " + path.toStdString());
    if (!file.isFile() || !file.isExecutable())
        return fail("not an executable program: " + path.toStdString());
    QStringList arguments;
    for (const std::string &argument : m_arguments)
        arguments << QString::fromStdString(argument);
    qint64 pid = 0;
    // A pid of 0 or less also counts as failure, since without a real id the game could not be
    // watched.
    if (!QProcess::startDetached(path, arguments, file.absolutePath(), &pid) || pid <= 0)
        return fail("the program did not start: " + path.toStdString());
    m_pid = pid_t(pid);
    // A start time of 0 (already gone or a zombie) makes isRunning() false at once.
    m_startTime = startTimeOf(m_pid);
    return succeed();
}

bool DetachedGameLauncher::isRunning() const
{
    return m_pid > 0 && m_startTime != 0 && startTimeOf(m_pid) == m_startTime;
}

void DetachedGameLauncher::stop()
{
    if (isRunning())
        ::kill(m_pid, SIGTERM);
}

unsigned long long DetachedGameLauncher::startTimeOf(pid_t pid)
{
    // The same reading of /proc that the guardian trusts, so both judge a reused pid alike.
    return PosixProcessControl().startTimeOf(pid);
}

std::unique_ptr<GameLauncher> makeGameLauncher(const std::string &applicationFolder)
{
    return std::make_unique<DetachedGameLauncher>(applicationFolder);
}

} // namespace platform
