// The clinic server sync against a real throw-away PostgreSQL server: three trainers, each a
// SQLite file of its own with its own engine, written through the program's own stores. Skipped
// with the reason when no PostgreSQL server can be started here.
#include "common/pgserver.h"
#include "common/testdatabase.h"
#include "common/testworkdir.h"

#include "database/cdatabaseinterface.h"
#include "database/databasemigration.h"
#include "reports/recordstore.h"
#include "reports/reportstore.h"
#include "sync/syncengine.h"
#include "sync/syncservice.h"
#include "users/patientstore.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <csignal>
#include <memory>
#include <thread>

namespace {

// The presence of this environment variable makes main run runChild instead of the tests; its
// value is "file|port", which runChild splits on '|'.
const char kChildVariable[] = "TST_SYNC_CHILD";
// Used three ways: for the role made in initTestCase, for every trainer's settings, and in the
// config.xml run of trainersStartingTogetherDoNotRace, whose "wrong" case must differ from it.
const QString kPassword = QStringLiteral("s3cret-pw");

// One simulated trainer: name is also the trainer name the engine sends to the server, file is
// that trainer's own copy of the SQLite database, and engine is owned here and released in
// cleanup.
struct Trainer
{
    QString name;
    QString file;
    std::unique_ptr<SyncEngine> engine;
};

// The stores are static and work through the CDatabaseInterface singleton, so each helper calls
// this first to reopen its own trainer's file. A failed QVERIFY here returns only from this
// function; it records the failure, but the caller goes on.
void use(const Trainer &trainer)
{
    QVERIFY(CDatabaseInterface::getInstance()->openDB(trainer.file, QStringLiteral("QSQLITE")));
}

// Every trainer connects over loopback as the role created in initTestCase; only the trainer name
// and the port differ.
SyncSettings settingsFor(const QString &trainer, quint16 port)
{
    SyncSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = port;
    settings.userName = QStringLiteral("rotaflex");
    settings.password = kPassword;
    settings.trainer = trainer;
    return settings;
}

// Each call draws a new UUID, so two sessions are separate rows even for one patient. trainTime
// 600 and maxSpeed 30 are the values patientsAndSessionsReachEveryTrainer checks after a pull.
ST_TrainReport sessionOf(qint64 patient, const QString &start)
{
    ST_TrainReport report;
    report.UUID = newRowUuid();
    report.ID = int(patient);
    report.name = QStringLiteral("P");
    report.trainTime = 600;
    report.startTimeStr = start;
    report.maxSpeed = 30;
    return report;
}

// The child of the kill case: pushes its file and stops for good after the first batch the
// server committed, until the parent kills it.
int runChild()
{
    // QCoreApplication keeps references to argc and argv, so they are static to outlive app.
    static int argc = 1;
    static char name[] = "tst_sync-child";
    static char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    // value() yields an empty string for a missing part, which would make the port 0.
    const QStringList args = qEnvironmentVariable(kChildVariable).split(QLatin1Char('|'));
    // The trainer name is "K", the same name the parent uses when it reopens this file after the
    // kill.
    SyncEngine engine(settingsFor(QStringLiteral("K"), quint16(args.value(1).toUInt())), args.value(0));
    engine.setBatchSize(10);
    // The hook runs after the server committed a batch. It tells the parent on stdout, then sleeps
    // far longer than the parent waits, so SIGKILL lands right after that first commit.
    engine.setBatchCommittedHook([] {
        fputs("committed\n", stdout);
        // Without the flush, output to a pipe stays in the buffer and the parent would never see
        // the word.
        fflush(stdout);
        QThread::sleep(120);
    });
    engine.syncOnce();
    // Reached only if syncOnce returns before the kill; the parent waits for the exit but does not
    // check this code.
    return 3;
}

} // namespace

// Each test starts from a fresh server database and three copies of one fresh SQLite file, made in
// init and torn down in cleanup.
class TestSync : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void offWithoutAddress();
    void patientsAndSessionsReachEveryTrainer();
    void concurrentEditLaterWins_data();
    void concurrentEditLaterWins();
    void serverStoppedMidSyncLosesNothing();
    void killedMidPushDoublesNothing();
    void offlineTrainerCatchesUp();
    void offlineNumbersStayApart();
    void deletedPatientStaysDeleted();
    void trainersStartingTogetherDoNotRace();
    void workerPushesAfterSave();

