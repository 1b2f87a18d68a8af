/*
 * Holds one process-wide current patient, starting as the default patient, and signals every
 * replacement so that listeners can reload.
 */
#include "users/currentuserdata.h"

CurrentUserData *CurrentUserData::getInstance()
{
    // Made on the first call and never deleted here, so the pointer stays valid for the whole run.
    static CurrentUserData *instance = new CurrentUserData;
    return instance;
}

CurrentUserData::CurrentUserData() : m_patient(defaultPatient()) {}

ST_PatientMsg CurrentUserData::getCurrentPatientMsg() const
{
    return m_patient;
}

void CurrentUserData::setCurrentUserMsg(const ST_PatientMsg &patient)
{
    m_patient = patient;
    emit signalUserChanged();
}

ST_PatientMsg CurrentUserData::defaultPatient()
{
    ST_PatientMsg patient;
    patient.ID = 100000;
    patient.name = QStringLiteral("zenk");
    return patient;
}

bool CurrentUserData::isDefaultPatient() const
{
    return m_patient.ID == defaultPatient().ID;
}
