/*
 * Makes and restores copies of the clinic database and the ini files below conf/. backupTo builds
 * each copy in a "<name>.partial" folder: VACUUM INTO from a read-only connection, then owner-only
 * copies of the ini files, then check(). Only then is the folder renamed to its final name, and
 * any failure removes the partial folder. dailyBackup runs backupTo under the data tree once a
 * day, removes partial folders left behind and prunes the oldest copies. restoreFrom stages every
 * incoming file beside its target with a ".restoring" suffix, moves the current files aside, then
 * renames the staged files in, undoing its moves on failure.
 */
#include "app/databackup.h"

#include "database/databasemigration.h"
#include "platform/ownerfile.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <atomic>

namespace {
// backupsIn skips names with this suffix, so an unfinished copy is never listed, pruned or counted
// as the day's copy.
constexpr char kPartialSuffix[] = ".partial";
// A copy without the patients' table is no copy of this program's data.
constexpr char kRequiredTable[] = "PatientTable";
// The database's companions: a hot journal or WAL belongs to the file it was written for.
const QStringList kDatabaseCompanions{QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};

// The counter gives every Connection a distinct name even across threads: the first one is
// "rotaflex-backup-1", the next "rotaflex-backup-2".
std::atomic<int> g_connections{0};

// A connection of its own, removed when it goes out of scope.
class Connection
{
public:
    // The open result and its error text are kept, because callers test isOpen() and report
    // error() instead of reaching the driver. The busy timeout is 20000 ms.
    Connection(const QString &file, bool readOnly) : m_name(QStringLiteral("rotaflex-backup-%1").arg(++g_connections))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(file);
        // The program may be saving: wait for its transaction instead of failing.
        db.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=20000")
                                      : QStringLiteral("QSQLITE_BUSY_TIMEOUT=20000"));
        m_open = db.open();
        if (!m_open)
            m_error = db.lastError().text();
    }
    // The handle lives in an inner block so that it is gone before removeDatabase, which expects
    // no live handle to the connection. For the same reason, any QSqlQuery made on database() must
    // be declared after the Connection so that it is destroyed first.
    ~Connection()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    bool isOpen() const { return m_open; }
    QString error() const { return m_error; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
    bool m_open = false;
    QString m_error;
};

// encodeName turns the path into the local 8-bit file name that the platform call takes.
bool makeOwnerOnly(const QString &path)
{
    return platform::makeOwnerOnlyFile(QFile::encodeName(path).toStdString());
}