private:
    // No bounds check: i must be 0, 1 or 2 (A, B, C).
    Trainer &trainer(int i) { return m_trainers[i]; }
    SyncEngine::Result sync(int i);
    qint64 newPatient(int i, const QString &name);
    void saveSession(int i, qint64 patient, const QString &start);
    int records(int i, qint64 patient);
    bool hasPatient(int i, qint64 patient, ST_PatientMsg *found = nullptr);
    QString serverValue(const QString &sql);

    // Started once per run; some tests stop it, and init restarts it if it is down.
    std::unique_ptr<PgServer> m_server;
    // Non-empty means no server could be set up; init then skips every test except
    // offWithoutAddress with this reason.
    QString m_skip;
    std::unique_ptr<TestWorkDir> m_dir;
    QString m_template;
    // Trainers A, B and C at indices 0, 1 and 2, as named in init.
    Trainer m_trainers[3];
};

void TestSync::initTestCase()
{
    prepareTestEnvironment();
    m_server = std::make_unique<PgServer>();
    // On failure start leaves the reason in m_skip, and the role is never created.
    if (!m_server->start(&m_skip))
        return;
    // The role and its schema, as the README tells the technician.
    if (!m_server->psql(QStringLiteral("postgres"),
                        QStringLiteral("CREATE ROLE rotaflex LOGIN PASSWORD '%1'").arg(kPassword)))
        m_skip = m_server->lastError();
}

// Rebuilds everything a test touches, so no test sees another test's rows on the server or in a
// trainer file.
void TestSync::init()
{
    // Needs no server.
    if (qstrcmp(QTest::currentTestFunction(), "offWithoutAddress") == 0)
        return;
    if (!m_skip.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no PostgreSQL server here: ") + m_skip));
    // A test that stopped the server and failed before restarting it leaves it down.
    if (!m_server->isRunning())
        QVERIFY(m_server->restart());
    // WITH (FORCE) drops the database even while connections from earlier engines remain. The
    // schema is owned by the sync role, so the engines can create their tables inside it.
    QVERIFY2(m_server->psql(QStringLiteral("postgres"), QStringLiteral("DROP DATABASE IF EXISTS rotaflex WITH (FORCE)"))
                 && m_server->psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE rotaflex"))
                 && m_server->psql(QStringLiteral("rotaflex"),
                                   QStringLiteral("CREATE SCHEMA rotaflex AUTHORIZATION rotaflex")),
             qPrintable(m_server->lastError()));
    QVERIFY(openFreshDatabase(m_dir));
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    const QString made = db->execQuery(QStringLiteral("PRAGMA database_list")) && db->getValuesSize() > 0
                             ? db->getValues(0, 1).value(0).value(QStringLiteral("file")).toString()
                             : QString();
    QVERIFY(!made.isEmpty());
    const char *names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
        Trainer &t = m_trainers[i];
        t.name = QLatin1String(names[i]);
        t.file = m_dir->filePath(QStringLiteral("trainer%1.db").arg(t.name));
        QVERIFY(QFile::copy(made, t.file));
        // Each trainer syncs under its own name from its own copy. Tracking must be on before the
        // tests write through the stores; a failure shows the engine's error.
        t.engine = std::make_unique<SyncEngine>(settingsFor(t.name, m_server->port()), t.file);
        QVERIFY2(t.engine->startTracking(), qPrintable(t.engine->lastError()));
    }
}

// Destroys the engines so none outlives its test or holds a file when the next init makes new
// ones.
void TestSync::cleanup()
{
    for (Trainer &t : m_trainers)
        t.engine.reset();
}

// The engine knows its own file, so no use() call is needed here.
SyncEngine::Result TestSync::sync(int i)
{
    return trainer(i).engine->syncOnce();
}

// Returns 0 when the insert fails, which is why callers check for an id above 0; on success
// insertNew fills patient.ID.
qint64 TestSync::newPatient(int i, const QString &name)
{
    use(trainer(i));
    ST_PatientMsg patient;
    patient.name = name;
    patient.birthday = QDate(1960, 5, 1);
    if (!PatientStore::insertNew(&patient))
        return 0;
    return patient.ID;
}

