/*
 * Starts a simulator as a child process and records each complete line of its standard output
 * together with the reading, in ns, of a bench clock shared by reference, so that clock must
 * outlive the object. Lines are only read and stamped while an event loop runs, which waitUntil
 * provides by spinning one in steps of about 1 ms. lineCount gives an index that later calls to
 * stamp can start from, so lines from earlier steps are skipped, and type writes to the
 * simulator's standard input. printRow reduces a list of times to min, median and max.
 */
#include "stampedsim.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

StampedSim::StampedSim(const QString &program, const QStringList &arguments, const QString &folder,
                       const QElapsedTimer &clock)
    : m_clock(clock)
{
    // Only standard output is split into lines; the simulator's standard error passes straight
    // through to the bench's own.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A read can end in the middle of a line, so the unfinished tail waits in m_partial for its
    // newline; e.g. "ready: x\nudp: bo" records one line and keeps "udp: bo". The stamp is the
    // time of the read, not of the simulator's write.
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
        m_partial += m_process.readAllStandardOutput();
        int newline;
        while ((newline = m_partial.indexOf('\n')) >= 0) {
            m_lines << qMakePair(QString::fromUtf8(m_partial.left(newline)), m_clock.nsecsElapsed());
            m_partial.remove(0, newline + 1);
        }
    });
    m_process.setWorkingDirectory(folder);
    m_process.start(program, arguments);
}

StampedSim::~StampedSim()
{
    m_process.kill();
    m_process.waitForFinished(1000);
}

// A needle left empty matches every line, because every string contains the empty string; a
// negative from is treated as 0.
qint64 StampedSim::stamp(const QString &prefix, int from, const QString &needle) const
{
    for (int i = qMax(0, from); i < m_lines.size(); ++i) {
        if (m_lines.at(i).first.startsWith(prefix) && m_lines.at(i).first.contains(needle))
            return m_lines.at(i).second;
    }
    return -1;
}

// Searches from the first recorded line whatever has arrived since, and returns the whole line, or
// an empty string if none matches yet.
QString StampedSim::line(const QString &prefix) const
{
    for (const auto &line : m_lines) {
        if (line.first.startsWith(prefix))
            return line.first;
    }
    return QString();
}

void StampedSim::type(const QString &line)
{
    m_process.write(line.toUtf8() + '\n');
}

// The condition is tested before the deadline, so a condition that already holds succeeds even
// with ms 0. Between tests a nested loop runs for about 1 ms, which delivers process output,
// socket and timer events.
bool waitUntil(const std::function<bool()> &condition, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// An even count averages the two middle values, e.g. 1, 2, 3, 4 gives 2.5; an empty list prints no
// row.
void printRow(const char *what, std::vector<double> values)
{
    if (values.empty())
        return;
    std::sort(values.begin(), values.end());
    const double median = values.size() % 2 ? values[values.size() / 2]
                                            : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2.0;
    std::printf("%-44s %8.1f %8.1f %8.1f\n", what, values.front(), median, values.back());
}
