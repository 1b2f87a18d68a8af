/*
 * Runs the patient page's statements through the shared database singleton and turns the result
 * rows into ST_PatientMsg values. A new number comes from a reserved block when
 * PatientNumberBlocks has one. Otherwise it comes from the highest number in the mark table and in
 * the numbered tables. An insert stores the row and raises the mark in one transaction, and a
 * failing step rolls both back.
 */
#include "users/patientstore.h"

#include "database/cdatabaseinterface.h"
#include "database/databasemigration.h"
#include "database/databaseschema.h"
#include "database/patientnumberblocks.h"
#include "users/patientrules.h"

#include <QDebug>

#include <limits>

namespace {

const QString kTable = QStringLiteral("PatientTable");

QList<ST_PatientMsg> patientsOf(const QList<QVariantMap> &rows)
{
    QList<ST_PatientMsg> patients;
    for (const QVariantMap &row : rows)
        patients << variantMapToPatient(row);
    return patients;
}

} // namespace

bool PatientStore::list(QList<ST_PatientMsg> *patients)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    patients->clear();
    if (!db->execQuery(QStringLiteral("select * from PatientTable order by ID DESC"))) {
        qDebug().noquote() << db->getLastError();
        return false;
    }
    // An empty table returns true with an empty list; only a failing statement returns false.
    const int count = db->getValuesSize();
    if (count < 1) {
        qDebug() << "updateUserTableWidget()未查询到符合条件的数据";
        return true;
    }
    *patients = patientsOf(db->getValues(0, qMin(count, kListRows)));
    return true;
}

bool PatientStore::search(const QString &text, QList<ST_PatientMsg> *patients)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    patients->clear();
    // The same pattern is bound once per placeholder. Matching on ID compares the number as text,
    // so "1000" finds 100012.
    const QString pattern = PatientRules::containsPattern(text);
    if (!db->execQuery(QStringLiteral("select * from PatientTable where name like ? escape '\\' "
                                      "or ID like ? escape '\\' order by ID DESC"),
                       {pattern, pattern})) {
        qDebug().noquote() << db->getLastError();
        return false;
    }
    // Fetched without counting first: an empty result is the one row whose number is null.
    *patients = patientsOf(db->getValues(0, kSearchRows));
    if (!patients->isEmpty() && patients->first().ID == 0)
        patients->clear();
    if (patients->isEmpty())
        qDebug() << "未找到合适数据";
    else
        qDebug() << "查询后的用户数：" << patients->size();
    return true;
}

bool PatientStore::highestNumber(qint64 *highest)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    const QString mark = QLatin1String(DatabaseMigration::kNumberMarkTable);
    *highest = 0;
    // The mark remembers the numbers of deleted patients; the tables cover rows stored around it.
    QStringList statements;
    if (db->tableExists(mark))
        statements << QStringLiteral("select highest as n from %1 where name = 'PatientTable'").arg(mark);
    for (const QString &table : DatabaseSchema::tableNames()) {
        // BLEDeviceMsg is left out. typeof(ID) = 'integer' skips IDs stored as text or null, so
        // they cannot raise the number.
        if (table != QLatin1String("BLEDeviceMsg") && db->tableExists(table))
            statements << QStringLiteral("select max(ID) as n from %1 where typeof(ID) = 'integer'").arg(table);
    }
    for (const QString &sql : statements) {
        if (!db->execQuery(sql))
            return false;
        // Each statement can only raise the result. Example: a mark of 100040 and a PatientTable
        // maximum of 100035 give 100040. The first failing statement returns false.
        if (db->getValuesSize() > 0)
            *highest = qMax(*highest, db->getValues(0, 1).value(0).value(QStringLiteral("n")).toLongLong());
    }
    return true;
}

uint32_t PatientStore::nextNumber()
{
    qint64 highest = 0;
    if (PatientNumberBlocks::peek(CDatabaseInterface::getInstance(), &highest))
        return uint32_t(highest);
    if (!highestNumber(&highest)) {
        qDebug().noquote() << QStringLiteral("new patient number:")
                           << CDatabaseInterface::getInstance()->getLastError();
        return kFirstNumber;
    }
    // Example: an empty database gives highest 0, so 1 is raised to kFirstNumber; a highest of
    // 100040 gives 100041; anything past the uint32_t range is held at its maximum.
    return uint32_t(qBound<qint64>(kFirstNumber, highest + 1, std::numeric_limits<uint32_t>::max()));
}

