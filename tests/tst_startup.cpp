#include "common/ptypair.h"
#include "common/testworkdir.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUdpSocket>
#include <QtTest>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

// The program itself, started as a real process from a prepared working folder: exit codes,
// the single-instance guard, and the start-up steps that leave traces in the log and database.
class TestStartup : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<ProgramCopy> m_program;
    QTemporaryDir m_tmpRoot; // the TMPDIR values of these runs
    int m_tmpCount = 0;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ROTAFLEX_UNATTENDED"), QStringLiteral("1"));
        env.remove(QStringLiteral("QT_IM_MODULE"));
        return env;
    }

    // Every copy gets a TMPDIR of its own: the guard must not depend on it.
    void start(QProcess &process, const TestWorkDir &dir, const QStringList &asUser = {})
    {
        QProcessEnvironment env = environment();
        const QString tmp = m_tmpRoot.filePath(QString::number(++m_tmpCount));
        QDir().mkpath(tmp);
        env.insert(QStringLiteral("TMPDIR"), tmp);
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir.path());
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (asUser.isEmpty())
            process.start(m_program->path(), QStringList());
        else
            process.start(QStringLiteral("setpriv"), asUser + QStringList{m_program->path()});
        QVERIFY(process.waitForStarted(10000));
    }

    static QString readText(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    static QString log(const TestWorkDir &dir)
    {
        return readText(dir.filePath(QStringLiteral("DependFile/log/rotaflex.log")));
    }

    // The guard is an abstract socket name; this test's network namespace shows it when bound.
    static bool guardHeld()
    {
        return readText(QStringLiteral("/proc/net/unix")).contains(QStringLiteral("@rotaflex-main_Window"));
    }

    static void prepareFiles(TestWorkDir &dir)
    {
        QVERIFY(dir.copyFromRepo(QStringLiteral("ConfigFile/config.xml")));
        // The program opens serialPortA at quit to switch the FES boxes off: keep it off real ports.
        const QString config = dir.filePath(QStringLiteral("DependFile/ConfigFile/config.xml"));
        QString xml = readText(config);
        xml.replace(QRegularExpression(QStringLiteral("(<serialPortA[^>]*portName=\")[^\"]*")),
                    QStringLiteral("\\1") + dir.filePath(QStringLiteral("no-fes-adapter")));
        QVERIFY(dir.write(QStringLiteral("DependFile/ConfigFile/config.xml"), xml.toUtf8()));
        QVERIFY(dir.copyFromRepo(QStringLiteral("ConfigFile/gameListConfig.xml")));
        QVERIFY(dir.copyFromRepo(QStringLiteral("QSS/app.txt")));
    }

    static void stop(QProcess &process)
    {
        if (process.state() == QProcess::NotRunning)
            return;
        process.terminate();
        if (!process.waitForFinished(5000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    static QString dbPath(const TestWorkDir &dir)
    {
        return dir.filePath(QStringLiteral("DependFile/DBFile/Rotaflex.db"));
    }

    static void execAll(const QString &path, const QStringList &statements)
    {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("prepare"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            for (const QString &sql : statements)
                QVERIFY2(QSqlQuery(db).exec(sql), qPrintable(sql));
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("prepare"));
    }

    // "name:column,column" for every table, sorted.
    // The clinic sync's bookkeeping that every file gets with its tables.
    const QStringList kSyncTables{
        QStringLiteral("NumberBlockTable:first,last,next"),
        QStringLiteral("SyncConflict:id,tableName,rowKey,losingRow,losingUpdatedAt,losingTrainer,winningUpdatedAt,"
                       "winningTrainer,recordedAt"),
        QStringLiteral("SyncControl:id,enabled,applying,trainer"),
        QStringLiteral("SyncMeta:key,value"),
        QStringLiteral("SyncOutbox:seq,tableName,rowKey,op,uuid,base"),
        QStringLiteral("sqlite_sequence:name,seq")};

    static QStringList schema(const QString &path)
    {
        QStringList tables;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            db.setDatabaseName(path);
            if (db.open()) {
                QSqlQuery query(db);
                query.exec(QStringLiteral("select name from sqlite_master where type = 'table' order by name"));
                while (query.next())
                    tables << query.value(0).toString();
                for (QString &table : tables) {
                    QSqlQuery info(db);
                    info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table));
                    QStringList columns;
                    while (info.next())
                        columns << info.value(1).toString();
                    table += QLatin1Char(':') + columns.join(QLatin1Char(','));
                }
                db.close();
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        return tables;
    }

    // A first start killed while it created the tables: the file holds pages of the unfinished
    // transaction and a hot journal beside it, which the next open rolls back to an empty file.
    static void leaveKilledFirstStart(const TestWorkDir &dir)
    {
        QTemporaryDir scratch;
        const QString path = scratch.filePath(QStringLiteral("Rotaflex.db"));
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("killed"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("PRAGMA cache_size = 1"))); // spill pages before commit
            QVERIFY(db.transaction());
            QVERIFY(query.exec(QStringLiteral("create table PatientTable (ID INTEGER PRIMARY KEY, name TEXT)")));
            QVERIFY(query.exec(QStringLiteral("create table Filler (x TEXT)")));
            for (int i = 0; i < 100; ++i)
                QVERIFY(query.exec(QStringLiteral("insert into Filler values (printf('%.1000c', 'x'))")));
            QVERIFY(QFile::exists(path + QStringLiteral("-journal")));
            QVERIFY(QFileInfo(path).size() > 0);
            QFile::remove(dbPath(dir));
            QVERIFY(QFile::copy(path, dbPath(dir)));
            QVERIFY(QFile::copy(path + QStringLiteral("-journal"), dbPath(dir) + QStringLiteral("-journal")));
            db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("killed"));
    }

    enum DatabaseStart { NewFile, KilledFirstStart, SomeTablesMissing };
    enum BadDatabase { RandomBytes, Directory, CutFile, MissingFolder, DamagedPage, FailingUpgrade };

    static QByteArray readBytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void initTestCase()
    {
        prepareTestEnvironment();
        // A copy of its own: the program keeps its language file beside itself.
        m_program = std::make_unique<ProgramCopy>(QStringLiteral(ROTAFLEX_EXECUTABLE));
        QVERIFY(m_program->isValid());
        QVERIFY(m_tmpRoot.isValid());
    }

    void cleanupTestCase() { m_program.reset(); }

    // No configuration: exit code -1, after the database was already opened.
    void missingConfigurationEndsWithMinusOne()
    {
        TestWorkDir dir;
        QProcess process;
        start(process, dir);
        QVERIFY(process.waitForFinished(15000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 255); // -1 as the process exit status
        const QString text = log(dir);
        QVERIFY2(text.contains(QStringLiteral("配置文件打开失败")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("配置文件读取失败")));
        // Before the program ends, a box says why (configurationProblemsAreShownBeforeTheEnd).
        QVERIFY(text.contains(QStringLiteral("unattended: closing \"警告\"")));
        QVERIFY(QFile::exists(dbPath(dir)));
    }

    void configurationProblemsAreShownBeforeTheEnd_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("problem"); // what the box says of the file
        // Catches a program that ends within milliseconds with no window: the trainer looks dead.
        QTest::newRow("missing") << "missing"
                                 << "无法打开";
        QTest::newRow("empty") << "empty"
                               << "文件是空的";
        QTest::newRow("cut") << "cut"
                             << "不是有效的 XML";
        QTest::newRow("unreadable") << "folder"
                                    << "无法打开";
        // Catches a deep file taking the program down before it can say anything.
        QTest::newRow("30,000 levels") << "deep"
                                       << "元素嵌套超过 64 层";
    }

    // A configuration that cannot be used ends the program with -1 and "配置文件读取失败", after
    // a box that names the file and the problem.
    void configurationProblemsAreShownBeforeTheEnd()
    {
        QFETCH(QString, setup);
        QFETCH(QString, problem);
        TestWorkDir dir;
        const QString config = QStringLiteral("DependFile/ConfigFile/config.xml");
        if (setup == QLatin1String("empty"))
            QVERIFY(dir.write(config, QByteArray()));
        else if (setup == QLatin1String("cut"))
            QVERIFY(dir.write(config, "<config>\n<communicateType type=\"1\"/>\n<udpServerAddress IP=\"127.0"));
        else if (setup == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkpath(config));
        else if (setup == QLatin1String("deep"))
            QVERIFY(dir.write(config, QByteArray("<a>").repeated(30000) + QByteArray("</a>").repeated(30000)));
        QProcess process;
        start(process, dir);
        QVERIFY(process.waitForFinished(15000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 255);
        const QString text = log(dir);
        QVERIFY(text.contains(QStringLiteral("配置文件读取失败")));
        const QString said =
            text.section(QStringLiteral("unattended: the box said: "), 1).section(QLatin1Char('\n'), 0, 0);
        QVERIFY2(said.contains(dir.filePath(config)), qPrintable(text));
        QVERIFY2(said.contains(problem), qPrintable(said));
    }

    void malformedConfigurationEndsWithMinusOne()
    {
        TestWorkDir dir;
        dir.write(QStringLiteral("DependFile/ConfigFile/config.xml"), "<config><communicateType type=\"1\">");
        QProcess process;
        start(process, dir);
        QVERIFY(process.waitForFinished(15000));
        QCOMPARE(process.exitCode(), 255);
        QVERIFY(log(dir).contains(QStringLiteral("错误信息：")));
    }

    void secondCopyIsRefusedWhereverAndWhoeverStartsIt_data()
    {
        QTest::addColumn<bool>("sameFolder");
        QTest::addColumn<bool>("otherUser");
        // Catches a guard kept under TMPDIR: another TMPDIR found no running copy.
        QTest::newRow("same folder, other TMPDIR") << true << false;
        // Catches a guard tied to the working folder.
        QTest::newRow("other folder, other TMPDIR") << false << false;
        // Catches a guard that another user cannot reach, and so ignores.
        QTest::newRow("other user") << false << true;
    }

    // The refused copy ends with exit code 0, logs the refusal only to its own output, and
    // leaves the running copy's log as it was: not written, not rotated.
    void secondCopyIsRefusedWhereverAndWhoeverStartsIt()
    {
        QFETCH(bool, sameFolder);
        QFETCH(bool, otherUser);
        if (otherUser && ::geteuid() != 0)
            QSKIP("starting a copy as another user needs root");

        TestWorkDir dir;
        prepareFiles(dir);
        QProcess first;
        start(first, dir);
        QTRY_VERIFY_WITH_TIMEOUT(guardHeld(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(log(dir).contains(QStringLiteral("Rotaflex.db")), 15000);
        const QString firstLog = log(dir);

        TestWorkDir otherDir;
        prepareFiles(otherDir);
        const TestWorkDir &secondDir = sameFolder ? dir : otherDir;
        QStringList asUser;
        if (otherUser) {
            // nobody may read the program and its files, and write nothing anywhere here.
            for (const QString &path : {m_program->folder(), otherDir.path()})
                QVERIFY(QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a+rX"), path})
                        == 0);
            asUser = QStringList{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                                 QStringLiteral("--clear-groups")};
        }
        QProcess second;
        start(second, secondDir, asUser);
        QVERIFY(second.waitForFinished(15000));
        const QString output = QString::fromUtf8(second.readAll());
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QVERIFY2(second.exitCode() == 0, qPrintable(output));
        QVERIFY2(output.contains(QStringLiteral("another copy is running")), qPrintable(output));
        QVERIFY(output.contains(QStringLiteral("unattended: closing \"Warning\"")));

        QCOMPARE(first.state(), QProcess::Running);
        const QString after = log(dir);
        QVERIFY2(after.startsWith(firstLog), "the running copy's log was replaced or rotated");
        QVERIFY(!after.contains(QStringLiteral("another copy is running")));
        QVERIFY(!after.contains(QStringLiteral("unattended: closing")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("DependFile/log/rotaflex.1.log"))));
        QVERIFY(!QFile::exists(otherDir.filePath(QStringLiteral("DependFile/log/rotaflex.log"))));
        stop(first);
    }

    // A killed copy never locks the next start out; a termination request ends in order and
    // frees the guard.
    void killedCopyDoesNotLockOut()
    {
        TestWorkDir dir;
        prepareFiles(dir);
        QProcess first;
        start(first, dir);
        QTRY_VERIFY_WITH_TIMEOUT(guardHeld(), 15000);
        ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(5000));

        QProcess next;
        start(next, dir);
        QTRY_VERIFY_WITH_TIMEOUT(guardHeld(), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(log(dir).contains(QStringLiteral("Rotaflex.db")), 15000);
        QCOMPARE(next.state(), QProcess::Running);
        next.terminate();
        QVERIFY(next.waitForFinished(10000));
        QCOMPARE(next.exitStatus(), QProcess::NormalExit);
        QCOMPARE(next.exitCode(), 0);
        QVERIFY(log(dir).contains(QStringLiteral("signal 15: quitting")));
        QVERIFY(!guardHeld());
    }

    void databaseGetsTheTablesItLacks_data()
    {
        QTest::addColumn<int>("startFrom");
        QTest::newRow("new file") << int(NewFile);
        // Catches tables decided from the file size: the rolled-back file was left without any.
        QTest::newRow("killed first start") << int(KilledFirstStart);
        QTest::newRow("some tables missing") << int(SomeTablesMissing);
    }

    // Whatever tables are missing after the open are made; a table already there stays as it is.
    void databaseGetsTheTablesItLacks()
    {
        QFETCH(int, startFrom);
        TestWorkDir dir;
        prepareFiles(dir);
        QString patientTable =
            QStringLiteral("PatientTable:ID,age,birthday,bodyIndex,markMsg,name,phone,sex,UUID,updatedAt,trainer");
        if (startFrom == KilledFirstStart)
            leaveKilledFirstStart(dir);
        if (startFrom == SomeTablesMissing) {
            execAll(dbPath(dir), {QStringLiteral("create table PatientTable (ID INTEGER, name TEXT)")});
            patientTable = QStringLiteral("PatientTable:ID,name,UUID,updatedAt,trainer");
        }

        QProcess process;
        start(process, dir);
        QTRY_VERIFY_WITH_TIMEOUT(log(dir).contains(QStringLiteral("Rotaflex.db")), 15000);
        QCOMPARE(process.state(), QProcess::Running);
        stop(process);

        QStringList tables = schema(dbPath(dir));
        QVERIFY(tables.removeOne(QStringLiteral("NumberMarkTable:name,highest")));
        for (const QString &bookkeeping : kSyncTables)
            QVERIFY2(tables.removeOne(bookkeeping), qPrintable(bookkeeping));
        QCOMPARE(tables.size(), 5);
        QCOMPARE(tables.at(0), QStringLiteral("BLEDeviceMsg:deviceMac,deviceNo"));
        QCOMPARE(tables.at(1), patientTable);
        QVERIFY(tables.at(2).startsWith(QStringLiteral("TrainParamTable:ID,")));
        QVERIFY(tables.at(3).startsWith(QStringLiteral("TrainRecordTable:")));
        QVERIFY(tables.at(4).startsWith(QStringLiteral("TrainReportTable:")));
    }

    // Catches a start-up that goes on without tables: the box names the failure and the
    // program ends with -1.
    void failedTableCreationShowsTheBoxAndEnds()
    {
        TestWorkDir dir;
        prepareFiles(dir);
        // An index holding a table's name: SQLite refuses to create that table.
        execAll(dbPath(dir), {QStringLiteral("create table Other (ID INTEGER)"),
                              QStringLiteral("create index TrainParamTable on Other(ID)")});
        QProcess process;
        start(process, dir);
        QVERIFY(process.waitForFinished(15000));
        QCOMPARE(process.exitCode(), 255);
        const QString text = log(dir);
        QVERIFY2(text.contains(QStringLiteral("unattended: closing \"警告\"")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("already an index named TrainParamTable")));
    }

    void unusableDatabaseEndsTheStart_data()
    {
        QTest::addColumn<int>("kind");
        // Each catches a database that cannot be used taken for an empty one: the patient list
        // came up empty, as if every patient had been deleted, and every save failed later.
        QTest::newRow("random bytes") << int(RandomBytes);
        QTest::newRow("a directory") << int(Directory);
        QTest::newRow("a cut file") << int(CutFile);
        QTest::newRow("a missing folder") << int(MissingFolder);
        QTest::newRow("a damaged page") << int(DamagedPage);
        // Catches an upgrade that fails half-way and leaves the file changed.
        QTest::newRow("an upgrade that fails") << int(FailingUpgrade);
    }

    // The box names the file, the problem and what to do; the program ends with -1 and the file
    // is left exactly as it was.
    void unusableDatabaseEndsTheStart()
    {
        QFETCH(int, kind);
        TestWorkDir dir;
        prepareFiles(dir);
        const QString path = dbPath(dir);
        const QString olderFile = QStringLiteral(ROTAFLEX_SOURCE_DIR "/tests/data/rotaflex-v0.db");
        QByteArray bytes;
        switch (kind) {
        case RandomBytes: {
            QRandomGenerator random(7);
            bytes.resize(8192);
            random.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
            break;
        }
        case Directory:
            QVERIFY(QDir().mkpath(path));
            break;
        case CutFile:
            bytes = readBytes(olderFile).left(8192);
            break;
        case MissingFolder:
            QVERIFY(QDir(QFileInfo(path).path()).removeRecursively());
            break;
        case DamagedPage:
            bytes = readBytes(olderFile);
            bytes.replace(3 * 4096, 16, QByteArray(16, '\xff'));
            break;
        case FailingUpgrade:
            QVERIFY(QFile::copy(olderFile, path));
            QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
            // A table holding the name of an index the upgrade makes.
            execAll(path, {QStringLiteral("create table TrainReport_ID_startTimeStr (x INTEGER)")});
            bytes = readBytes(path);
            break;
        }
        if (!bytes.isEmpty() && kind != FailingUpgrade)
            QVERIFY(dir.write(QStringLiteral("DependFile/DBFile/Rotaflex.db"), bytes));

        QProcess process;
        start(process, dir);
        QVERIFY(process.waitForFinished(15000));
        QCOMPARE(process.exitCode(), 255);
        const QString text = log(dir);
        QVERIFY2(text.contains(QStringLiteral("unattended: closing \"警告\"")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("the database cannot be used: ") + QFileInfo(path).absoluteFilePath()),
                 qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("another copy")));
        switch (kind) {
        case Directory:
            QVERIFY(QFileInfo(path).isDir());
            break;
        case MissingFolder:
            QVERIFY(!QFileInfo::exists(QFileInfo(path).path()));
            break;
        default:
            QCOMPARE(readBytes(path), bytes);
            QVERIFY(!QFileInfo::exists(path + QStringLiteral("-journal")));
        }
    }

    // A missing file in an existing folder is a first start: a new database, and the program runs.
    void missingFileIsAFirstStart()
    {
        TestWorkDir dir;
        prepareFiles(dir);
        QVERIFY(!QFileInfo::exists(dbPath(dir)));
        QProcess process;
        start(process, dir);
        QTRY_VERIFY_WITH_TIMEOUT(log(dir).contains(QStringLiteral("Rotaflex.db: created the tables")), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(guardHeld(), 15000);
        QCOMPARE(process.state(), QProcess::Running);
        stop(process);
        QCOMPARE(schema(dbPath(dir)).size(), 6 + kSyncTables.size());
    }

    void databaseIsTheOwnersAlone_data()
    {
        QTest::addColumn<bool>("existing"); // a file an older version left readable by everyone
        // Catches patients' data created readable by every local user.
        QTest::newRow("new file") << false;
        QTest::newRow("existing file") << true;
    }

    void databaseIsTheOwnersAlone()
    {
        QFETCH(bool, existing);
        TestWorkDir dir;
        prepareFiles(dir);
        if (existing) {
            execAll(dbPath(dir), {QStringLiteral("create table Other (ID INTEGER)")});
            QVERIFY(QFile::setPermissions(dbPath(dir), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                           | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        }
        QProcess process;
        start(process, dir);
        QTRY_VERIFY_WITH_TIMEOUT(log(dir).contains(QStringLiteral("Rotaflex.db")), 15000);
        stop(process);
        QCOMPARE(int(QFile::permissions(dbPath(dir))) & 0x7077, int(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QVERIFY(schema(dbPath(dir)).size() >= 5);
    }

    void logSurvivesAFloodOfGameReports_data()
    {
        QTest::addColumn<int>("senderPort"); // 0: any free port
        // Catches any local program rotating the log away with one warning per datagram.
        QTest::newRow("from any local port") << 0;
        // Catches the game itself doing it.
        QTest::newRow("from the game's port") << 12000;
    }

    // 20,000 reports that a game runs, with no training waiting for one: the log keeps its
    // older lines and stays small, and what was dropped is counted in it.
    void logSurvivesAFloodOfGameReports()
    {
        QFETCH(int, senderPort);
        TestWorkDir dir;
        prepareFiles(dir);
        // An adapter port that opens, so that the main window is built without the FES manager's
        // box and the game link listens.
        PtyPair adapter;
        QVERIFY(adapter.isValid());
        const QString config = dir.filePath(QStringLiteral("DependFile/ConfigFile/config.xml"));
        QString xml = readText(config);
        xml.replace(QRegularExpression(QStringLiteral("(<serialPortA[^>]*portName=\")[^\"]*")),
                    QStringLiteral("\\1") + adapter.slavePath());
        QVERIFY(dir.write(QStringLiteral("DependFile/ConfigFile/config.xml"), xml.toUtf8()));
        QProcess process;
        start(process, dir);
        QTRY_VERIFY_WITH_TIMEOUT(guardHeld(), 15000);
        QTRY_VERIFY2_WITH_TIMEOUT(log(dir).contains(QStringLiteral("游戏服务端口2100")), qPrintable(log(dir)), 15000);
        QUdpSocket sender;
        QVERIFY(sender.bind(QHostAddress(QHostAddress::LocalHost), quint16(senderPort)));
        for (int batch = 0; batch < 200; ++batch) {
            for (int i = 0; i < 100; ++i)
                sender.writeDatagram("{\"MsgID\":\"3\"}", QHostAddress(QHostAddress::LocalHost), 2100);
            QTest::qWait(2); // the program reads as they come, as a real flood would be read
        }
        QTest::qWait(300);
        QCOMPARE(process.state(), QProcess::Running);
        stop(process);
        const QString text = log(dir);
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("DependFile/log/rotaflex.1.log"))));
        QVERIFY2(text.size() < 64 * 1024, qPrintable(QString::number(text.size())));
        QVERIFY(text.contains(QStringLiteral("游戏服务端口2100")));
        QVERIFY2(text.contains(QStringLiteral("more times:")) || text.contains(QStringLiteral("were not logged")),
                 qPrintable(text.right(2000)));
    }

    void missingStyleSheetAsksAndContinues()
    {
        TestWorkDir dir;
        prepareFiles(dir);
        QFile::remove(dir.filePath(QStringLiteral("DependFile/QSS/app.txt")));
        QProcess process;
        start(process, dir);
        QTRY_VERIFY_WITH_TIMEOUT(log(dir).contains(QStringLiteral("unattended: closing \"warning\"")), 15000);
        QCOMPARE(process.state(), QProcess::Running);
        stop(process);
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
