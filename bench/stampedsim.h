#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// A simulator whose output lines are stamped with the bench clock as they arrive, for benchmarks
// that time what a simulator saw against what the bench did.
class StampedSim
{
public:
    StampedSim(const QString &program, const QStringList &arguments, const QString &folder, const QElapsedTimer &clock);
    ~StampedSim();

    // When the first line starting with prefix (and holding needle), at or after line index from,
    // arrived, in ns of the clock; -1 before it did.
    qint64 stamp(const QString &prefix, int from = 0, const QString &needle = QString()) const;
    QString line(const QString &prefix) const;
    int lineCount() const { return m_lines.size(); }
    void type(const QString &line);

private:
    const QElapsedTimer &m_clock;
    QProcess m_process;
    QByteArray m_partial;
    QList<QPair<QString, qint64>> m_lines;
};

// Runs the event loop until condition holds or ms have passed.
bool waitUntil(const std::function<bool()> &condition, int ms);

// min, median and max of values in a table row.
void printRow(const char *what, std::vector<double> values);
