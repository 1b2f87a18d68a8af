/*
 * Hands out new patient numbers from the server-reserved blocks in NumberBlockTable, on the
 * caller's connection. peek reads the lowest-starting block that has a number left. take uses that
 * number up and skips numbers PatientTable already holds. remaining sums what is left.
 */
#include "database/patientnumberblocks.h"

#include "database/cdatabaseinterface.h"

namespace {
const QString kTable = QStringLiteral("NumberBlockTable");
} // namespace

bool PatientNumberBlocks::peek(CDatabaseInterface *db, qint64 *number)
{
    // With blocks 100..199 (next 150) and 200..299 (next 200), order by first picks the lower
    // block and gives 150.
    if (!db->tableExists(kTable)
        || !db->execQuery(QStringLiteral("select next from NumberBlockTable where next <= last order by first limit 1"))
        || db->getValuesSize() < 1)
        return false;
    *number = db->getValues(0, 1).value(0).value(QStringLiteral("next")).toLongLong();
    // A stored next of zero or below counts as no number.
    return *number > 0;
}

bool PatientNumberBlocks::take(CDatabaseInterface *db, qint64 *number)
{
    // A number of the block that a patient of an older file already holds is passed over.
    while (peek(db, number)) {
        // The block holding the number is the one with first <= number <= last; setting next to
        // number + 1 uses the number up even when a patient already has it.
        if (!db->execQuery(QStringLiteral("update NumberBlockTable set next = ? where first <= ? and last >= ?"),
                           {*number + 1, *number, *number})
            || !db->execQuery(QStringLiteral("select count(*) as n from PatientTable where ID = ?"), {*number})
            || db->getValuesSize() < 1)
            return false;
        if (db->getValues(0, 1).value(0).value(QStringLiteral("n")).toInt() == 0)
            return true;
    }
    return false;
}

qint64 PatientNumberBlocks::remaining(CDatabaseInterface *db)
{
    if (!db->tableExists(kTable)
        || !db->execQuery(
            QStringLiteral("select coalesce(sum(last - next + 1), 0) as n from NumberBlockTable where next <= last"))
        || db->getValuesSize() < 1)
        return 0;
    return db->getValues(0, 1).value(0).value(QStringLiteral("n")).toLongLong();
}
