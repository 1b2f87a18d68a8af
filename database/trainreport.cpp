/*
 * Converts training reports between ST_TrainReport and stored rows. The optional values (end
 * reason, power, work and eight channel currents) are stored as typed nulls when absent. They read
 * back as empty optionals when the column is null or not a number. Each stored row gets a fresh
 * UUID. Channel column names and display names both derive from the channel index 0 to 7.
 */
#include "database/trainreport.h"

#include "database/rowfield.h"

#include <QStringList>
#include <QUuid>

using RowField::take;

namespace {
std::optional<float> optionalFloat(const QVariant &v)
{
    bool ok = false;
    const float value = v.toFloat(&ok);
    // Null is checked along with ok, so a null column never turns into 0.
    if (v.isNull() || !ok)
        return std::nullopt;
    return value;
}

QVariant storedFloat(const std::optional<float> &value)
{
    // A null of type Double, so the column holds no value while staying numeric.
    return value ? QVariant(*value) : QVariant(QVariant::Double);
}
} // namespace

QString fesCurrentColumn(int index)
{
    // Made once: every row read asks for all eight.
    static const QStringList kColumns = [] {
        QStringList columns;
        // Counts from 1, so index 0 gives fesCurrent1 and index 7 gives fesCurrent8.
        for (int i = 1; i <= ST_TrainReport::kFesChannels; ++i)
            columns << QStringLiteral("fesCurrent%1").arg(i);
        return columns;
    }();
    // QStringList::value gives an empty name for an index outside 0 to 7.
    return kColumns.value(index);
}

QString fesChannelName(int index)
{
    // Two channels per letter: index 5 gives 'A' + 2, which is C, and 5 % 2 + 1 = 2, so the name
    // is C2.
    return QStringLiteral("%1%2").arg(QChar(QLatin1Char('A').unicode() + index / 2)).arg(index % 2 + 1);
}

QString newRowUuid()
{
    // The Id128 form drops braces and dashes.
    return QString::fromLatin1(QUuid::createUuid().toByteArray(QUuid::Id128));
}

ST_TrainReport variantMapToTrainReport(const QVariantMap &row)
{
    ST_TrainReport r;
    take(row, "UUID", r.UUID);
    take(row, "ID", r.ID);
    take(row, "name", r.name);
    take(row, "sex", r.sex);
    take(row, "phone", r.phone);
    RowField::takeUnsigned(row, "age", r.age);
    take(row, "trainMode", r.trainMode);
    take(row, "bodyIndex", r.bodyIndex);
    take(row, "markMsg", r.markMsg);
    take(row, "trainTime", r.trainTime);
    take(row, "leftBalance", r.leftBalance);
    take(row, "rightBalance", r.rightBalance);
    take(row, "upLimpLength", r.upLimpLength);
    take(row, "downLimpLength", r.downLimpLength);
    take(row, "activeTime", r.activeTime);
    take(row, "passiveTime", r.passiveTime);
    take(row, "spasmTimes", r.spasmTimes);
    take(row, "maxResistance", r.maxResistance);
    take(row, "averangeResistance", r.averangeResistance);
    take(row, "minResistance", r.minResistance);
    take(row, "startTimeStr", r.startTimeStr);
    take(row, "averageSpeed", r.averageSpeed);
    take(row, "maxSpeed", r.maxSpeed);
    // The end reason goes through sessionEndReasonFrom, so null stays no reason and an unknown
    // number becomes Unknown.
    RowField::with(row, "endReason", [&](const QVariant &v) { r.endReason = sessionEndReasonFrom(v); });
    RowField::with(row, "averagePower", [&](const QVariant &v) { r.averagePower = optionalFloat(v); });
    RowField::with(row, "work", [&](const QVariant &v) { r.work = optionalFloat(v); });
    for (int i = 0; i < ST_TrainReport::kFesChannels; ++i) {
        const auto it = row.constFind(fesCurrentColumn(i));
        // A missing channel column leaves that channel at its default empty optional.
        if (it != row.constEnd())
            r.fesCurrent[size_t(i)] = optionalFloat(it.value());
    }
    return r;
}

QVariantMap TrainReportToVariantMap(const ST_TrainReport &r)
{
    QVariantMap row;
    // The report's own UUID is never copied; each call makes a new one.
    row.insert(QStringLiteral("UUID"), newRowUuid());
    row.insert(QStringLiteral("ID"), r.ID);
    row.insert(QStringLiteral("name"), r.name);
    row.insert(QStringLiteral("sex"), r.sex);
    row.insert(QStringLiteral("phone"), r.phone);
    row.insert(QStringLiteral("age"), r.age);
    row.insert(QStringLiteral("trainMode"), r.trainMode);
    row.insert(QStringLiteral("bodyIndex"), r.bodyIndex);
    row.insert(QStringLiteral("markMsg"), r.markMsg);
    row.insert(QStringLiteral("trainTime"), r.trainTime);
    row.insert(QStringLiteral("leftBalance"), r.leftBalance);
    row.insert(QStringLiteral("rightBalance"), r.rightBalance);
    row.insert(QStringLiteral("upLimpLength"), r.upLimpLength);
    row.insert(QStringLiteral("downLimpLength"), r.downLimpLength);
    row.insert(QStringLiteral("activeTime"), r.activeTime);
    row.insert(QStringLiteral("passiveTime"), r.passiveTime);
    row.insert(QStringLiteral("spasmTimes"), r.spasmTimes);
    row.insert(QStringLiteral("maxResistance"), r.maxResistance);
    row.insert(QStringLiteral("averangeResistance"), r.averangeResistance);
    row.insert(QStringLiteral("minResistance"), r.minResistance);
    row.insert(QStringLiteral("startTimeStr"), r.startTimeStr);
    row.insert(QStringLiteral("averageSpeed"), r.averageSpeed);
    row.insert(QStringLiteral("maxSpeed"), r.maxSpeed);
    row.insert(QStringLiteral("endReason"), sessionEndReasonValue(r.endReason));
    row.insert(QStringLiteral("averagePower"), storedFloat(r.averagePower));
    row.insert(QStringLiteral("work"), storedFloat(r.work));
    // All eight columns are written every time, with null for channels without a value.
    for (int i = 0; i < ST_TrainReport::kFesChannels; ++i)
        row.insert(fesCurrentColumn(i), storedFloat(r.fesCurrent[size_t(i)]));
    return row;
}
