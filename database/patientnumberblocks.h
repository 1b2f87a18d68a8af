#pragma once

#include <QtGlobal>

class CDatabaseInterface;

// The blocks of patient numbers that the clinic server reserved for this trainer
// (NumberBlockTable): while one has a number left, new patients are numbered from it, so that
// trainers working offline never give the same number twice. Without blocks (no server) nothing
// changes.
class PatientNumberBlocks
{
public:
    // The number the next patient would get from a block; false when no block has one left or the
    // table cannot be read.
    static bool peek(CDatabaseInterface *db, qint64 *number);
    // Takes that number; to be called inside the transaction that stores the patient.
    static bool take(CDatabaseInterface *db, qint64 *number);
    // Numbers left in every block together; 0 without blocks.
    static qint64 remaining(CDatabaseInterface *db);
};
