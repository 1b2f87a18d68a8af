#pragma once

#include <QString>

class CDatabaseInterface;

// The versioned changes of the stored format. PRAGMA user_version holds the number of steps a
// file has had; a file is brought up to date inside the caller's transaction, so that a failed
// step leaves it as it was. Every step is one function that may meet its change already made
// (a table created new with the current columns): a later change is one more function at the
// end of the list, never an edit of an earlier one.
class DatabaseMigration
{
public:
    // The patients' number high-water mark: one row per numbered table, never lowered.
    static constexpr const char *kNumberMarkTable = "NumberMarkTable";

    // The version that the steps bring a file to.
    static int currentVersion();
    // The file's version; false with the layer's last error when it cannot be read.
    static bool storedVersion(CDatabaseInterface *db, int *version);

    // Runs the steps that the file has not had and records the new version; to be called inside
    // a transaction. *from is the version found. A file of a newer program is left alone. False
    // with the layer's last error (prefixed with the step) when a step fails.
    static bool upgradeInTransaction(CDatabaseInterface *db, int *from = nullptr);
};
