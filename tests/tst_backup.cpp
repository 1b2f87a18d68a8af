// Backups and restores of the clinic's data (DataBackup) on real SQLite files: copies taken while
// another process saves reports, the daily rotation, and restores refused for damaged copies.
// The command line and the installed launcher are proven in tst_install.
#include "common/testdatabase.h"

#include "app/databackup.h"
#include "database/cdatabaseinterface.h"
#include "database/databasemigration.h"
#include "reports/reportstore.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>
#include <QtTest>

#include <memory>

namespace {
// With this argument, main runs this same executable as the writer child instead of running the
// tests.
constexpr char kSaveReportsMode[] = "--save-reports";
// Every report in these tests belongs to this one patient. The value is kept unsigned and cast to
// int for the report IDs.
constexpr uint32_t kPatient = 100000;
const QDateTime kFirstStart(QDate(2026, 3, 1), QTime(8, 0));
// A fixed clock is handed to the backup calls instead of the current time, so folder names and the
// daily rotation can be predicted.
const QDateTime kNow(QDate(2026, 12, 13), QTime(9, 30));

// Report n starts n seconds after kFirstStart. The fixed-width text sorts in time order, so
// countsIn can compare start times with <=.
QString startOf(int number)
{
    return kFirstStart.addSecs(number).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Another process's saves: report after report, each one's number printed once committed.
int saveReportsForever(const QString &database)
{
    // Runs in the child process, with that process's own CDatabaseInterface. It exits with 1 if
    // the database named on the command line does not open.
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    if (!db->openDB(database, QStringLiteral("QSQLITE")))
        return 1;
    QTextStream out(stdout);
    // The loop never ends by itself; the test kills the process when it is done.
    for (int n = 1;; ++n) {
        ST_TrainParam param;
        param.ID = int(kPatient);
        param.trainTime = 20;
        ST_TrainReport report;
        report.ID = int(kPatient);
        report.name = QStringLiteral("zenk");
        report.trainTime = 1200;
        report.startTimeStr = startOf(n);
        // A number is printed only after the save succeeds, and a failed save retries the same
        // number. So the printed numbers have no gaps, and every report up to the last one printed
        // is committed.
        if (ReportStore::saveTraining(kPatient, param, report))
            out << n << Qt::endl;
        else
            --n; // a busy moment: the same report again
    }
}

// Hex SHA-256 of the whole file. A file that cannot be opened gives a fixed marker, which never
// equals a real file's digest.
QByteArray digest(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

// Counts in a copy, from a connection of the test's own.
struct CopyCounts
{
    // -1 stays when a query fails or the copy does not open, and it cannot match any real count.
    int reports = -1;
    int records = -1;
    int reportsUpTo = -1;
};

CopyCounts countsIn(const QString &file, int upTo)
{
    CopyCounts counts;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("copy"));
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("select count(*) from TrainReportTable")) && q.next())
                counts.reports = q.value(0).toInt();
            if (q.exec(QStringLiteral("select count(*) from TrainRecordTable")) && q.next())
                counts.records = q.value(0).toInt();
            // Counts the reports that started no later than report upTo. Since upTo was committed
            // before the copy, this must equal upTo exactly.
            q.prepare(QStringLiteral("select count(*) from TrainReportTable where startTimeStr <= ?"));
            q.addBindValue(startOf(upTo));
            if (q.exec() && q.next())
                counts.reportsUpTo = q.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("copy"));
    return counts;
}
} // namespace

class TestBackup : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestWorkDir> m_dir;

    QString dataFile(const QString &relative) const
    {
        return m_dir->filePath(QStringLiteral("DependFile/") + relative);
    }

