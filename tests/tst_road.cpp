#include "common/drivenprogram.h"
#include "common/processgone.h"
#include "common/ptypair.h"
#include "common/simprocess.h"
#include "common/testworkdir.h"
#include "common/udptrainer.h"
#include "common/xvfbserver.h"
#include "xwdimage.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>

namespace {

QByteArray fileText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool runCmake(const QStringList &arguments)
{
    return QProcess::execute(QStringLiteral(CMAKE_COMMAND), arguments) == 0;
}

// The rows of a table in the SQLite file; -1 when they cannot be counted.
int rowCount(const QString &databaseFile, const QString &table)
{
    int rows = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("road"));
        db.setDatabaseName(databaseFile);
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("select count(*) from ") + table) && query.next())
                rows = query.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("road"));
    return rows;
}

} // namespace

// The road of one training on real processes under an X server of the test's own: the program
// with its driver in a staged run folder, the simulated trainer on loopback UDP, the demo game
// from the catalogue, started, embedded and ended by the program.
class TestRoad : public QObject
{
    Q_OBJECT

private:
    // A run folder as the build stages it, with the driven program, its guardian and the demo
    // game under its catalogue names; the simulated trainer started on it, and a port for the
    // stimulation adapter, as run.sh gives one (without it the FES manager asks for one in a box
    // at start-up).
    static bool stageRun(TestWorkDir &run, SimProcess &trainer, const PtyPair &adapter,
                         const QStringList &trainerArguments)
    {
        if (!run.isValid() || !adapter.isValid()
            || !runCmake({QStringLiteral("-DSOURCE=" ROTAFLEX_SOURCE_DIR "/DependFile"),
                          QStringLiteral("-DDESTINATION=") + run.filePath(QStringLiteral("DependFile")),
                          QStringLiteral("-P"), QStringLiteral(STAGE_SCRIPT)})
            || !runCmake({QStringLiteral("-DFOLDER=") + run.filePath(QStringLiteral("DependFile/Game")),
                          QStringLiteral("-DTARGET=" DEMO_GAME), QStringLiteral("-P"), QStringLiteral(LINK_GAME_NAMES)})
            || !QFile::copy(QStringLiteral(ROTAFLEX_DRIVEN), run.filePath(QStringLiteral("rotaflex-driven")))
            || !QFile::copy(QStringLiteral(ROTAFLEX_GUARDIAN), run.filePath(QStringLiteral("rotaflex-guardian"))))
            return false;
        for (const char *translation : {"Rotaflex_CN.qm", "Rotaflex_EN.qm"}) {
            if (!QFile::copy(QStringLiteral(ROTAFLEX_RUN_DIR "/") + QLatin1String(translation),
                             run.filePath(QLatin1String(translation))))
                return false;
        }
        if (!startUdpTrainer(trainer, run, trainerArguments)) {
            qWarning().noquote() << trainer.output();
            return false;
        }
        const QString config = run.filePath(QStringLiteral("DependFile/ConfigFile/config.xml"));
        return run.write(
            QStringLiteral("DependFile/ConfigFile/config.xml"),
            fileText(config).replace(
                "</config>",
                "<serialPortA portName=\"" + adapter.slavePath().toUtf8()
                    + "\" baud=\"115200\" dataBits=\"8\" parity=\"0\" stopBit=\"1\" flowControl=\"0\"/></config>"));
    }

    // The share of a control's own painted pixels (fully opaque in its rendering) that the X
    // screen shows otherwise: what a cut of the page's shape took away from it.
    static double missingShare(const QImage &control, const QImage &screen, const QPoint &at)
    {
        int opaque = 0;
        int missing = 0;
        const QImage own = control.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x) {
                const QRgb pixel = own.pixel(x, y);
                if (qAlpha(pixel) != 255)
                    continue;
                ++opaque;
                const QRgb seen = screen.pixel(at.x() + x, at.y() + y);
                const int difference = qMax(qAbs(qRed(pixel) - qRed(seen)),
                                            qMax(qAbs(qGreen(pixel) - qGreen(seen)), qAbs(qBlue(pixel) - qBlue(seen))));
                missing += difference > 48 ? 1 : 0;
            }
        }
        return opaque == 0 ? 0.0 : double(missing) / opaque;
    }

    // The trainer's motor state right now, asked with its status command.
    static QString motorStatus(SimProcess &trainer)
    {
        const int before = trainer.countLines(QStringLiteral("status:"));
        trainer.type(QStringLiteral("status"));
        if (!QTest::qWaitFor([&] { return trainer.countLines(QStringLiteral("status:")) > before; }, 3000))
            return QString();
        return trainer.lines().filter(QStringLiteral("status:")).constLast();
    }

