#pragma once

#include "database/patientmsg.h"

#include <QObject>

// The patient whom trainings, reports and prescriptions belong to.
class CurrentUserData : public QObject
{
    Q_OBJECT
public:
    static CurrentUserData *getInstance();

    ST_PatientMsg getCurrentPatientMsg() const;
    // Emits signalUserChanged() on every call, also when the patient is the same.
    void setCurrentUserMsg(const ST_PatientMsg &patient);

    // The patient in use until the therapist picks one: current from the start, so that no
    // training is ever stored under an empty patient.
    static ST_PatientMsg defaultPatient();
    bool isDefaultPatient() const;

    // Whether the therapist agreed, since the last login, to train the default patient; a
    // login clears it, so that the next user is asked again.
    bool defaultPatientAccepted() const { return m_defaultAccepted; }
    void setDefaultPatientAccepted(bool accepted) { m_defaultAccepted = accepted; }
    void startLogin() { m_defaultAccepted = false; }

signals:
    void signalUserChanged();

private:
    CurrentUserData();

    ST_PatientMsg m_patient;
    bool m_defaultAccepted = false;
};