// The patient id is narrowed to 32 bits for saveTraining and to int inside sessionOf.
void TestSync::saveSession(int i, qint64 patient, const QString &start)
{
    use(trainer(i));
    ST_TrainParam param;
    param.trainSpeed = 20;
    QVERIFY(ReportStore::saveTraining(uint32_t(patient), param, sessionOf(patient, start)));
}

// Returns the record count that RecordStore::load reports, or -1 if the load fails; the rows
// themselves are ignored.
int TestSync::records(int i, qint64 patient)
{
    use(trainer(i));
    int count = -1;
    QList<QVariantMap> rows;
    if (!RecordStore::load(int(patient), &count, &rows))
        return -1;
    return count;
}

// found receives whatever find left in p, even when the patient is absent, so callers only read it
// after checking the result.
bool TestSync::hasPatient(int i, qint64 patient, ST_PatientMsg *found)
{
    use(trainer(i));
    ST_PatientMsg p;
    const bool there = PatientStore::find(int(patient), &p);
    if (found)
        *found = p;
    return there;
}

// The error prefix makes a failed query show up in a QCOMPARE instead of matching an expected
// value. psql prints booleans as "t" or "f", which the tests compare against.
QString TestSync::serverValue(const QString &sql)
{
    QString out;
    if (!m_server->psql(QStringLiteral("rotaflex"), sql, &out))
        return QStringLiteral("error: ") + m_server->lastError();
    return out;
}

// Faults caught: a program without a server address that starts a thread, notes changes or
// changes the file's journal.
void TestSync::offWithoutAddress()
{
    // Default SyncSettings have no host, so the service must stay off.
    std::unique_ptr<TestWorkDir> dir;
    QVERIFY(openFreshDatabase(dir));
    const QString file = dir->filePath(QStringLiteral("DependFile/DBFile/Rotaflex.db"));
    SyncService service(SyncSettings{}, file);
    QCOMPARE(service.status().state, SyncStatus::State::Off);
    service.start();
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    QVERIFY(db->openDB(file, QStringLiteral("QSQLITE")));
    ST_PatientMsg patient;
    patient.name = QStringLiteral("Solo");
    QVERIFY(PatientStore::insertNew(&patient));
    // An insert made after start() must leave the outbox empty when sync is off.
    QCOMPARE(storedRowCount(QStringLiteral("SyncOutbox")), 0);
    QVERIFY(db->execQuery(QStringLiteral("PRAGMA journal_mode")) && db->getValuesSize() > 0);
    // "delete" is SQLite's default journal mode, so the file must still be in it.
    QCOMPARE(db->getValues(0, 1).value(0).value(QStringLiteral("journal_mode")).toString(), QStringLiteral("delete"));
    QCOMPARE(SyncService::current(), &service);
    QCOMPARE(service.status().text(), QStringLiteral("同步关闭"));
}

// Faults caught: a patient or a session that stays on the trainer that made it; a trainer's
// own sessions pulled back twice; report columns lost on the way.
void TestSync::patientsAndSessionsReachEveryTrainer()
{
    // A syncs first and pushes, then B and C pull, so the patient exists on all three after one
    // round.
    const qint64 id = newPatient(0, QStringLiteral("Wang"));
    QVERIFY(id > 0);
    saveSession(0, id, QStringLiteral("2026-03-01 09:00:00"));
    for (int i : {0, 1, 2})
        QVERIFY2(sync(i).ok, qPrintable(trainer(i).engine->lastError()));
    ST_PatientMsg onC;
    QVERIFY(hasPatient(1, id));
    QVERIFY(hasPatient(2, id, &onC));
    QCOMPARE(onC.name, QStringLiteral("Wang"));
    QCOMPARE(onC.birthday, QDate(1960, 5, 1));
    saveSession(1, id, QStringLiteral("2026-03-02 10:00:00"));
    // B now pushes first; A then pulls B's session, and C pulls both sessions.
    for (int i : {1, 0, 2})
        QVERIFY(sync(i).ok);
    for (int i : {0, 1, 2})
        QCOMPARE(records(i, id), 2);
    use(trainer(2));
    const ST_TrainReport report = ReportStore::getReportDataByStartTime(int(id), QStringLiteral("2026-03-02 10:00:00"));
    QCOMPARE(report.maxSpeed, 30);
    QCOMPARE(report.trainTime, 600);
    // An idle round that must change nothing and leave no pending changes.
    for (int i : {0, 1, 2})
        QVERIFY(sync(i).ok);
    for (int i : {0, 1, 2}) {
        QCOMPARE(records(i, id), 2);
        QCOMPARE(trainer(i).engine->pendingChanges(), 0);
    }
    QCOMPARE(serverValue(QStringLiteral("select count(*) from rotaflex.reports")), QStringLiteral("2"));
}

