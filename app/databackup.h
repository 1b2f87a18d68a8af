#pragma once

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Copies of the clinic's data (the database and the ini files) and their way back. A copy is
// taken from a connection of its own (VACUUM INTO), so it is consistent while the program saves,
// and appears under its final name only when complete. A restore checks the copy before it
// replaces anything and keeps what it replaces. Passwords and questions are the callers' part.
class DataBackup
{
    Q_DECLARE_TR_FUNCTIONS(DataBackup)
public:
    static constexpr const char *kFolderPrefix = "Rotaflex-backup-";
    static constexpr const char *kStampFormat = "yyyyMMdd-HHmmss";
    static constexpr const char *kDatabaseName = "Rotaflex.db";
    static constexpr const char *kConfFolder = "conf";
    // Below the data tree: the daily copies and the files a restore replaced.
    static constexpr const char *kDailyFolder = "backup/daily";
    static constexpr const char *kReplacedFolder = "backup/replaced";
    static constexpr int kDailyKept = 14;

    struct Result
    {
        bool ok = false;
        QString folder;  // the copy made, or the folder of the replaced files (absolute)
        QString problem; // why it failed, for the user and the log
    };

    // dependFolder holds DBFile/ and conf/; the product's is "./DependFile".
    explicit DataBackup(const QString &dependFolder = QStringLiteral("./DependFile"));

    QString databasePath() const;

    // Makes <targetRoot>/Rotaflex-backup-<stamp>/ with the database and the ini files.
    Result backupTo(const QString &targetRoot, const QDateTime &now = QDateTime::currentDateTime()) const;
    // One copy a day in the data tree: none is made when one of that day exists; afterwards only
    // the newest kDailyKept are kept.
    Result dailyBackup(const QDateTime &now = QDateTime::currentDateTime()) const;
    // The copies below a folder, oldest first (their names sort by time), as absolute paths.
    static QStringList backupsIn(const QString &root);

    // Whether folder holds a usable copy: a database that passes the integrity check and that
    // this program can read (not of a newer program). False with the reason in *problem.
    static bool check(const QString &folder, QString *problem);

    // Replaces the database and the ini files with those of the copy, after check(). The
    // replaced files go to <data>/backup/replaced/<stamp>/ (Result::folder). Nothing is changed
    // when the copy fails its check. The database must not be open while this runs.
    Result restoreFrom(const QString &folder, const QDateTime &now = QDateTime::currentDateTime()) const;

private:
    QString m_dependFolder;
};
