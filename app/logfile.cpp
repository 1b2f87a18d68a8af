/*
 * Installs a message handler that writes timestamped lines to a rotating set of log files, holding
 * lines in memory until a folder is given. All state lives in one function-local LogState guarded
 * by a mutex. Each message passes admit(), which folds exact repeats into summary lines and caps
 * outside-input lines per one-second window; store() then writes or holds the result. Messages are
 * also forwarded to the handler that was installed before. hold() starts holding, install() sets
 * the folder and writes out the held lines, and uninstall() restores the previous handler and
 * writes any pending summaries.
 */
#include "app/logfile.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <QVector>

Q_LOGGING_CATEGORY(lcOutsideInput, "rotaflex.outside")

namespace {

struct Line
{
    QtMsgType type;
    QString text;
    // Marks lines made by the limiter; the handler forwards these with an empty context.
    bool summary;
};

// What keeps one source of lines from wiping the log.
struct Limits
{
    QElapsedTimer clock;
    bool haveLast = false;
    QtMsgType lastType = QtDebugMsg;
    QByteArray lastCategory;
    QString lastMessage;
    int repeats = 0;
    // Milliseconds on the clock when the current run of repeats was last summarised or began.
    qint64 repeatsSince = 0;
    // -1 means no window has started yet.
    qint64 windowStart = -1;
    int windowLines = 0;
    int windowDropped = 0;
};

struct LogState
{
    QMutex mutex;
    QString folder; // empty while lines are held
    qint64 maxBytes = LogFile::kDefaultMaxBytes;
    int maxFiles = LogFile::kDefaultMaxFiles;
    QFile file;
    QStringList held;
    QtMessageHandler previous = nullptr;
    bool installed = false;
    Limits limits;
};

LogState &state()
{
    static LogState s;
    return s;
}

void openCurrent(LogState &s)
{
    s.file.close();
    QDir().mkpath(s.folder);
    s.file.setFileName(LogFile::fileName(s.folder, 0));
    // If opening fails, the file stays closed and writeLine() drops the line.
    s.file.open(QIODevice::WriteOnly | QIODevice::Append);
}

void rotate(LogState &s)
{
    s.file.close();
    // With maxFiles 3: .2 is removed, .1 becomes .2, the current file becomes .1, and a new
    // current file opens. With 1, the loop is skipped and the current file itself is removed and
    // reopened empty.
    QFile::remove(LogFile::fileName(s.folder, s.maxFiles - 1));
    for (int i = s.maxFiles - 2; i >= 0; --i)
        QFile::rename(LogFile::fileName(s.folder, i), LogFile::fileName(s.folder, i + 1));
    openCurrent(s);
}

void writeLine(LogState &s, const QString &text)
{
    // An open file whose folder was removed swallows every line: open it again where it belongs.
    if (!s.file.isOpen() || !QFile::exists(s.file.fileName()))
        openCurrent(s);
    if (!s.file.isOpen())
        return;
    const QByteArray line = text.toUtf8() + '\n';
    // The size check stops a single line longer than maxBytes from rotating on every write; it is
    // written into an empty file instead.
    if (s.file.size() > 0 && s.file.size() + line.size() > s.maxBytes)
        rotate(s);
    s.file.write(line);
    s.file.flush();
}

void flushRepeats(Limits &limits, qint64 now, QVector<Line> &out)
{
    if (limits.repeats > 0)
        out.append({QtInfoMsg, QStringLiteral("repeated %1 more times: %2").arg(limits.repeats).arg(limits.lastMessage),
                    true});
    limits.repeats = 0;
    // Restarted even with no repeats, so each new run measures its summary period from its own
    // start.
    limits.repeatsSince = now;
}

void flushDropped(Limits &limits, QVector<Line> &out)
{
    if (limits.windowDropped > 0)
        out.append({QtInfoMsg,
                    QStringLiteral("%1 lines caused by outside input were not logged (at most %2 a second)")
                        .arg(limits.windowDropped)
                        .arg(LogFile::kOutsideLinesPerSecond),
                    true});
    limits.windowDropped = 0;
}

// The lines that one message leads to: none while it repeats the line before or is over its
// budget, else the summaries that are due and the message itself.
QVector<Line> admit(Limits &limits, QtMsgType type, const char *category, const QString &message)
{
    QVector<Line> out;
    if (!limits.clock.isValid())
        limits.clock.start();
    const qint64 now = limits.clock.elapsed();
    // The window is fixed for 1000 ms from its first message; it does not slide.
    const bool windowOver = limits.windowStart < 0 || now - limits.windowStart >= 1000;
    if (windowOver) {
        limits.windowStart = now;
        limits.windowLines = 0;
    }
    const QByteArray categoryName(category ? category : "default");
    // Only the outside-input category counts toward the budget.
    const bool outside = categoryName == lcOutsideInput().categoryName();
    // A fatal line always gets through: it is the last one.
    const bool fatal = type == QtFatalMsg;
    const bool repeat = !fatal && limits.haveLast && type == limits.lastType && categoryName == limits.lastCategory
                        && message == limits.lastMessage;
    // Repeats are checked first, so a repeated outside line is counted as a repeat, not as a drop.
    const bool overBudget = !repeat && !fatal && outside && limits.windowLines >= LogFile::kOutsideLinesPerSecond;
    if (repeat) {
        ++limits.repeats;
        // A long run is summarised now and then, not only when another line ends it.
        if (now - limits.repeatsSince >= LogFile::kRepeatSummaryMs)
            flushRepeats(limits, now, out);
    } else if (overBudget) {
        ++limits.windowDropped;
    }
    // The dropped-lines summary comes out with the first message of a new window, even when that
    // message is itself dropped.
    if (windowOver)
        flushDropped(limits, out);
    if (repeat || overBudget)
        return out;

    if (outside)
        ++limits.windowLines;
    // A distinct line first closes the run of repeats. For example, three identical warnings and
    // then a new one: the first is written, the next two are counted, and the fourth writes
    // "repeated 2 more times" and then itself.
    flushRepeats(limits, now, out);
    limits.haveLast = true;
    limits.lastType = type;
    limits.lastCategory = categoryName;
    limits.lastMessage = message;
    out.append({type, message, false});
    return out;
}

void store(LogState &s, const QVector<Line> &lines)
{
    for (const Line &line : lines) {
        const QString text = LogFile::formatLine(line.type, line.text);
        // Lines are held only while the handler is installed, up to kMaxHeldLines; any beyond that
        // are lost.
        if (!s.folder.isEmpty())
            writeLine(s, text);
        else if (s.installed && s.held.size() < LogFile::kMaxHeldLines)
            s.held << text;
    }
}

void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    LogState &s = state();
    QVector<Line> lines;
    {
        QMutexLocker locker(&s.mutex);
        lines = admit(s.limits, type, context.category, message);
        store(s, lines);
    }
    // The lock is released before the previous handler runs.
    if (!s.previous)
        return;
    for (const Line &line : qAsConst(lines)) {
        if (line.summary)
            s.previous(line.type, QMessageLogContext(), line.text);
        else
            s.previous(type, context, message);
    }
}