void TestSync::concurrentEditLaterWins_data()
{
    QTest::addColumn<bool>("offlineIsLater");
    QTest::newRow("the offline trainer's edit is later") << true;
    QTest::newRow("the online trainer's edit is later") << false;
}

// Faults caught: the edit synced last winning instead of the edit made last; the losing
// version dropped without a trace.
void TestSync::concurrentEditLaterWins()
{
    // No sync runs between the two edits, so each trainer holds only its own. A always syncs
    // before B. With offlineIsLater false, A's edit is later but B syncs last, so a "last synced
    // wins" rule would give "from B" instead of the expected "from A".
    QFETCH(bool, offlineIsLater);
    const qint64 id = newPatient(0, QStringLiteral("Li"));
    for (int i : {0, 1, 2})
        QVERIFY(sync(i).ok);
    const auto edit = [&](int i, const QString &remark) {
        ST_PatientMsg p;
        QVERIFY(hasPatient(i, id, &p));
        p.markMsg = remark;
        QVERIFY(PatientStore::update(p));
        // Waiting 15 ms keeps the two edit times distinct, so "later" is well defined.
        QTest::qWait(15); // the two edits get distinct times
    };
    // B is offline for both edits.
    if (offlineIsLater) {
        edit(0, QStringLiteral("from A"));
        edit(1, QStringLiteral("from B"));
    } else {
        edit(1, QStringLiteral("from B"));
        edit(0, QStringLiteral("from A"));
    }
    QVERIFY(sync(0).ok);
    QVERIFY(sync(1).ok);
    // This round brings the winning version to every trainer, C included.
    for (int i : {0, 2, 1})
        QVERIFY(sync(i).ok);
    const QString winner = offlineIsLater ? QStringLiteral("from B") : QStringLiteral("from A");
    const QString loser = offlineIsLater ? QStringLiteral("from A") : QStringLiteral("from B");
    for (int i : {0, 1, 2}) {
        ST_PatientMsg p;
        QVERIFY(hasPatient(i, id, &p));
        QCOMPARE(p.markMsg, winner);
    }
    // The losing version must be kept in rotaflex.conflicts, not dropped.
    QCOMPARE(serverValue(QStringLiteral("select losing_row->>'markMsg' from rotaflex.conflicts")), loser);
}

// Faults caught: a batch taken off the outbox that the server never committed; a retry that
// stores a row twice.
void TestSync::serverStoppedMidSyncLosesNothing()
{
    const qint64 id = newPatient(0, QStringLiteral("Zhao"));
    for (int s = 0; s < 30; ++s)
        saveSession(0, id, QStringLiteral("2026-04-01 08:%1:00").arg(s, 2, 10, QLatin1Char('0')));
    // Small batches force the push into several commits, so the server can be stopped after the
    // third one while changes are still waiting.
    trainer(0).engine->setBatchSize(7);
    int batches = 0;
    trainer(0).engine->setBatchCommittedHook([&] {
        if (++batches == 3)
            m_server->stop(QStringLiteral("immediate"));
    });
    const SyncEngine::Result cut = sync(0);
    QVERIFY(!cut.ok);
    // reached false tells the caller the failure came from the connection, since the hook cut it
    // off.
    QVERIFY(!cut.reached);
    QVERIFY(trainer(0).engine->pendingChanges() > 0);
    QVERIFY(m_server->restart());
    // An empty hook, so the resumed sync runs to the end.
    trainer(0).engine->setBatchCommittedHook({});
    QVERIFY2(sync(0).ok, qPrintable(trainer(0).engine->lastError()));
    QCOMPARE(trainer(0).engine->pendingChanges(), 0);
    QVERIFY(sync(1).ok);
    QCOMPARE(records(1, id), 30);
    // Exactly 30 records and 30 reports: the batches committed before the stop were not stored a
    // second time by the retry.
    QCOMPARE(serverValue(QStringLiteral("select count(*) from rotaflex.records")), QStringLiteral("30"));
    QCOMPARE(serverValue(QStringLiteral("select count(*) from rotaflex.reports")), QStringLiteral("30"));
}

