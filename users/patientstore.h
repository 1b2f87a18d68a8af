#pragma once

#include "database/patientmsg.h"

#include <QList>
#include <QString>

// The statements of the patient page on PatientTable. Every value they carry is bound; failures
// are logged with the database error, which the layer's getLastError() still holds afterwards.
class PatientStore
{
public:
    static constexpr int kListRows = 20;
    static constexpr int kSearchRows = 8;
    // 100000 is the default patient's: its trainings must not pass to the first real patient.
    static constexpr uint32_t kFirstNumber = 100001;

    // The patients with the highest numbers first, at most kListRows; false when the statement fails.
    static bool list(QList<ST_PatientMsg> *patients);
    // At most kSearchRows patients whose name or number holds the text, highest number first.
    static bool search(const QString &text, QList<ST_PatientMsg> *patients);
    // The number a new patient gets: above every number any table holds and every number ever
    // given (deleted patients' numbers are never given again, their trainings stay stored);
    // kFirstNumber for an empty database or a failing statement. While the clinic server has
    // reserved a block of numbers for this trainer, the block's next number.
    static uint32_t nextNumber();
    // Other stored patients (not the one with patient.ID) that PatientRules::isSamePerson takes
    // for the same person; false when the look-up fails.
    static bool findSamePerson(const ST_PatientMsg &patient, QList<ST_PatientMsg> *matches);
    // False when no patient has that number (or the look-up fails).
    static bool find(int ID, ST_PatientMsg *patient);
    // Stores the patient with its own number and raises the high-water mark with it, together.
    static bool insert(const ST_PatientMsg &patient);
    // Stores a new patient under the next number, taken in the same transaction as the insert,
    // and puts that number into *patient; false, logged, with nothing stored.
    static bool insertNew(ST_PatientMsg *patient);
    static bool update(const ST_PatientMsg &patient);
    // Only the patient row goes: the patient's trainings, reports and prescription stay.
    static bool remove(int ID);

private:
    // The highest number in the mark and the numbered tables; false when a statement fails.
    static bool highestNumber(qint64 *highest);
    // Never lowers the mark; works on a file without its row yet.
    static bool raiseMark(uint32_t number);
};
