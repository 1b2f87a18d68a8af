#pragma once

#include "database/sessionendreason.h"

#include <QString>
#include <QVariantMap>

#include <array>
#include <optional>

// The full result of one training; a row of TrainReportTable.
struct ST_TrainReport
{
    QString UUID;
    int ID = 0;
    QString name;
    int sex = 0;
    QString phone;
    int age = 0;
    int trainMode = 0;
    int bodyIndex = 0;
    QString markMsg;
    int trainTime = 0; // seconds
    int leftBalance = 0;
    int rightBalance = 0;
    float upLimpLength = 0;
    float downLimpLength = 0;
    int activeTime = 0;
    int passiveTime = 0;
    int spasmTimes = 0;
    float maxResistance = 0;
    float averangeResistance = 0;
    float minResistance = 0;
    QString startTimeStr;
    int averageSpeed = 0;
    int maxSpeed = 0;
    // Null in rows saved before sessions recorded how they ended.
    std::optional<SessionEndReason> endReason;
    // Measured from the live power over the session; null in rows saved before, or when the
    // trainer sent no power.
    std::optional<float> averagePower; // W
    std::optional<float> work;         // kJ
    // Mean current (mA) of each stimulation channel (A1, A2, B1 ... D2) that was on in an FES
    // session; null for channels that were off and for sessions without stimulation.
    static constexpr int kFesChannels = 8;
    std::array<std::optional<float>, kFesChannels> fesCurrent;
};

// The stored column of a channel's mean current: fesCurrent1 (A1) to fesCurrent8 (D2).
QString fesCurrentColumn(int index);
// "A1" to "D2".
QString fesChannelName(int index);

ST_TrainReport variantMapToTrainReport(const QVariantMap &row);
// Every conversion makes a new UUID: an insert always stores a new identity.
QVariantMap TrainReportToVariantMap(const ST_TrainReport &report);

// 32 lower-case hexadecimal digits.
QString newRowUuid();
Q_DECLARE_METATYPE(ST_TrainReport)