void installHandler(LogState &s)
{
    // This guard keeps a second call from chaining the handler to itself as its own previous
    // handler.
    if (!s.installed) {
        s.previous = qInstallMessageHandler(handler);
        s.installed = true;
    }
}

} // namespace

QString LogFile::fileName(const QString &folder, int index)
{
    if (index == 0)
        return folder + QStringLiteral("/rotaflex.log");
    return folder + QStringLiteral("/rotaflex.%1.log").arg(index);
}

QString LogFile::formatLine(QtMsgType type, const QString &message)
{
    static const char *const kinds[] = {"D", "W", "C", "F", "I"};
    // The indices follow the QtMsgType order Debug, Warning, Critical, Fatal, Info; any value
    // outside that range is shown as D.
    const int index = (type >= QtDebugMsg && type <= QtInfoMsg) ? int(type) : 0;
    return QStringLiteral("%1 [%2] %3")
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
             QLatin1String(kinds[index]), message);
}

void LogFile::hold()
{
    LogState &s = state();
    {
        QMutexLocker locker(&s.mutex);
        s.file.close();
        s.folder.clear();
        s.limits = Limits();
    }
    installHandler(s);
}

void LogFile::install(const QString &folder, qint64 maxBytes, int maxFiles)
{
    LogState &s = state();
    {
        QMutexLocker locker(&s.mutex);
        s.folder = folder;
        // At least 1024 bytes per file and one file.
        s.maxBytes = qMax<qint64>(1024, maxBytes);
        s.maxFiles = qMax(1, maxFiles);
        openCurrent(s);
        // Held lines were formatted on arrival, so they keep their original timestamps.
        for (const QString &line : qAsConst(s.held))
            writeLine(s, line);
        s.held.clear();
    }
    installHandler(s);
}

void LogFile::uninstall()
{
    LogState &s = state();
    if (s.installed) {
        qInstallMessageHandler(s.previous);
        s.installed = false;
        s.previous = nullptr;
    }
    QMutexLocker locker(&s.mutex);
    if (!s.folder.isEmpty()) {
        QVector<Line> lines;
        // A time of 0 only resets the summary clock, which is cleared right after anyway.
        flushRepeats(s.limits, 0, lines);
        flushDropped(s.limits, lines);
        store(s, lines);
    }
    s.limits = Limits();
    s.file.close();
    s.folder.clear();
    s.held.clear();
}

void LogFile::write(QtMsgType type, const QString &message)
{
    LogState &s = state();
    QMutexLocker locker(&s.mutex);
    // Unlike the handler, write() skips admit(), so its lines are neither folded nor budgeted, and
    // they are not forwarded.
    if (s.folder.isEmpty()) {
        if (s.installed && s.held.size() < kMaxHeldLines)
            s.held << formatLine(type, message);
        return;
    }
    writeLine(s, formatLine(type, message));
}
