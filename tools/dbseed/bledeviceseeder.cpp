/*
 * Registers stimulation boxes as rows of deviceNo and deviceMac in the BLEDeviceMsg table. seed
 * first makes sure the table exists, then handles the boxes in list order and stops at the first
 * one that fails. A MAC that is already present is reported and skipped, not inserted again. Every
 * action adds a line to m_lines, and every failure leaves its message, with the database's last
 * error, in m_error.
 */
#include "bledeviceseeder.h"

#include "database/bledevice.h"
#include "database/cdatabaseinterface.h"
#include "database/databaseschema.h"

namespace {
const QString kTable = QStringLiteral("BLEDeviceMsg");
} // namespace

// Always returns false, so callers can write "return fail(...)". The database's own error text
// follows the description after a colon.
bool BleDeviceSeeder::fail(const QString &what)
{
    m_error = QStringLiteral("%1: %2").arg(what, m_db->getLastError());
    return false;
}

bool BleDeviceSeeder::ensureTable()
{
    if (m_db->tableExists(kTable))
        return true;
    // A database made before the box table existed: add just that table.
    if (!m_db->createTable(kTable, DatabaseSchema::columns(kTable)))
        return fail(QStringLiteral("cannot create the table %1").arg(kTable));
    m_lines << QStringLiteral("created the table %1").arg(kTable);
    return true;
}

// Looks the box's MAC up first, so seeding the same boxes twice adds no duplicate rows.
bool BleDeviceSeeder::seedOne(const FesBoxOption &box)
{
    // The program reads the MAC text case-blind, so a registration in lower case counts too.
    if (!m_db->execQuery(QStringLiteral("select deviceNo, deviceMac from BLEDeviceMsg where upper(deviceMac) = ?"),
                         {box.macText}))
        return fail(QStringLiteral("cannot read %1").arg(kTable));
    // When several rows match, only the first one's device number is reported.
    const int rows = m_db->getValuesSize();
    if (rows > 0) {
        const ST_BLEDevice existing = variantMapToBLEDevice(m_db->getValues(0, 1).first());
        m_lines << QStringLiteral("MAC %1 is registered already as device %2; left as it is")
                       .arg(box.macText)
                       .arg(existing.deviceNo);
        return true;
    }
    // Reached only when no stored MAC, upper-cased, equals box.macText.
    if (!m_db->execQuery(QStringLiteral("insert into BLEDeviceMsg (deviceNo, deviceMac) values (?, ?)"),
                         {box.number, box.macText}))
        return fail(QStringLiteral("cannot register MAC %1").arg(box.macText));
    m_lines << QStringLiteral("registered MAC %1 as device %2").arg(box.macText).arg(box.number);
    return true;
}

bool BleDeviceSeeder::seed(const QList<FesBoxOption> &boxes)
{
    if (!ensureTable())
        return false;
    for (const FesBoxOption &box : boxes)
        if (!seedOne(box))
            return false;
    return true;
}