// The ini files below conf/, relative to it.
QStringList iniFilesIn(const QString &confFolder)
{
    // Paths are relative to conf/ so that the same name can be joined to another root:
    // conf/a/b.ini gives "a/b.ini". Sorting fixes the order, and a missing folder gives an empty
    // list.
    QStringList files;
    const QDir folder(QFileInfo(confFolder).absoluteFilePath());
    QDirIterator it(folder.path(), {QStringLiteral("*.ini")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << folder.relativeFilePath(it.next());
    files.sort();
    return files;
}

// Copies a file into a new owner-only file.
bool copyOwnerOnly(const QString &from, const QString &to, QString *problem)
{
    // mkpath creates nested ini subfolders. The old target is removed first, so makeOwnerOnly and
    // the write start on a fresh path.
    QDir().mkpath(QFileInfo(to).absolutePath());
    QFile::remove(to);
    QFile source(from);
    QFile target(to);
    // The message reports the target's error when the source did open, and otherwise the source's
    // error.
    if (!source.open(QIODevice::ReadOnly) || !makeOwnerOnly(to) || !target.open(QIODevice::WriteOnly)) {
        *problem =
            DataBackup::tr("无法复制 %1：%2")
                .arg(QDir::toNativeSeparators(from), source.isOpen() ? target.errorString() : source.errorString());
        return false;
    }
    // Copies in 1 MiB (1 << 20 bytes) blocks. An empty read only counts as a failure when the file
    // reports an error, and a short write fails at once.
    while (!source.atEnd()) {
        const QByteArray block = source.read(1 << 20);
        if (block.isEmpty() && source.error() != QFile::NoError) {
            *problem = DataBackup::tr("无法复制 %1：%2").arg(QDir::toNativeSeparators(from), source.errorString());
            return false;
        }
        if (target.write(block) != block.size()) {
            *problem = DataBackup::tr("无法复制 %1：%2").arg(QDir::toNativeSeparators(from), target.errorString());
            return false;
        }
    }
    if (!target.flush()) {
        *problem = DataBackup::tr("无法复制 %1：%2").arg(QDir::toNativeSeparators(from), target.errorString());
        return false;
    }
    return true;
}

// rename does not create folders, so the destination folder is made first. QFile::rename fails
// when the destination already exists.
bool moveFile(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    return QFile::rename(from, to);
}
} // namespace

DataBackup::DataBackup(const QString &dependFolder) : m_dependFolder(dependFolder) {}

// With the default folder this gives "./DependFile/DBFile/Rotaflex.db".
QString DataBackup::databasePath() const
{
    return m_dependFolder + QStringLiteral("/DBFile/") + QLatin1String(kDatabaseName);
}

QStringList DataBackup::backupsIn(const QString &root)
{
    QStringList found;
    const QDir folder(QFileInfo(root).absoluteFilePath());
    // Sorting by name is sorting by time, because the yyyyMMdd-HHmmss stamp has fixed width. A
    // "-2" copy of the same second sorts after the plain one.
    const QStringList names = folder.entryList({QLatin1String(kFolderPrefix) + QLatin1Char('*')},
                                               QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (!name.endsWith(QLatin1String(kPartialSuffix)))
            found << folder.filePath(name);
    }
    return found;
}

DataBackup::Result DataBackup::backupTo(const QString &targetRoot, const QDateTime &now) const
{
    Result result;
    if (targetRoot.isEmpty() || !QFileInfo(targetRoot).isDir()) {
        result.problem = tr("备份位置不存在：%1").arg(QDir::toNativeSeparators(targetRoot));
        return result;
    }
    if (!QFileInfo(databasePath()).isFile()) {
        result.problem = tr("没有数据库文件：%1").arg(QDir::toNativeSeparators(databasePath()));
        return result;
    }
    const QDir root(QFileInfo(targetRoot).absoluteFilePath());
    const QString base = QLatin1String(kFolderPrefix) + now.toString(QLatin1String(kStampFormat));
    QString name = base;
    // Both the final and the partial name must be free. If "Rotaflex-backup-<stamp>" is taken, the
    // loop tries "<stamp>-2", then "<stamp>-3", and so on.
    for (int n = 2; root.exists(name) || root.exists(name + QLatin1String(kPartialSuffix)); ++n)
        name = base + QStringLiteral("-%1").arg(n);
    const QString partial = root.filePath(name + QLatin1String(kPartialSuffix));
    if (!root.mkdir(name + QLatin1String(kPartialSuffix))) {
        result.problem = tr("无法在 %1 中创建备份文件夹").arg(QDir::toNativeSeparators(targetRoot));
        return result;
    }
    // Patients' data: the copy is its owner's alone where the drive keeps permissions.
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Removing the whole partial folder on every failure means no half-made copy is left to be
    // mistaken for a backup.
    const auto fail = [&](const QString &problem) {
        QDir(partial).removeRecursively();
        result.problem = problem;
        qWarning().noquote() << "backup failed:" << problem;
        return result;
    };

    const QString copiedDatabase = QDir(partial).filePath(QLatin1String(kDatabaseName));
    {
        Connection source(databasePath(), true);
        if (!source.isOpen())
            return fail(tr("无法打开数据库：%1").arg(source.error()));
        // One read transaction: the copy is the state of one moment, whatever is saved meanwhile.
        QSqlQuery vacuum(source.database());
        vacuum.prepare(QStringLiteral("VACUUM INTO ?"));
        // The partial folder was just made, so the target file does not yet exist, which VACUUM
        // INTO needs. The path is made absolute for SQLite.
        vacuum.addBindValue(QDir::toNativeSeparators(QFileInfo(copiedDatabase).absoluteFilePath()));
        if (!vacuum.exec())
            return fail(tr("数据库复制失败：%1").arg(vacuum.lastError().text()));
    }
    makeOwnerOnly(copiedDatabase);

    const QString conf = m_dependFolder + QLatin1Char('/') + QLatin1String(kConfFolder);
    // Each ini file lands at the same relative place under partial/conf/.
    for (const QString &ini : iniFilesIn(conf)) {
        QString problem;
        if (!copyOwnerOnly(QDir(conf).filePath(ini),
                           QDir(partial).filePath(QLatin1String(kConfFolder) + QLatin1Char('/') + ini), &problem))
            return fail(problem);
    }

    QString problem;
    // The copy is checked while it still carries the partial name, so a bad copy never appears
    // under a final name.
    if (!check(partial, &problem))
        return fail(problem);
    const QString final = root.filePath(name);
    // Only this rename makes the copy visible; until then backupsIn ignores it.
    if (!QDir().rename(partial, final))
        return fail(tr("无法完成备份文件夹 %1").arg(QDir::toNativeSeparators(final)));
    result.ok = true;
    result.folder = final;
    qDebug().noquote() << "backup made:" << QDir::toNativeSeparators(final);
    return result;
}

DataBackup::Result DataBackup::dailyBackup(const QDateTime &now) const
{
    const QString root = m_dependFolder + QLatin1Char('/') + QLatin1String(kDailyFolder);
    Result result;
    if (!QDir().mkpath(root)) {
        result.problem = tr("无法创建文件夹 %1").arg(QDir::toNativeSeparators(root));
        return result;
    }
    // The daily root is set owner-only on every run, not only when it is created.
    QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // What a copy cut short by the end of the program left behind.
    const QStringList partials =
        QDir(root).entryList({QLatin1String(kFolderPrefix) + QLatin1Char('*') + QLatin1String(kPartialSuffix)},
                             QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : partials)
        QDir(QDir(root).filePath(name)).removeRecursively();

    // The prefix ends with the date and a dash, so it matches a copy made at any time that day,
    // including a "-2" copy.
    const QString today = QLatin1String(kFolderPrefix) + now.toString(QStringLiteral("yyyyMMdd-"));
    QStringList kept = backupsIn(root);
    for (const QString &folder : kept) {
        if (QFileInfo(folder).fileName().startsWith(today)) {
            result.ok = true;
            result.folder = folder;
            return result;
        }
    }
    result = backupTo(root, now);
    if (!result.ok)
        return result;
    kept = backupsIn(root);
    // kept is oldest first, so takeFirst removes the oldest. With 15 copies, one is removed and 14
    // stay. Pruning runs only after a new copy succeeded.
    while (kept.size() > kDailyKept)
        QDir(kept.takeFirst()).removeRecursively();
    return result;
}

// Each test opens the copy read-only, so checking never changes it. The first test that fails sets
// *problem and returns.
bool DataBackup::check(const QString &folder, QString *problem)
{
    const QString file = QDir(folder).filePath(QLatin1String(kDatabaseName));
    if (!QFileInfo(file).isFile()) {
        *problem = tr("%1 中没有备份的数据库").arg(QDir::toNativeSeparators(folder));
        return false;
    }
    Connection copy(file, true);
    if (!copy.isOpen()) {
        *problem = tr("备份的数据库无法打开：%1").arg(copy.error());
        return false;
    }
    QSqlQuery query(copy.database());
    if (!query.exec(QStringLiteral("PRAGMA integrity_check"))) {
        *problem = tr("备份的数据库已损坏：%1").arg(query.lastError().text());
        return false;
    }
    // integrity_check returns the single row "ok" for a sound file and one row per fault
    // otherwise. Only the first three faults go into the message.
    QStringList faults;
    while (query.next())
        faults << query.value(0).toString();
    if (faults != QStringList{QStringLiteral("ok")}) {
        *problem = tr("备份的数据库已损坏：%1").arg(faults.mid(0, 3).join(QStringLiteral("; ")));
        return false;
    }
    query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
    query.addBindValue(QLatin1String(kRequiredTable));
    // Exactly one table of that name must exist. A failed query counts the same as a missing
    // table.
    if (!query.exec() || !query.next() || query.value(0).toInt() != 1) {
        *problem = tr("备份的数据库中没有患者数据表");
        return false;
    }
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next()) {
        *problem = tr("备份的数据库无法读取：%1").arg(query.lastError().text());
        return false;
    }
    // A version above currentVersion() is refused, while an equal or lower version passes.
    if (query.value(0).toInt() > DatabaseMigration::currentVersion()) {
        *problem = tr("备份来自较新版本的程序，本程序无法使用");
        return false;
    }
    return true;
}