private slots:
    void initTestCase() { prepareTestEnvironment(); }

    // Catches any break on the road: a game window not found or not embedded under the title
    // bar, a training page under the game, no live data to the trainer's peer or the game, a stop
    // that leaves the motor turning, a report not stored, a shell that does not come back, and a
    // game left running.
    void wholeTraining_data()
    {
        QTest::addColumn<bool>("quit");
        QTest::newRow("stop, report, save") << false;
        // Catches a program that ends during a training (SIGTERM) leaving the motor turning until
        // the machine's own watchdog stops it, and the game running.
        QTest::newRow("quit during the training") << true;
        // Catches a program killed during a training (a crash, SIGKILL) leaving the motor turning
        // until the trainer's own watchdog, and the game running: its guardian stops both.
        QTest::newRow("killed during the training") << true;
    }

    void wholeTraining()
    {
        QFETCH(bool, quit);
        const XvfbServer xvfb;
        if (xvfb.display().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no X server could be started: ") + xvfb.errorString()));

        TestWorkDir run;
        QVERIFY(run.isValid());
        const QString program = run.filePath(QStringLiteral("rotaflex-driven"));
        SimProcess trainer(QStringLiteral(TRAINER_SIM));
        const PtyPair adapter;
        QVERIFY(stageRun(run, trainer, adapter, {QStringLiteral("--verbose")}));

        const QString gameLog = run.filePath(QStringLiteral("game.log"));
        // The game's process as it notes it in its log; 0 before it has started.
        const auto gamePid = [&gameLog] {
            return QRegularExpression(QStringLiteral("^pid (\\d+)$"), QRegularExpression::MultilineOption)
                .match(QString::fromUtf8(fileText(gameLog)))
                .captured(1)
                .toLongLong();
        };
        QProcess driven;
        // Nothing is left running, whatever fails: the program, then the game it started.
        auto cleanup = qScopeGuard([&] {
            if (driven.state() != QProcess::NotRunning) {
                driven.kill();
                driven.waitForFinished(3000);
            }
            if (const qint64 pid = gamePid(); pid != 0 && !processGone(pid))
                ::kill(pid_t(pid), SIGKILL);
        });
        QProcessEnvironment env;
        env.insert(QStringLiteral("DISPLAY"), xvfb.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("ROTAFLEX_DEMO_GAME_LOG"), gameLog);
        startDriven(driven, program, run.path(),
                    quit ? QStringLiteral("login,cycling,start,train")
                         : QStringLiteral("login,cycling,start,train,stop,save,main,shutdown"),
                    env);
        QVERIFY(driven.waitForStarted(10000));

        QByteArray output;
        const auto sawLine = [&](const char *text, int timeoutMs) {
            return QTest::qWaitFor(
                       [&] {
                           output += driven.readAll();
                           return output.contains(text) || driven.state() == QProcess::NotRunning;
                       },
                       timeoutMs)
                   && output.contains(text);
        };
        QVERIFY2(sawLine("driver: start on the training page", 20000), output.constData());
        const bool killed = QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("killed"));
        if (quit) {
            QVERIFY2(sawLine("driver: after the live data", 10000), output.constData());
            if (killed)
                driven.kill();
            else
                driven.terminate();
            QVERIFY2(driven.waitForFinished(5000), output.constData());
        } else {
            QVERIFY2(sawLine("driver: report", 10000), output.constData());
        }
        // Asked at once: the trainer's own watchdog would stop the motor only 3 s after the
        // heartbeats stop (after the quit, or while the program still runs).
        // A killed program's stop comes from its guardian, within a second (the watchdog takes 3 s).
        QString status;
        QTRY_VERIFY2_WITH_TIMEOUT((status = motorStatus(trainer)).contains(QStringLiteral("state=stopped"))
                                      && status.contains(QStringLiteral(" upper=0 lower=0 ")),
                                  qPrintable(trainer.output()), killed ? 1000 : 100);
        QVERIFY2(!trainer.hasLine(QStringLiteral("watchdog:")), qPrintable(trainer.output()));

        QVERIFY2(driven.state() == QProcess::NotRunning || driven.waitForFinished(20000), output.constData());
        output += driven.readAll();
        // What the driver saw and did, and the game start, for the one who reads a failure.
        for (const QByteArray &line : output.split('\n')) {
            if (line.startsWith("driver: ") || line.startsWith("game ") || line.startsWith("starting game"))
                qInfo().noquote() << QString::fromUtf8(line);
        }
        if (killed) {
            // The guardian's stop, not the watchdog's (checked above), and the game ended by it.
            QVERIFY2(trainer.hasLine(QStringLiteral("rx stop")), qPrintable(trainer.output()));
            QTRY_VERIFY_WITH_TIMEOUT(gamePid() != 0 && processGone(gamePid()), 5000);
            QVERIFY2(fileText(run.filePath(QStringLiteral("DependFile/log/guardian.log"))).contains("stop"),
                     fileText(run.filePath(QStringLiteral("DependFile/log/guardian.log"))).constData());
            return;
        }
        QCOMPARE(driven.exitStatus(), QProcess::NormalExit);
        QCOMPARE(driven.exitCode(), 0);
        if (quit) {
            QVERIFY2(output.contains("program ending during a training: motor and stimulation stopped"),
                     output.constData());
            QTRY_VERIFY_WITH_TIMEOUT(gamePid() != 0 && processGone(gamePid()), 3000);
            return;
        }

        // Found by class and title, embedded under the title bar, the training page over it, and
        // the game seen between the page's panels (where no compositor blends translucent
        // windows, the page's see-through middle must not paint black over it).
        QVERIFY2(output.contains("game window embedded: ")
                     && output.contains("class \"UnityWndClass\" title \"GM01_Alpha\""),
                 output.constData());
        QVERIFY2(QString::fromUtf8(output).contains(QRegularExpression(
                     QStringLiteral("driver: after the live data: training page at [^;]+; page 1; "
                                    "game window embedded, host at 0,100 1920x980; training page above the game host; "
                                    "black between the panels \\d%\n"))),
                 output.constData());
        // The trainer got the start and streamed its live data; the game was moved by it.
        QVERIFY2(trainer.hasLine(QStringLiteral("rx start limb=0 mode=10 speed=10 resistance=5")),
                 qPrintable(trainer.output()));
        QVERIFY2(trainer.countLines(QStringLiteral("tx live")) >= 20, qPrintable(trainer.output()));
        const QString game = QString::fromUtf8(fileText(gameLog));
        QVERIFY2(game.contains(QStringLiteral("\nstarted\n")), qPrintable(game));
        QVERIFY2(game.contains(QRegularExpression(QStringLiteral("\nspeed [1-9]"))), qPrintable(game));
        QVERIFY2(game.contains(QStringLiteral("\nsent 4\n")), qPrintable(game));

        QVERIFY2(output.contains("driver: notice \"报告保存成功\" closed"), output.constData());
        const QString database = run.filePath(QStringLiteral("DependFile/DBFile/Rotaflex.db"));
        for (const char *table : {"TrainReportTable", "TrainRecordTable", "TrainParamTable"})
            QCOMPARE(rowCount(database, QLatin1String(table)), 1);
        QVERIFY2(output.contains("driver: function choice page shown; page 0"), output.constData());

        const qint64 pid = gamePid();
        QVERIFY(pid != 0);
        QTRY_VERIFY_WITH_TIMEOUT(processGone(pid), 3000);
    }

    // Catches a training page whose shape (where no compositor blends it) cuts its own controls
    // on the real screen: a pause button cut to a part of its word, a start that lost a
    // character, a stage banner not shown at all. A widget grab ignores the shape, so every named
    // label, button and group is compared with what a capture of the X screen shows in its place,
    // over the embedded game, running (with the stage banner) and paused.
    void trainingPageWholeOnTheXScreen_data()
    {
        QTest::addColumn<int>("language");
        QTest::newRow("Chinese") << 0;
        QTest::newRow("English") << 1;
    }

    void trainingPageWholeOnTheXScreen()
    {
        QFETCH(int, language);
        const XvfbServer xvfb;
        if (xvfb.display().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no X server could be started: ") + xvfb.errorString()));
        if (QStandardPaths::findExecutable(QStringLiteral("xwd")).isEmpty())
            QSKIP("xwd (x11-apps) is not installed: scripts/setup.sh installs it");
        TestWorkDir run;
        SimProcess trainer(QStringLiteral(TRAINER_SIM));
        const PtyPair adapter;
        // Stages switch every second: the banner is up by the first look.
        QVERIFY(stageRun(run, trainer, adapter, {QStringLiteral("--stage-period"), QStringLiteral("1")}));
        QVERIFY(run.write(QStringLiteral("conf/IDconf.ini"),
                          QStringLiteral("[General]\nlanguage=%1\n").arg(language).toUtf8()));

        QProcess driven;
        auto cleanup = qScopeGuard([&] {
            if (driven.state() != QProcess::NotRunning) {
                driven.terminate();
                if (!driven.waitForFinished(5000))
                    driven.kill();
                driven.waitForFinished(3000);
            }
        });
        QProcessEnvironment env;
        env.insert(QStringLiteral("DISPLAY"), xvfb.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("ROTAFLEX_LOOK_DIR"), run.filePath(QStringLiteral("looks")));
        const QString gameLog = run.filePath(QStringLiteral("game.log"));
        env.insert(QStringLiteral("ROTAFLEX_DEMO_GAME_LOG"), gameLog);
        startDriven(driven, run.filePath(QStringLiteral("rotaflex-driven")), run.path(),
                    QStringLiteral("login,cycling,start,train,look,pausetap,look"), env);
        QVERIFY(driven.waitForStarted(10000));
        QByteArray output;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         output += driven.readAll();
                         return output.contains("driver: looked 2") || driven.state() == QProcess::NotRunning;
                     },
                     40000)
                     && output.contains("driver: looked 2"),
                 output.constData());

        // What each look must show: the running buttons, then the paused start, the banner in both.
        const QStringList expected[] = {
            {QStringLiteral("pause_Btn"), QStringLiteral("stop_Btn"), QStringLiteral("warnTips_Label")},
            {QStringLiteral("start_Btn"), QStringLiteral("warnTips_Label")}};
        QStringList cut;
        for (int look = 1; look <= 2; ++look) {
            const QDir folder(run.filePath(QStringLiteral("looks/%1").arg(look)));
            QString error;
            const QImage screen = XwdImage::fromFile(folder.filePath(QStringLiteral("screen.xwd")), &error);
            QVERIFY2(!screen.isNull(), qPrintable(error));
            QFile list(folder.filePath(QStringLiteral("controls.txt")));
            QVERIFY(list.open(QIODevice::ReadOnly));
            QStringList seen;
            for (const QByteArray &line : list.readAll().split('\n')) {
                const QList<QByteArray> f = line.split(' ');
                if (f.size() != 5)
                    continue;
                const QString name = QString::fromUtf8(f.at(0));
                seen << name;
                const QImage own(folder.filePath(name + QStringLiteral(".png")));
                const double share = missingShare(own, screen, QPoint(f.at(1).toInt(), f.at(2).toInt()));
                // Anti-aliased edges differ a little; a cut takes whole strokes.
                if (share > 0.03)
                    cut << QStringLiteral("look %1: %2 %3% missing").arg(look).arg(name).arg(qRound(100 * share));
            }
            for (const QString &name : expected[look - 1])
                QVERIFY2(seen.contains(name),
                         qPrintable(QStringLiteral("look %1 lacks %2: %3").arg(look).arg(name, seen.join(' '))));
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        // The game was told the program's language on its command line.
        QVERIFY2(fileText(gameLog).contains(language == 0 ? "\nlanguage zh\n" : "\nlanguage en\n"),
                 fileText(gameLog).constData());
    }
};

QTEST_MAIN(TestRoad)
#include "tst_road.moc"
