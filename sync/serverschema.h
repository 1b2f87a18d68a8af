#pragma once

#include <QString>

class QSqlDatabase;

// The clinic server's tables, in the schema "rotaflex" of the configured database, created and
// upgraded by the program itself (its own version table, server_version). Every change to the
// shared tables runs under one advisory lock, inside its transaction: two trainers that start
// at once never race, and the change numbers (seq) are handed out in commit order, which the
// pulls rely on.
class ServerSchema
{
public:
    static constexpr const char *kSchema = "rotaflex";
    // The advisory lock that every writing transaction takes first.
    static constexpr qint64 kLockKey = 0x526f7461666c78; // "Rotaflx"

    static int currentVersion();
    // Creates or upgrades the schema in one transaction; *from is the version found (0: none).
    // A server of a newer program is left as it is. False with the reason in *error.
    static bool ensure(QSqlDatabase &db, int *from, QString *error);
    // Takes the lock inside the open transaction.
    static bool lock(QSqlDatabase &db, QString *error);
};