DataBackup::Result DataBackup::restoreFrom(const QString &folder, const QDateTime &now) const
{
    Result result;
    // check() runs before anything is staged or moved, so a copy that fails it changes no file.
    if (!check(folder, &result.problem))
        return result;

    const QString conf = m_dependFolder + QLatin1Char('/') + QLatin1String(kConfFolder);
    const QString backupConf = QDir(folder).filePath(QLatin1String(kConfFolder));
    // Only the copy's ini files are staged, but every current ini file is moved aside below. So
    // conf/ ends up holding exactly the copy's ini files.
    const QStringList incomingIni = iniFilesIn(backupConf);
    const QString suffix = QStringLiteral(".restoring");

    // Everything is copied next to its place first, so that the swap below is renames only.
    QStringList staged;
    const auto dropStaged = [&] {
        for (const QString &file : staged)
            QFile::remove(file);
    };
    // Each copy goes to "<target>.restoring" and is recorded in staged, so dropStaged can remove
    // every copy made so far.
    const auto stage = [&](const QString &from, const QString &to) {
        QString problem;
        if (!copyOwnerOnly(from, to + suffix, &problem)) {
            result.problem = problem;
            return false;
        }
        staged << to + suffix;
        return true;
    };
    if (!stage(QDir(folder).filePath(QLatin1String(kDatabaseName)), databasePath())) {
        dropStaged();
        return result;
    }
    for (const QString &ini : incomingIni) {
        if (!stage(QDir(backupConf).filePath(ini), QDir(conf).filePath(ini))) {
            dropStaged();
            return result;
        }
    }

    // The aside folder is absolute below the data folder. A second restore within the same second
    // gets "-2", then "-3".
    const QString asideBase = QFileInfo(m_dependFolder).absoluteFilePath() + QLatin1Char('/')
                              + QLatin1String(kReplacedFolder) + QLatin1Char('/')
                              + now.toString(QLatin1String(kStampFormat));
    QString aside = asideBase;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = asideBase + QStringLiteral("-%1").arg(n);
    QDir().mkpath(aside);
    QFile::setPermissions(aside, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // The files that go aside, with where they go; a journal goes with its database.
    QList<QPair<QString, QString>> moves;
    const QString db = databasePath();
    // The leading empty string stands for the database file itself, followed by its -journal, -wal
    // and -shm companions when present.
    for (const QString &extra : QStringList{QString()} + kDatabaseCompanions) {
        if (QFileInfo::exists(db + extra))
            moves.append(
                {db + extra, QDir(aside).filePath(QStringLiteral("DBFile/") + QFileInfo(db).fileName() + extra)});
    }
    for (const QString &ini : iniFilesIn(conf))
        moves.append(
            {QDir(conf).filePath(ini), QDir(aside).filePath(QLatin1String(kConfFolder) + QLatin1Char('/') + ini)});

    QList<QPair<QString, QString>> done;
    // Renames each completed move back in the order the moves were made, restoring the earlier
    // layout.
    const auto undo = [&] {
        for (const auto &move : done)
            QFile::rename(move.second, move.first);
    };
    for (const auto &move : moves) {
        if (!moveFile(move.first, move.second)) {
            undo();
            dropStaged();
            result.problem = tr("无法移走 %1").arg(QDir::toNativeSeparators(move.first));
            return result;
        }
        done.append(move);
    }
    // The targets are free at this point because their current files were moved aside. Only the
    // staged files remain to be renamed.
    for (const QString &file : staged) {
        const QString target = file.chopped(suffix.size());
        if (!QFile::rename(file, target)) {
            // Put the old files back: the program must find what it had.
            for (const QString &placed : staged) {
                if (!QFileInfo::exists(placed))
                    QFile::remove(placed.chopped(suffix.size()));
            }
            undo();
            dropStaged();
            result.problem = tr("无法放入 %1").arg(QDir::toNativeSeparators(target));
            return result;
        }
    }
    result.ok = true;
    result.folder = aside;
    qDebug().noquote() << "restored from" << QDir::toNativeSeparators(folder) << "; the replaced files are in"
                       << QDir::toNativeSeparators(aside);
    return result;
}
