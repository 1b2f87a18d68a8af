// What the guards against bad files and bad peers cost: the operator password's key derivation
// (each login, password change and torque confirmation waits for one), a hostile config.xml
// refused against the shipped one read, and the log file's limits under a flood of lines.
#include "app/configmanager.h"
#include "app/guardedxmlreader.h"
#include "app/logfile.h"
#include "users/operatoraccount.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Median of runs, in milliseconds.
double medianMs(int runs, const std::function<void()> &work)
{
    // Upper median of the run times; e.g. 9 runs give the fifth smallest.
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        work();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// levels opening tags, then as many closing ones; e.g. 2 gives "<a><a></a></a>".
QByteArray nested(int levels)
{
    return QByteArray("<a>").repeated(levels) + QByteArray("</a>").repeated(levels);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    std::printf("%-52s %12s\n", "figure", "median (ms)");

    // The key is derived once outside the timing; each timed run checks the password against it.
    const QString key = OperatorAccount::derivePasswordKey(QStringLiteral("482915"));
    std::printf("%-52s %12.2f\n", "password key derivation (PBKDF2-SHA256, 100,000 rounds)",
                medianMs(9, [&] { OperatorAccount::matchesPasswordKey(key, QStringLiteral("482915")); }));

    QFile shipped(QStringLiteral(ROTAFLEX_SOURCE_DIR "/DependFile/ConfigFile/config.xml"));
    if (!shipped.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray config = shipped.readAll();
    // Drops the warnings the refused files raise, so printing does not enter the timings; the
    // previous handler is restored afterwards.
    const QtMessageHandler quiet = [](QtMsgType, const QMessageLogContext &, const QString &) {};
    const QtMessageHandler previous = qInstallMessageHandler(quiet);
    std::printf("%-52s %12.3f\n", "shipped config.xml read",
                medianMs(101, [&] { ConfigManager().readConfigData(config); }));
    const QByteArray deep = nested(30000);
    std::printf("%-52s %12.3f\n", "config.xml of 30,000 levels (420 KB) refused",
                medianMs(101, [&] { ConfigManager().readConfigData(deep); }));
    // kMaxBytes spaces plus the two tags, so the data is just over the limit.
    const QByteArray large = "<config>" + QByteArray(int(GuardedXmlReader::kMaxBytes), ' ') + "</config>";
    std::printf("%-52s %12.3f\n", "config.xml past 1 MiB refused",
                medianMs(101, [&] { ConfigManager().readConfigData(large); }));
    qInstallMessageHandler(previous);

    QTemporaryDir folder;
    constexpr int kLines = 100000;
    // Each of the 5 runs installs the log in the folder, writes kLines lines, uninstalls it and
    // deletes the folder, so every run starts empty.
    const auto flood = [&](const std::function<void(int)> &line) {
        return medianMs(5, [&] {
            const QtMessageHandler behind = qInstallMessageHandler(quiet);
            LogFile::install(folder.path());
            for (int i = 0; i < kLines; ++i)
                line(i);
            LogFile::uninstall();
            qInstallMessageHandler(behind);
            QDir(folder.path()).removeRecursively();
        });
    };
    std::printf("%-52s %12.2f\n", "log: 100,000 repeats of one line",
                flood([](int) { qWarning("game reported running with no training waiting for it: closed"); }));
    std::printf("%-52s %12.2f\n", "log: 100,000 outside lines, all different",
                flood([](int i) { qCDebug(lcOutsideInput, "jsonError.error %d", i); }));
    // All 100,000 calls are made, but only the first 10,000 log a line.
    std::printf("%-52s %12.2f\n", "log: 10,000 ordinary lines, all written", flood([](int i) {
                    if (i < 10000)
                        qDebug("line %d", i);
                }));
    return 0;
}