// Faults caught: a push that the program's death cuts between the server's commit and the
// outbox stores its batch twice or drops the rest.
void TestSync::killedMidPushDoublesNothing()
{
    const qint64 id = newPatient(2, QStringLiteral("Sun"));
    for (int s = 0; s < 25; ++s)
        saveSession(2, id, QStringLiteral("2026-05-01 07:%1:00").arg(s, 2, 10, QLatin1Char('0')));
    // The parent holds no engine on C's file while the child pushes it.
    trainer(2).engine.reset();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QLatin1String(kChildVariable), QStringLiteral("%1|%2").arg(trainer(2).file).arg(m_server->port()));
    child.setProcessEnvironment(env);
    // The child is this same test binary; main sees the variable and runs runChild.
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    child.setProcessChannelMode(QProcess::MergedChannels);
    QVERIFY(child.waitForStarted());
    QByteArray said;
    // Collects the child's output until "committed" appears, for up to 30 s; on failure the
    // collected text is shown.
    QTRY_VERIFY2_WITH_TIMEOUT((said += child.readAll()).contains("committed"), said.constData(), 30000);
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished());
    // A new engine under the child's name "K" resumes from whatever the killed push left in the
    // file.
    trainer(2).engine =
        std::make_unique<SyncEngine>(settingsFor(QStringLiteral("K"), m_server->port()), trainer(2).file);
    QVERIFY2(sync(2).ok, qPrintable(trainer(2).engine->lastError()));
    QCOMPARE(trainer(2).engine->pendingChanges(), 0);
    QVERIFY(sync(0).ok);
    QCOMPARE(records(0, id), 25);
    QCOMPARE(serverValue(QStringLiteral("select count(*) from rotaflex.records")), QStringLiteral("25"));
    // One patient and 25 records on the server: the batch committed before the kill was not stored
    // again.
    QCOMPARE(serverValue(QStringLiteral("select count(*) from rotaflex.patients")), QStringLiteral("1"));
}

// Faults caught: a trainer back from a day offline whose sessions stay behind, or that misses
// what the others did meanwhile.
void TestSync::offlineTrainerCatchesUp()
{
    const qint64 id = newPatient(0, QStringLiteral("Zhou"));
    for (int i : {0, 1, 2})
        QVERIFY(sync(i).ok);
    // Each s maps to a start time of 08:MM; for example s = 49 gives "2026-06-01 08:49:00", so the
    // 50 start times are distinct.
    for (int s = 0; s < 50; ++s)
        saveSession(2, id,
                    QStringLiteral("2026-06-01 %1:%2:00")
                        .arg(8 + s / 60, 2, 10, QLatin1Char('0'))
                        .arg(s % 60, 2, 10, QLatin1Char('0')));
    saveSession(0, id, QStringLiteral("2026-06-01 20:00:00"));
    // A syncs while C is still offline, so C's 50 sessions are all still waiting.
    QVERIFY(sync(0).ok);
    // At least one pending change per session saved on C.
    QCOMPARE(trainer(2).engine->pendingChanges() >= 50, true);
    // C pushes its 50 sessions and pulls A's one; A and B then pull C's, giving 51 records
    // everywhere.
    QVERIFY(sync(2).ok);
    QVERIFY(sync(0).ok);
    QVERIFY(sync(1).ok);
    for (int i : {0, 1, 2})
        QCOMPARE(records(i, id), 51);
}

