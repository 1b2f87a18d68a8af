/*
 * Formats each Qt message as one line carrying a timestamp, the guardian's pid and a level prefix
 * for warnings and errors. The line is written to standard error and flushed, then appended to the
 * log file after that file's folder is created.
 */
#include "guardian/guardianlog.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>

void GuardianLog::install()
{
    qInstallMessageHandler(handler);
}

void GuardianLog::handler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    const char *level = "";
    if (type == QtWarningMsg)
        level = "warning: ";
    else if (type == QtCriticalMsg || type == QtFatalMsg)
        level = "error: ";
    const QByteArray line = QStringLiteral("%1 guardian[%2] %3%4\n")
                                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")))
                                .arg(QCoreApplication::applicationPid())
                                .arg(QLatin1String(level), message)
                                .toUtf8();
    // Standard error comes first, so the line appears there even when the log file cannot be
    // opened.
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);

    QFile file(QString::fromLatin1(kLogFilePath));
    QDir().mkpath(QFileInfo(file).absolutePath());
    // If the file does not open, the line is kept only on standard error.
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(line);
}
