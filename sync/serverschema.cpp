/*
 * Creates or upgrades the shared PostgreSQL tables inside one transaction. ensure takes the
 * advisory lock first, creates the schema only when pg_namespace lacks it, and creates
 * server_version when it is absent. It then reads the highest recorded version, runs each step
 * from there up to the number of steps, and records the new version. Step i brings version i to i
 * + 1, so currentVersion is simply the length of kSteps. run is the single executor; on failure it
 * writes the driver's text to *error and leaves the rollback to ensure.
 */
#include "sync/serverschema.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <iterator>

namespace {

// On success the query is copied out so the caller can read its rows; on failure only *error is
// written.
bool run(QSqlDatabase &db, const QString &sql, QString *error, QSqlQuery *result = nullptr)
{
    QSqlQuery query(db);
    if (query.exec(sql)) {
        if (result)
            *result = query;
        return true;
    }
    *error = query.lastError().text();
    return false;
}

// Version 1: patients, prescriptions, records and reports as the trainers' own rows (JSON, so
// columns that a later program adds travel too), deletions as tombstones, the losers of
// concurrent edits, and the number blocks.
const char *const kVersion1[] = {
    "create sequence if not exists rotaflex.change_seq",
    "create table if not exists rotaflex.patients (uuid text primary key, id bigint not null unique, "
    "row jsonb, updated_at text not null, trainer text not null, origin text not null, "
    "deleted boolean not null default false, seq bigint not null)",
    "create index if not exists patients_seq on rotaflex.patients(seq)",
    "create table if not exists rotaflex.prescriptions (patient_id bigint primary key, row jsonb not null, "
    "updated_at text not null, trainer text not null, origin text not null, seq bigint not null)",
    "create index if not exists prescriptions_seq on rotaflex.prescriptions(seq)",
    "create table if not exists rotaflex.records (uuid text primary key, patient_id bigint, row jsonb, "
    "trainer text not null, origin text not null, deleted boolean not null default false, seq bigint not null)",
    "create index if not exists records_seq on rotaflex.records(seq)",
    "create table if not exists rotaflex.reports (uuid text primary key, patient_id bigint, row jsonb, "
    "trainer text not null, origin text not null, deleted boolean not null default false, seq bigint not null)",
    "create index if not exists reports_seq on rotaflex.reports(seq)",
    "create table if not exists rotaflex.conflicts (id bigserial primary key, table_name text not null, "
    "row_key text not null, losing_row jsonb, losing_updated_at text, losing_trainer text, "
    "winning_updated_at text, winning_trainer text, recorded_at timestamptz not null default now())",
    "create table if not exists rotaflex.number_blocks (first bigint primary key, last bigint not null, "
    "trainer text not null, origin text not null, reserved_at timestamptz not null default now())",
};

// A pointer to one version's statements and their count, run in array order.
struct Step
{
    const char *const *statements;
    int count;
};

// A new version is appended here: a server already at version 1 then runs only the entries from
// index 1 onwards.
const Step kSteps[] = {
    {kVersion1, int(std::size(kVersion1))},
};

} // namespace

int ServerSchema::currentVersion()
{
    return int(std::size(kSteps));
}

bool ServerSchema::lock(QSqlDatabase &db, QString *error)
{
    // pg_advisory_xact_lock waits until no other transaction holds the key, and PostgreSQL
    // releases it at commit or rollback.
    return run(db, QStringLiteral("select pg_advisory_xact_lock(%1)").arg(kLockKey), error);
}

bool ServerSchema::ensure(QSqlDatabase &db, int *from, QString *error)
{
    *from = 0;
    if (!db.transaction()) {
        *error = db.lastError().text();
        return false;
    }
    // A single query object receives the rows of each read that follows.
    QSqlQuery query(db);
    bool ok = lock(db, error);
    // Creating the schema needs a right on the database that the program's role need not have:
    // a schema made by the administrator is taken as it is.
    ok = ok
         && run(db, QStringLiteral("select 1 from pg_namespace where nspname = '%1'").arg(QLatin1String(kSchema)),
                error, &query);
    // Zero rows from pg_namespace means the schema is absent; only then is create schema tried.
    if (ok && !query.next())
        ok = run(db, QStringLiteral("create schema %1").arg(QLatin1String(kSchema)), error);
    // to_regclass gives null for a missing table, so a true value here means server_version must
    // be made.
    ok = ok && run(db, QStringLiteral("select to_regclass('rotaflex.server_version') is null"), error, &query);
    if (ok && query.next() && query.value(0).toBool())
        ok = run(db, QStringLiteral("create table rotaflex.server_version (version integer not null)"), error);
    ok = ok && run(db, QStringLiteral("select max(version) from rotaflex.server_version"), error, &query);
    // max over an empty table gives one null row, and toInt of null is 0, so a new server reads as
    // version 0.
    if (ok && query.next())
        *from = query.value(0).toInt();
    // A newer server is left untouched: the rollback releases the lock, and true is returned with
    // *from above currentVersion for the caller to judge.
    if (ok && *from > currentVersion()) {
        db.rollback();
        return true;
    }
    // Example: from 0 with one step runs every statement of kVersion1; from 1 runs nothing.
    for (int step = *from; ok && step < currentVersion(); ++step) {
        for (int i = 0; ok && i < kSteps[step].count; ++i)
            ok = run(db, QLatin1String(kSteps[step].statements[i]), error);
    }
    if (ok && *from < currentVersion()) {
        // Delete-then-insert leaves exactly one row holding the current version.
        ok = run(db, QStringLiteral("delete from rotaflex.server_version"), error)
             && run(db,
                    QStringLiteral("insert into rotaflex.server_version (version) values (%1)").arg(currentVersion()),
                    error);
    }
    // A failed commit takes its text from the connection; a failed statement has already set
    // *error. Both paths roll back.
    if (ok && db.commit())
        return true;
    if (ok)
        *error = db.lastError().text();
    db.rollback();
    return false;
}