private slots:
    void initTestCase() { prepareTestEnvironment(); }

    // Each test gets a fresh database plus two ini files, so every backup has both a database and
    // conf files to copy.
    void init()
    {
        QVERIFY(openFreshDatabase(m_dir));
        QVERIFY(m_dir->write(QStringLiteral("DependFile/conf/IDconf.ini"), "[General]\nuserName=zenk\n"));
        QVERIFY(m_dir->write(QStringLiteral("DependFile/conf/language.ini"), "[General]\nlanguage=1\n"));
    }

    // Closing here lets the next init open a fresh database.
    void cleanup() { CDatabaseInterface::getInstance()->closeDB(); }

    // Catches a copy torn by a save in progress, or one that misses reports saved before it began.
    void backupsWhileReportsAreSavedAreWhole()
    {
        // Starts this test binary again, in writer mode, on the same database file, so saves come
        // from another process while the backups run.
        QProcess writer;
        writer.start(QCoreApplication::applicationFilePath(),
                     {QLatin1String(kSaveReportsMode), dataFile(QStringLiteral("DBFile/Rotaflex.db"))});
        QVERIFY(writer.waitForStarted());
        int saved = 0;
        // Keeps the highest number read. Lines arrive in order, so this is the last committed
        // report.
        const auto readSaved = [&] {
            while (writer.canReadLine())
                saved = qMax(saved, writer.readLine().trimmed().toInt());
        };
        // The comma expression waits up to 100 ms for output, reads it, then tests the count. It
        // retries for up to 20 s until at least 20 reports are committed.
        QTRY_VERIFY_WITH_TIMEOUT((writer.waitForReadyRead(100), readSaved(), saved >= 20), 20000);

        const QString target = m_dir->filePath(QStringLiteral("stick"));
        QVERIFY(QDir().mkpath(target));
        const DataBackup backup(m_dir->filePath(QStringLiteral("DependFile")));
        for (int round = 0; round < 6; ++round) {
            writer.waitForReadyRead(50);
            readSaved();
            // Taken before backupTo: reports 1 to savedBefore were already committed, so the copy
            // must hold them. Reports saved during the copy may or may not be in it.
            const int savedBefore = saved;
            const DataBackup::Result made = backup.backupTo(target, kNow);
            QVERIFY2(made.ok, qPrintable(made.problem));
            QString problem;
            QVERIFY2(DataBackup::check(made.folder, &problem), qPrintable(problem));
            const CopyCounts counts = countsIn(QDir(made.folder).filePath(QStringLiteral("Rotaflex.db")), savedBefore);
            QCOMPARE(counts.reportsUpTo, savedBefore);
            // Report and record are saved together: a copy holds both or neither.
            QCOMPARE(counts.records, counts.reports);
            QCOMPARE(digest(QDir(made.folder).filePath(QStringLiteral("conf/language.ini"))),
                     digest(dataFile(QStringLiteral("conf/language.ini"))));
        }
        writer.kill();
        writer.waitForFinished();
        QVERIFY2(saved > 20, "the writer stopped saving while the copies were taken");
        // All six rounds pass the same kNow, yet six copies must be listed, so no round may
        // overwrite another.
        QCOMPARE(DataBackup::backupsIn(target).size(), 6);
        // An unfinished copy would leave a *.partial folder behind.
        QVERIFY(QDir(target).entryList({QStringLiteral("*.partial")}, QDir::Dirs).isEmpty());
    }

    // Catches a rotation that deletes the newest copies, keeps too many, or copies twice a day.
    void dailyCopiesKeepTheLastFourteen()
    {
        // The program's own: the data tree relative to the working folder.
        const DataBackup backup;
        QString first;
        // Seventeen days against a limit of fourteen: days 0, 1 and 2 must be deleted, leaving
        // days 3 to 16.
        for (int day = 0; day < 17; ++day) {
            const DataBackup::Result made = backup.dailyBackup(kNow.addDays(day));
            QVERIFY2(made.ok, qPrintable(made.problem));
            if (day == 0)
                first = made.folder;
        }
        // One hour after day 16's copy, on the same day. The call must succeed, still leave
        // fourteen copies, and return the newest of them.
        const QDateTime later = kNow.addDays(16).addSecs(3600);
        const DataBackup::Result again = backup.dailyBackup(later);
        QVERIFY(again.ok);
        const QStringList kept = DataBackup::backupsIn(dataFile(QLatin1String(DataBackup::kDailyFolder)));
        QCOMPARE(kept.size(), DataBackup::kDailyKept);
        QCOMPARE(again.folder, kept.last());
        QVERIFY(QFileInfo(kept.last()).fileName().contains(kNow.addDays(16).toString(QStringLiteral("yyyyMMdd"))));
        QVERIFY(QFileInfo(kept.first()).fileName().contains(kNow.addDays(3).toString(QStringLiteral("yyyyMMdd"))));
        QVERIFY(!QFileInfo::exists(first));
    }

    // Catches a restore that does not bring the copy back or loses the files it replaced.
    void restorePutsTheCopyBackAndKeepsTheReplaced()
    {
        const DataBackup backup(m_dir->filePath(QStringLiteral("DependFile")));
        QVERIFY(ReportStore::saveTraining(kPatient, ST_TrainParam{}, [] {
            ST_TrainReport r;
            r.ID = int(kPatient);
            r.startTimeStr = startOf(1);
            return r;
        }()));
        const QString target = m_dir->filePath(QStringLiteral("stick"));
        QVERIFY(QDir().mkpath(target));
        const DataBackup::Result made = backup.backupTo(target, kNow);
        QVERIFY2(made.ok, qPrintable(made.problem));
        // The ini file as it was when copied; the restore has to bring this back.
        const QByteArray copiedIni = digest(dataFile(QStringLiteral("conf/IDconf.ini")));

        // Later work that the restore takes away, but keeps aside.
        ST_TrainReport later;
        later.ID = int(kPatient);
        later.startTimeStr = startOf(2);
        QVERIFY(ReportStore::saveTraining(kPatient, ST_TrainParam{}, later));
        QVERIFY(m_dir->write(QStringLiteral("DependFile/conf/IDconf.ini"), "[General]\nuserName=changed\n"));
        // Closed before hashing and restoring, so the file on disk is complete and not held open
        // while it is replaced.
        CDatabaseInterface::getInstance()->closeDB();
        const QByteArray replacedDb = digest(dataFile(QStringLiteral("DBFile/Rotaflex.db")));

        const DataBackup::Result restored = backup.restoreFrom(made.folder, kNow.addSecs(60));
        QVERIFY2(restored.ok, qPrintable(restored.problem));
        // Only the report saved before the copy is left, and the bound of 10 covers both start
        // times.
        QCOMPARE(countsIn(dataFile(QStringLiteral("DBFile/Rotaflex.db")), 10).reports, 1);
        QCOMPARE(digest(dataFile(QStringLiteral("conf/IDconf.ini"))), copiedIni);
        QCOMPARE(digest(QDir(restored.folder).filePath(QStringLiteral("DBFile/Rotaflex.db"))), replacedDb);
        QVERIFY(QFile(QDir(restored.folder).filePath(QStringLiteral("conf/IDconf.ini"))).open(QIODevice::ReadOnly));
        // The restored database can be read by its owner but not by others.
        QVERIFY(
            QFileInfo(dataFile(QStringLiteral("DBFile/Rotaflex.db"))).permissions().testFlag(QFileDevice::ReadOwner));
        QVERIFY(
            !QFileInfo(dataFile(QStringLiteral("DBFile/Rotaflex.db"))).permissions().testFlag(QFileDevice::ReadOther));
    }

    void restoreRefusesADamagedCopy_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("no database in the folder") << "remove";
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("cut short") << "truncate";
        QTest::newRow("pages overwritten") << "overwrite";
        QTest::newRow("from a newer program") << "newer";
        QTest::newRow("no patients' table") << "empty";
    }

    // Catches a restore that replaces the working data with a copy that cannot be used.
    void restoreRefusesADamagedCopy()
    {
        QFETCH(QString, damage);
        const DataBackup backup(m_dir->filePath(QStringLiteral("DependFile")));
        // Enough pages for a damage in the middle; no need to wait for the disk on each.
        QVERIFY(CDatabaseInterface::getInstance()->execQuery(QStringLiteral("PRAGMA synchronous = OFF")));
        // 60 reports with 1000 characters each make about 60,000 bytes, well over the five
        // 4096-byte pages the overwrite row needs.
        for (int n = 1; n <= 60; ++n) {
            ST_TrainReport r;
            r.ID = int(kPatient);
            r.markMsg = QString(1000, QLatin1Char('x'));
            r.startTimeStr = startOf(n);
            QVERIFY(ReportStore::saveTraining(kPatient, ST_TrainParam{}, r));
        }
        const QString target = m_dir->filePath(QStringLiteral("stick"));
        QVERIFY(QDir().mkpath(target));
        const DataBackup::Result made = backup.backupTo(target, kNow);
        QVERIFY2(made.ok, qPrintable(made.problem));
        CDatabaseInterface::getInstance()->closeDB();

        const QString copy = QDir(made.folder).filePath(QStringLiteral("Rotaflex.db"));
        QFile file(copy);
        if (damage == QLatin1String("remove")) {
            QVERIFY(file.remove());
        } else if (damage == QLatin1String("garbage")) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            // WriteOnly truncates the file, leaving only 8192 filler bytes and no database header.
            file.write(QByteArray(8192, 'g'));
        } else if (damage == QLatin1String("truncate")) {
            // Keeps the first third of the file: the header survives but the later pages are gone.
            QVERIFY(file.resize(file.size() / 3));
        } else if (damage == QLatin1String("overwrite")) {
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 5 * 4096);
            // Overwrites bytes 8192 to 16383, the third and fourth 4096-byte pages. The header
            // page stays intact, so the file still opens.
            file.seek(2 * 4096);
            file.write(QByteArray(2 * 4096, '\xA5'));
        } else {
            // The last two rows need a file that SQLite can still read, so they are edited through
            // a connection of their own.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
            db.setDatabaseName(copy);
            QVERIFY(db.open());
            QSqlQuery q(db);
            if (damage == QLatin1String("newer"))
                QVERIFY(
                    q.exec(QStringLiteral("PRAGMA user_version = %1").arg(DatabaseMigration::currentVersion() + 1)));
            else
                QVERIFY(q.exec(QStringLiteral("drop table PatientTable")));
            q.finish();
            db.close();
        }
        file.close();
        QSqlDatabase::removeDatabase(QStringLiteral("damage"));

        // A refused restore must leave both working files unchanged byte for byte.
        const QByteArray dbBefore = digest(dataFile(QStringLiteral("DBFile/Rotaflex.db")));
        const QByteArray iniBefore = digest(dataFile(QStringLiteral("conf/IDconf.ini")));
        const DataBackup::Result restored = backup.restoreFrom(made.folder, kNow.addSecs(60));
        QVERIFY(!restored.ok);
        QVERIFY(!restored.problem.isEmpty());
        QCOMPARE(digest(dataFile(QStringLiteral("DBFile/Rotaflex.db"))), dbBefore);
        QCOMPARE(digest(dataFile(QStringLiteral("conf/IDconf.ini"))), iniBefore);
        // A refused restore leaves neither a replaced folder nor a *.restoring file behind.
        QVERIFY(!QFileInfo::exists(dataFile(QLatin1String(DataBackup::kReplacedFolder))));
        QVERIFY(
            QDir(dataFile(QStringLiteral("DBFile"))).entryList({QStringLiteral("*.restoring")}, QDir::Files).isEmpty());
    }
};

int main(int argc, char *argv[])
{
    // The database facade owns its connection through a widget.
    QApplication app(argc, argv);
    // With exactly the mode flag and a database path, this process becomes the writer child and
    // never runs the tests.
    if (argc == 3 && qstrcmp(argv[1], kSaveReportsMode) == 0)
        return saveReportsForever(QString::fromLocal8Bit(argv[2]));
    TestBackup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_backup.moc"
