#pragma once

#include <QtGlobal>

class QMessageLogContext;
class QString;

// The guardian's log: every message becomes a line on standard error and a line appended to
// ./DependFile/log/guardian.log. The file is opened for each line and closed again, so the
// guardian keeps no file open while the program lives; it is never truncated.
class GuardianLog
{
public:
    static constexpr const char *kLogFilePath = "./DependFile/log/guardian.log";

    static void install();

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);
};