bool PatientStore::findSamePerson(const ST_PatientMsg &patient, QList<ST_PatientMsg> *matches)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    matches->clear();
    // The name is compared by the rule below: the statement only narrows by its Latin case.
    if (!db->execQuery(QStringLiteral("select * from PatientTable where lower(trim(name)) = lower(?) "
                                      "and ID <> ? order by ID DESC"),
                       {patient.name.trimmed(), patient.ID})) {
        qDebug().noquote() << db->getLastError();
        return false;
    }
    if (db->getValuesSize() < 1)
        return true;
    // The query rows share the trimmed name without Latin case; isSamePerson then keeps only those
    // whose birthday also matches.
    for (const ST_PatientMsg &stored : patientsOf(db->getValues(0, db->getValuesSize()))) {
        if (PatientRules::isSamePerson(stored, patient))
            matches->append(stored);
    }
    return true;
}

bool PatientStore::find(int ID, ST_PatientMsg *patient)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    if (!db->execQuery(QStringLiteral("select * from PatientTable where ID = ?"), {ID})) {
        qDebug().noquote() << db->getLastError();
        return false;
    }
    if (db->getValuesSize() < 1)
        return false;
    *patient = variantMapToPatient(db->getValues(0, 1).value(0));
    return true;
}

bool PatientStore::insert(const ST_PatientMsg &patient)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    if (!db->beginTransaction())
        return false;
    if (db->insertRowTable(kTable, PatientToVariantMap(patient)) && raiseMark(patient.ID) && db->commitTransaction())
        return true;
    // The error is read before the rollback, so the log shows the text of the failing step.
    const QString error = db->getLastError();
    db->rollbackTransaction();
    qDebug().noquote() << QStringLiteral("storing the patient failed:") << error;
    return false;
}

bool PatientStore::insertNew(ST_PatientMsg *patient)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    if (!db->beginTransaction())
        return false;
    // Counted inside the transaction that stores the patient: the number is above every number
    // any table has held when it is taken.
    qint64 highest = 0;
    qint64 next = 0;
    bool ok = true;
    // A block reserved from the clinic server keeps numbers apart from the other trainers'.
    if (!PatientNumberBlocks::take(db, &next)) {
        // A failed scan leaves ok false, so nothing is inserted and the rollback below runs.
        ok = highestNumber(&highest);
        next = qMax<qint64>(kFirstNumber, highest + 1);
    }
    // Example: a highest of 4294967295 gives a next of 4294967296, which is beyond uint32_t. The
    // save is refused instead of the number wrapping around.
    if (ok && next > std::numeric_limits<uint32_t>::max()) {
        ok = false;
        qDebug().noquote() << QStringLiteral("no patient number is left above") << highest;
    }
    ST_PatientMsg numbered = *patient;
    numbered.ID = uint32_t(next);
    ok = ok && db->insertRowTable(kTable, PatientToVariantMap(numbered)) && raiseMark(numbered.ID)
         && db->commitTransaction();
    if (ok) {
        *patient = numbered;
        return true;
    }
    const QString error = db->getLastError();
    db->rollbackTransaction();
    qDebug().noquote() << QStringLiteral("storing the new patient failed:") << error;
    return false;
}

bool PatientStore::raiseMark(uint32_t number)
{
    // An upsert on name. The first raise inserts the row; later ones keep the larger value.
    // Example: with a mark of 100040, inserting 100010 leaves it at 100040.
    return CDatabaseInterface::getInstance()->execQuery(
        QStringLiteral("insert into %1 (name, highest) values ('PatientTable', ?) "
                       "on conflict(name) do update set highest = max(highest, excluded.highest)")
            .arg(QLatin1String(DatabaseMigration::kNumberMarkTable)),
        {qint64(number)});
}

bool PatientStore::update(const ST_PatientMsg &patient)
{
    return CDatabaseInterface::getInstance()->updateRowTable(kTable, QStringLiteral("ID"),
                                                             PatientToVariantMap(patient));
}

bool PatientStore::remove(int ID)
{
    CDatabaseInterface *db = CDatabaseInterface::getInstance();
    // Only the PatientTable row is deleted. The mark keeps its highest, so this number is not
    // given out again.
    if (db->deleteRowTable(kTable, QStringLiteral("ID"), QString::number(ID)))
        return true;
    qDebug().noquote() << QStringLiteral("delete user failed") << db->getLastError();
    return false;
}
