#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

class CDatabaseInterface;

// The five record tables of the database file as this program writes them. A table that is
// there is changed only by the versioned steps of DatabaseMigration.
class DatabaseSchema
{
public:
    // The tables that the open database lacks, as its sqlite_master tells; *ok is false (and the
    // list empty) when that cannot be read.
    static QStringList missingTables(CDatabaseInterface *db, bool *ok);

    // Creates every missing table with its indexes and brings an older file up to the current
    // version, all in one transaction, so that a failure leaves the file as it was; false with the
    // layer's last error. *created names what was made, *upgradedFrom the version found.
    static bool createTables(CDatabaseInterface *db, QStringList *created = nullptr, int *upgradedFrom = nullptr);

    // Reads every page's structure (PRAGMA quick_check): false with what SQLite found, or the
    // layer's error, in *problem when the file cannot be used.
    static bool check(CDatabaseInterface *db, QString *problem);

    static QStringList tableNames();
    static QMap<QString, QString> columns(const QString &table);
    // "create index if not exists ..." for the table's lookups.
    static QStringList indexStatements(const QString &table);
};