// Faults caught: two trainers offline giving the same new number; the local mark left below
// a number the trainer holds.
void TestSync::offlineNumbersStayApart()
{
    // C numbered a patient before it ever reached the server: from its own file only.
    const qint64 early = newPatient(2, QStringLiteral("Early"));
    saveSession(2, early, QStringLiteral("2026-08-01 09:00:00"));
    // A and B sync first; C pushes only in the rounds below.
    QVERIFY(sync(0).ok);
    QVERIFY(sync(1).ok);
    const qint64 onA = newPatient(0, QStringLiteral("Qian"));
    const qint64 onB = newPatient(1, QStringLiteral("Sun"));
    QVERIFY(onA > 0);
    QVERIFY(onB > 0);
    // A and B number new patients without seeing each other, yet the ids must differ.
    QVERIFY(onA != onB);
    // Two rounds, so every trainer also pulls what the others pushed in the first round, including
    // C's renumbered patient.
    for (int round = 0; round < 2; ++round) {
        for (int i : {0, 1, 2})
            QVERIFY2(sync(i).ok, qPrintable(trainer(i).engine->lastError()));
    }
    for (int i : {0, 1, 2}) {
        QVERIFY(hasPatient(i, onA));
        QVERIFY(hasPatient(i, onB));
        use(trainer(i));
        CDatabaseInterface *db = CDatabaseInterface::getInstance();
        // The highest number each trainer has marked for PatientTable must be at least the largest
        // id it now holds, so a later local number cannot collide with a pulled patient.
        QVERIFY(db->execQuery(QStringLiteral("select highest from NumberMarkTable where name = 'PatientTable'")));
        QVERIFY(db->getValuesSize() > 0);
        QVERIFY(db->getValues(0, 1).value(0).value(QStringLiteral("highest")).toLongLong() >= qMax(onA, onB));
    }
    // C's early patient held a number of A's block: it moved, with its session, to one of C's.
    QVERIFY(sync(0).ok);
    // Three distinct ids: Early no longer shares an id with Qian or Sun.
    QCOMPARE(serverValue(QStringLiteral("select count(distinct id) from rotaflex.patients")), QStringLiteral("3"));
    const qint64 moved =
        serverValue(QStringLiteral("select id from rotaflex.patients where row->>'name' = 'Early'")).toLongLong();
    QVERIFY(moved > 0);
    QVERIFY(moved != onA && moved != onB);
    ST_PatientMsg qian;
    // On C, A's id now belongs to Qian, not to C's early patient.
    QVERIFY(hasPatient(2, onA, &qian));
    QCOMPARE(qian.name, QStringLiteral("Qian"));
    for (int i : {0, 1, 2}) {
        ST_PatientMsg p;
        QVERIFY(hasPatient(i, moved, &p));
        QCOMPARE(p.name, QStringLiteral("Early"));
        QCOMPARE(records(i, moved), 1);
    }
}

// Faults caught: a patient deleted on one trainer that another trainer's copy, or an edit made
// there offline, brings back.
void TestSync::deletedPatientStaysDeleted()
{
    const qint64 id = newPatient(0, QStringLiteral("Wu"));
    for (int i : {0, 1, 2})
        QVERIFY(sync(i).ok);
    // B deletes the patient while A, without syncing, edits its own copy.
    use(trainer(1));
    QVERIFY(PatientStore::remove(int(id)));
    ST_PatientMsg p;
    QVERIFY(hasPatient(0, id, &p));
    p.markMsg = QStringLiteral("edited offline");
    QVERIFY(PatientStore::update(p));
    // B pushes the deletion first; A's offline edit arrives afterwards and must not bring the
    // patient back.
    QVERIFY(sync(1).ok);
    QVERIFY(sync(0).ok);
    QVERIFY(sync(2).ok);
    // Two more rounds, so any trainer that pulled a stale copy would show it here.
    for (int r = 0; r < 2; ++r) {
        for (int i : {0, 1, 2}) {
            QVERIFY(sync(i).ok);
            QVERIFY(!hasPatient(i, id));
        }
    }
    QCOMPARE(serverValue(QStringLiteral("select deleted from rotaflex.patients where id = %1").arg(id)),
             QStringLiteral("t"));
}

// Faults caught: two trainers that make the schema at the same moment failing or making it twice.
void TestSync::trainersStartingTogetherDoNotRace()
{
    // Each thread below builds its own engine on its trainer's file, so the engines from init are
    // released first.
    for (Trainer &t : m_trainers)
        t.engine.reset();
    // Each thread writes only its own slot; join runs before any slot is read.
    bool ok[3] = {false, false, false};
    QString errors[3];
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        threads.emplace_back([&, i] {
            SyncEngine engine(settingsFor(m_trainers[i].name, m_server->port()), m_trainers[i].file);
            const SyncEngine::Result result = engine.syncOnce();
            ok[i] = result.ok;
            errors[i] = result.error;
        });
    }
    for (std::thread &t : threads)
        t.join();
    for (int i = 0; i < 3; ++i)
        QVERIFY2(ok[i], qPrintable(errors[i]));
    // One server_version row and no duplicate block start: the schema and the number blocks were
    // each made only once despite three racing syncs.
    QCOMPARE(serverValue(QStringLiteral("select count(*) from rotaflex.server_version")), QStringLiteral("1"));
    QCOMPARE(serverValue(QStringLiteral("select count(distinct first) = count(*) from rotaflex.number_blocks")),
             QStringLiteral("t"));
    // The technician's way: the program reads the server from config.xml, says and ends.
    const auto initServer = [this](const QString &element, QByteArray *said) {
        TestWorkDir dir;
        dir.write(QStringLiteral("DependFile/ConfigFile/config.xml"),
                  QStringLiteral("<config>%1</config>").arg(element).toUtf8());
        QProcess program;
        program.setWorkingDirectory(dir.path());
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(QStringLiteral(ROTAFLEX_EXECUTABLE), {QStringLiteral("--init-server")});
        program.waitForFinished(60000);
        *said = program.readAll();
        return program.exitCode();
    };
    QByteArray said;
    // Correct address and password: exit code 0, and the output says the schema is up to date.
    QCOMPARE(initServer(QStringLiteral(R"(<dataBase IP="127.0.0.1" port="%1" userName="rotaflex" password="%2"/>)")
                            .arg(m_server->port())
                            .arg(kPassword),
                        &said),
             0);
    QVERIFY2(said.contains("up to date"), said.constData());
    // An empty address gives exit code 2.
    QCOMPARE(initServer(QStringLiteral(R"(<dataBase IP="" port="5432"/>)"), &said), 2);
    // A reachable server with the wrong password gives exit code 1.
    QCOMPARE(initServer(QStringLiteral(R"(<dataBase IP="127.0.0.1" port="%1" userName="rotaflex" password="wrong"/>)")
                            .arg(m_server->port()),
                        &said),
             1);
}

// Faults caught: a save that the worker thread never pushes; a status that never says synced.
void TestSync::workerPushesAfterSave()
{
    // Only the service's own worker works on A's file.
    trainer(0).engine.reset();
    SyncService service(settingsFor(QStringLiteral("A"), m_server->port()), trainer(0).file);
    QSignalSpy spy(&service, &SyncService::signalStatusChanged);
    service.start();
    // The first sync after start must reach Synced within 20 s.
    QTRY_COMPARE_WITH_TIMEOUT(service.status().state, SyncStatus::State::Synced, 20000);
    const qint64 id = newPatient(0, QStringLiteral("Zheng"));
    // No explicit sync call: the worker thread itself must push the saved session.
    saveSession(0, id, QStringLiteral("2026-07-01 09:00:00"));
    QTRY_COMPARE_WITH_TIMEOUT(serverValue(QStringLiteral("select count(*) from rotaflex.reports")), QStringLiteral("1"),
                              20000);
    // The status must return to Synced after the push, not stay on a busy or error state.
    QTRY_COMPARE_WITH_TIMEOUT(service.status().state, SyncStatus::State::Synced, 20000);
    QVERIFY(service.status().lastSync.isValid());
    QVERIFY(!spy.isEmpty());
    // A manual sync request must also finish with a valid last sync time.
    service.slotSyncNow();
    QTRY_VERIFY_WITH_TIMEOUT(service.status().lastSync.isValid(), 5000);
    service.stop();
}

int main(int argc, char *argv[])
{
    // Checked before any application object exists, so the child makes only its own
    // QCoreApplication.
    if (qEnvironmentVariableIsSet(kChildVariable))
        return runChild();
    QApplication app(argc, argv);
    TestSync test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sync.moc"
